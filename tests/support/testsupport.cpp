/*
 * Turns toolkit assertion reports and toolkit warnings into failures of the running test, and
 * gathers small file, folder, environment and event-pumping helpers. Each kind of message is
 * stored under its own mutex by a callback and read by a gtest listener appended at install time.
 * Assertion reports stay until TakeAssertions swaps them out, and the listener takes whatever is
 * left at each test's end. Warnings are cleared when a test starts, so only those logged during a
 * test fail it; the others only raise a counter that main reads after the run.
 */
#include "testsupport.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/textfile.h>
#include <wx/utils.h>

#include "config/programconfig.h"
#include "platform/installlocation.h"
#include "platform/toolkitlog.h"

namespace
{
std::mutex g_assertMutex;
// Filled by RecordAssert and emptied only by TakeAssertions, by a test or by the listener.
std::vector<AssertRecord> g_asserts;

// Installed as the toolkit's assert handler: the report is kept as std::string copies and nothing
// is shown.
void RecordAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    std::lock_guard<std::mutex> lock(g_assertMutex);
    g_asserts.push_back({file.ToStdString(), line, func.ToStdString(), cond.ToStdString(), msg.ToStdString()});
}

// A report that the test did not take itself fails the test at the file and line that asserted,
// not at the test's own line.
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
// True from OnTestStart to OnTestEnd; decides whether a warning fails a test or only counts as
// outside one.
bool g_inTest = false;
int g_warningsOutsideTests = 0;

// Called through platform::WatchToolkitWarnings, as "domain: message". A warning logged outside a
// test is still stored, but OnTestStart clears it, so only the counter keeps it.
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
        // Drops warnings logged between tests so they don't fail this one.
        g_toolkitWarnings.clear();
        g_inTest = true;
    }
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::vector<std::string> warnings;
        {
            std::lock_guard<std::mutex> lock(g_toolkitMutex);
            // Swapped out under the lock and reported after it is released, so the lock is held
            // only for the swap.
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
    // Created on the first call and destroyed at program exit, so the whole run shares one folder
    // and a second call reuses it.
    static TempDir dir; // removed when the run ends
    ProgramConfig::SetUserConfigRootForTesting(dir.Path());
}

std::string WithLfLineEnds(const std::string& text)
{
    // With "\r\n" as the line end, "a\r\nb\r" becomes "a\nb\r": a lone CR is kept.
    const std::string eol = wxString(wxTextFile::GetEOL()).ToStdString();
    if (eol == "\n")
        return text;
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        if (text.compare(i, eol.size(), eol) == 0)
        {
            out += '\n';
            i += eol.size();
        }
        else
            out += text[i++];
    }
    return out;
}

std::string ReadTextFile(const wxString& path)
{
    return WithLfLineEnds(ReadFileBytes(path));
}

wxString SimulatorExecutable(const wxString& baseName)
{
    // An executable in /x/tests gives /x/tests/sim/ followed by baseName and the platform's
    // executable suffix.
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + wxFILE_SEP_PATH + "sim" +
           wxFILE_SEP_PATH + baseName + platform::ExecutableSuffix();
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
        // The 5 ms pause keeps the loop from spinning while nothing arrives.
        wxMilliSleep(5);
    }
    return true;
}

TempDir::TempDir()
{
    namespace fs = std::filesystem;
    // One generator for the process, seeded once from the device; names take the form
    // kalvano-test-<number>.
    static std::mt19937_64 random{std::random_device{}()};
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt)
    {
        const fs::path dir = base / ("kalvano-test-" + std::to_string(random()));
        // create_directory returns false when the folder already exists, so a taken name just
        // costs one of the 100 attempts; if all fail, m_path stays empty.
        if (fs::create_directory(dir, error))
            m_path = wxString::FromUTF8(dir.u8string());
    }
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // An empty path means creation failed, so there is nothing to remove; errors are ignored so
    // the destructor never throws.
    if (!m_path.empty())
        std::filesystem::remove_all(std::filesystem::u8path(m_path.utf8_string()), ignored);
}

wxString TempDir::File(const wxString& name) const
{
    // In the platform's own form: "/" in `name` becomes its separator.
    return wxFileName(m_path + wxFILE_SEP_PATH + name).GetFullPath();
}

void WriteFileBytes(const wxString& path, const std::string& bytes)
{
    std::ofstream out(std::filesystem::u8path(path.utf8_string()), std::ios::binary | std::ios::trunc);
    // ASSERT_TRUE leaves only this function: the calling test goes on but is marked failed.
    ASSERT_TRUE(out.is_open()) << path;
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFileBytes(const wxString& path)
{
    std::ifstream in(std::filesystem::u8path(path.utf8_string()), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// m_value is declared before m_had, so it is built before wxGetEnv fills it; keep that member
// order.
EnvVar::EnvVar(const wxString& name) : m_name(name), m_had(wxGetEnv(name, &m_value)) {}

EnvVar::~EnvVar()
{
    // A variable that did not exist before is removed again, so a value set by a test does not
    // leak into later ones.
    if (m_had)
        wxSetEnv(m_name, m_value);
    else
        wxUnsetEnv(m_name);
}
