#include "testsupport.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "platform/installlocation.h"

bool FileSizeLimit::Supported()
{
    return true;
}

FileSizeLimit::FileSizeLimit(std::size_t limit)
{
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    m_old = lim.rlim_cur;
    // A write beyond the limit fails with EFBIG instead of ending the process.
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    lim.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = rlim_t(m_old);
    setrlimit(RLIMIT_FSIZE, &lim);
    signal(SIGXFSZ, m_oldHandler);
}

std::multiset<std::string> OpenHandles()
{
    // The toolkit opens its child-signal pipe with the first process it
    // starts and keeps it.
    static const bool childPipeOpen = wxExecute("true", wxEXEC_SYNC | wxEXEC_NOEVENTS) == 0;
    (void)childPipeOpen;
    std::multiset<std::string> fds;
    wxDir dir("/proc/self/fd");
    wxString name;
    for (bool more = dir.GetFirst(&name); more; more = dir.GetNext(&name))
    {
        wxFileName link("/proc/self/fd", name);
        char target[512] = {};
        const ssize_t n = readlink(link.GetFullPath().utf8_str(), target, sizeof target - 1);
        fds.insert(name.utf8_string() + " -> " + std::string(target, n > 0 ? size_t(n) : 0));
    }
    return fds;
}

std::vector<long> ChildProcesses()
{
    std::vector<long> children;
    wxDir dir("/proc");
    wxString name;
    const long self = long(getpid());
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name))
    {
        long pid = 0;
        if (!name.ToLong(&pid))
            continue;
        std::ifstream stat("/proc/" + name.utf8_string() + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: comm may hold blanks, so read after the last ')'.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == self)
            children.push_back(pid);
    }
    return children;
}

const char* const kTestLocales[2] = {"C.UTF-8", "de_DE.UTF-8"};

bool PipesLiveInAFolder()
{
    return true;
}

bool PipePeersHaveUserIds()
{
    return true;
}

bool FileNamesMayHoldQuotes()
{
    return true;
}

bool HiddenTreeRootHasText()
{
    return true;
}

InstallEntryScope::InstallEntryScope() : m_hadHome(wxGetEnv("HOME", &m_oldHome))
{
    wxSetEnv("HOME", m_home.Path());
    wxFileName::Mkdir(m_home.File(".config"), 0700);
}

InstallEntryScope::~InstallEntryScope()
{
    if (m_hadHome)
        wxSetEnv("HOME", m_oldHome);
    else
        wxUnsetEnv("HOME");
}

bool InstallEntryScope::OtherEntryExists() const
{
    return wxFileName::FileExists(wxString::FromUTF8(platform::InstallEntryFiles().front()));
}

void InstallEntryScope::SetUserEntry(const wxString& location)
{
    WriteFileBytes(wxString::FromUTF8(platform::InstallEntryFiles().back()),
                   "InstallLocation=" + location.utf8_string() + "\n");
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

