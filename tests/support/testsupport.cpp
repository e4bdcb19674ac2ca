#include "testsupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <mutex>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "platform/toolkitlog.h"

namespace
{
std::mutex g_assertMutex;
std::vector<AssertRecord> g_asserts;

void RecordAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::lock_guard<std::mutex> lock(g_assertMutex);
    g_asserts.push_back({file.ToStdString(), line, func.ToStdString(), cond.ToStdString(), msg.ToStdString()});
}

class UnexpectedAssertListener : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const AssertRecord& a : TakeAssertions())
            ADD_FAILURE_AT(a.file.c_str(), a.line)
                << "unexpected assertion in " << a.func << ": " << a.cond << " " << a.msg;
    }
};

// Toolkit messages may come from any thread and between tests.
std::mutex g_toolkitMutex;
std::vector<std::string> g_toolkitWarnings;
bool g_inTest = false;
int g_warningsOutsideTests = 0;

void RecordToolkitWarning(const char* domain, const char* message)
{
    std::lock_guard<std::mutex> lock(g_toolkitMutex);
    g_toolkitWarnings.push_back(std::string(domain) + ": " + message);
    if (!g_inTest)
        ++g_warningsOutsideTests;
}

class ToolkitWarningListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(g_toolkitMutex);
        g_toolkitWarnings.clear();
        g_inTest = true;
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::vector<std::string> warnings;
        {
            std::lock_guard<std::mutex> lock(g_toolkitMutex);
            warnings.swap(g_toolkitWarnings);
            g_inTest = false;
        }
        for (const std::string& w : warnings)
            ADD_FAILURE() << "toolkit warning: " << w;
    }
};
} // namespace

void InstallToolkitWarningGuard()
{
    platform::WatchToolkitWarnings(RecordToolkitWarning);
    testing::UnitTest::GetInstance()->listeners().Append(new ToolkitWarningListener);
}

int ToolkitWarningsOutsideTests()
{
    std::lock_guard<std::mutex> lock(g_toolkitMutex);
    return g_warningsOutsideTests;
}

void InstallAssertRecorder()
{
    wxSetAssertHandler(RecordAssert);
    testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedAssertListener);
}

std::vector<AssertRecord> TakeAssertions()
{
    std::lock_guard<std::mutex> lock(g_assertMutex);
    std::vector<AssertRecord> taken;
    taken.swap(g_asserts);
    return taken;
}

void IsolateUserSettings()
{
    static TempDir dir; // removed when the run ends
    setenv("XDG_CONFIG_HOME", dir.Path().utf8_str(), 1);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        if (wxTheApp)
            wxTheApp->Yield(true);
        wxMilliSleep(5);
    }
    return true;
}

wxImage ScreenShot(const wxRect& rect)
{
    // ImageMagick reads what the X server shows, windows of other toolkits
    // and nested native windows included (the toolkit's screen DC leaves those
    // black); no event of ours is processed meanwhile.
    TempDir dir;
    const wxString file = dir.File("shot.bmp");
    const wxString command = wxString::Format("import -window root -crop %dx%d+%d+%d +repage BMP3:%s", rect.width,
                                              rect.height, rect.x, rect.y, file);
    if (wxExecute(command, wxEXEC_SYNC | wxEXEC_NOEVENTS) != 0)
        return wxImage();
    return wxImage(file, wxBITMAP_TYPE_BMP);
}

TempDir::TempDir()
{
    char tmpl[] = "/tmp/kalvano-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    m_path = made ? wxString(made) : wxString();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(std::string(m_path.utf8_str()), ignored);
}

wxString TempDir::File(const wxString& name) const
{
    return m_path + "/" + name;
}

void WriteFileBytes(const wxString& path, const std::string& bytes)
{
    FILE* f = fopen(path.utf8_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ReadFileBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

EnvVar::EnvVar(const wxString& name) : m_name(name), m_had(wxGetEnv(name, &m_value)) {}

EnvVar::~EnvVar()
{
    if (m_had)
        wxSetEnv(m_name, m_value);
    else
        wxUnsetEnv(m_name);
}

FileSizeLimit::FileSizeLimit(rlim_t limit)
{
    getrlimit(RLIMIT_FSIZE, &m_old);
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = m_old;
    lim.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_old);
    signal(SIGXFSZ, m_oldHandler);
}
