// The POSIX side of replacing a file: permission bits, a write cut short by
// the process's file-size limit and by the process's death.
#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/dir.h>

#include "platform/filereplace.h"
#include "testsupport.h"

namespace
{
std::string Path(const wxString& path)
{
    return std::string(path.utf8_str());
}

wxArrayString FilesIn(const wxString& dir)
{
    wxArrayString names;
    wxDir::GetAllFiles(dir, &names, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    return names;
}

const std::string kOld = "[Sprache]\nLang=fr\n[Window/MainFrame]\nx=1\ny=2\nwidth=3\nheight=4\nbMax=0\n";
const std::string kNew = std::string(4096, 'n') + "\n";
} // namespace

TEST(FileReplace, ReplacesAndKeepsPermissions)
{
    TempDir dir;
    const wxString file = dir.File("Kalvano.ini");
    ASSERT_EQ(platform::ReplaceFileContents(Path(file), kOld), 0) << "a new file";
    EXPECT_EQ(ReadFileBytes(file), kOld);
    ASSERT_EQ(chmod(file.fn_str(), 0640), 0);
    ASSERT_EQ(platform::ReplaceFileContents(Path(file), kNew), 0);
    EXPECT_EQ(ReadFileBytes(file), kNew);
    struct stat st;
    ASSERT_EQ(stat(file.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(dir.Path()).size(), 1u) << "no temporary file is left";
}

TEST(FileReplace, FailureLeavesThePreviousFile)
{
    TempDir dir;
    const wxString file = dir.File("Kalvano.ini");
    WriteFileBytes(file, kOld);
    {
        // The temporary file is made, but its content cannot be written.
        FileSizeLimit limit(16);
        EXPECT_EQ(platform::ReplaceFileContents(Path(file), kNew), EFBIG);
    }
    EXPECT_EQ(ReadFileBytes(file), kOld);
    EXPECT_EQ(FilesIn(dir.Path()).size(), 1u) << "the temporary file is removed";

    // A folder in the path that is a regular file: no permission check, so root fails too.
    WriteFileBytes(dir.File("notafolder"), "");
    EXPECT_EQ(platform::ReplaceFileContents(Path(dir.File("notafolder/Kalvano.ini")), kNew), ENOTDIR);
}

TEST(FileReplace, ProcessKilledWhileWritingLeavesThePreviousFile)
{
    TempDir dir;
    const wxString file = dir.File("Kalvano.ini");
    WriteFileBytes(file, kOld);
    const std::string path = Path(file);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // SIGXFSZ's default action ends the process in the middle of its write.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit lim{};
        getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &lim);
        signal(SIGXFSZ, SIG_DFL);
        platform::ReplaceFileContents(path, kNew);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to die while writing";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(ReadFileBytes(file), kOld);
}
