#include "platform/filereplace.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<unsigned> g_counter{0};

std::string FolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}
// The write bit that applies to this process: the owner's, the group's or the others'.
bool WritableByMode(const struct stat& st)
{
    if (st.st_uid == geteuid())
        return (st.st_mode & S_IWUSR) != 0;
    if (st.st_gid == getegid())
        return (st.st_mode & S_IWGRP) != 0;
    return (st.st_mode & S_IWOTH) != 0;
}
} // namespace

int platform::ReplaceFileContents(const std::string& pathUtf8, const std::string& bytes)
{
    // The rename would replace a write-protected file like any other, and
    // access() grants root everything: the mode bits decide, as they do for
    // a write in place.
    struct stat old;
    const bool exists = stat(pathUtf8.c_str(), &old) == 0;
    if (exists && !WritableByMode(old))
        return EACCES;

    // O_EXCL with a fresh name instead of mkstemp: the new file gets the
    // umask's permissions, as any file the user creates.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt)
    {
        temp = pathUtf8 + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(g_counter++);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;

    int err = 0;
    if (exists && fchmod(fd, old.st_mode & 07777) != 0)
        err = errno;
    if (err == 0)
        err = WriteAll(fd, bytes);
    if (err == 0 && fsync(fd) != 0)
        err = errno;
    if (close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && rename(temp.c_str(), pathUtf8.c_str()) != 0)
        err = errno;
    if (err != 0)
    {
        unlink(temp.c_str());
        return err;
    }

    // Make the rename itself durable; the content is already safe either way.
    const int dir = open(FolderOf(pathUtf8).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        fsync(dir);
        close(dir);
    }
    return 0;
}
