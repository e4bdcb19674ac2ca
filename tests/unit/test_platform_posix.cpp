// The POSIX side of the platform layer: the pipe folder, the install entry
// files, and pauses that signals must not cut short.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

#include "platform/installlocation.h"
#include "platform/pipefolder.h"
#include "platform/pipesocket.h"
#include "testsupport.h"

namespace fs = std::filesystem;

// An absolute XDG_RUNTIME_DIR gets a subfolder; a relative or missing one falls back to a folder
// under /tmp named with the user ID.
TEST(PipeFolder, PathFollowsTheRuntimeFolder)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copies the value, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/1234", 1);
    EXPECT_EQ(platform::PipeFolderPath(), "/run/user/1234/kalvano");
    setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(platform::PipeFolderPath(), "/tmp/kalvano-" + std::to_string(platform::CurrentUserId()));
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::PipeFolderPath(), "/tmp/kalvano-" + std::to_string(platform::CurrentUserId()));
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(PipeFolder, CreatedPrivateAndCheckedWithoutFollowingLinks)
{
    using S = platform::PipeFolderStatus;
    TempDir tmp;
    const std::string base = tmp.Path().utf8_string();
    const uint32_t me = platform::CurrentUserId();

    const std::string dir = base + "/kalvano";
    // The folder does not exist yet, so this call creates it with mode 0700.
    ASSERT_EQ(platform::PreparePipeFolder(dir, me), S::Ok);
    EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all) << "created with mode 0700";
    EXPECT_EQ(platform::PreparePipeFolder(dir, me), S::Ok) << "an existing private folder is used";

    // Passing another user ID tests the owner check without needing a second account.
    EXPECT_EQ(platform::PreparePipeFolder(dir, me + 1), S::WrongOwner);

    fs::permissions(dir, fs::perms::group_read | fs::perms::group_exec, fs::perm_options::add);
    EXPECT_EQ(platform::PreparePipeFolder(dir, me), S::OpenToOthers);
    // Resets to 0700 before adding the write bit for others, so each check sees one stray bit on
    // its own.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(dir, fs::perms::others_write, fs::perm_options::add);
    EXPECT_EQ(platform::PreparePipeFolder(dir, me), S::OpenToOthers);

    const std::string link = base + "/link";
    fs::create_directory_symlink(base + "/kalvano", link);
    // The target is private again, so the refusal on the next line can only come from the link
    // itself, which means the check does not follow links.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    EXPECT_EQ(platform::PreparePipeFolder(link, me), S::NotADirectory) << "a link to a private folder is refused";

    const std::string file = base + "/file";
    std::ofstream(file) << "x";
    EXPECT_EQ(platform::PreparePipeFolder(file, me), S::NotADirectory);

    // The missing parent is not created, so making the folder fails.
    EXPECT_EQ(platform::PreparePipeFolder(base + "/missing/parent", me), S::CreateFailed);
}

TEST(InstallLocation, ExpandsVariablesAsAnExpandableString)
{
    setenv("KV_TEST_ROOT", "/opt/torvik", 1);
    // Makes sure the variable is unset, so the unknown-name cases below are reliable.
    unsetenv("KV_TEST_UNSET");
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"$KV_TEST_ROOT/sim/", "/opt/torvik/sim/"},
        {"${KV_TEST_ROOT}x/", "/opt/torvikx/"},
        {"/a/$KV_TEST_UNSET/b", "/a/$KV_TEST_UNSET/b"}, // unknown: left as written
        {"/a/${KV_TEST_UNSET}/b", "/a/${KV_TEST_UNSET}/b"},
        {"/price$", "/price$"},
        {"/a/${unclosed", "/a/${unclosed"},
        {"plain/", "plain/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ExpandEnvironmentText(c.in), c.out) << c.in;
}

TEST(InstallLocation, FirstNonEmptyTopLevelValueWins)
{
    TempDir tmp;
    const std::string machine = tmp.File("machine.ini").utf8_string();
    const std::string user = tmp.File("user.ini").utf8_string();
    const std::string missing = tmp.File("missing.ini").utf8_string();

    // Neither value counts: the top-level one is empty and the other is inside a section.
    std::ofstream(machine) << "InstallLocation=\n[Other]\nInstallLocation=/not/top/level/\n";
    // Shows that comment lines starting with ';' are skipped and that blanks around the key and
    // the value are trimmed.
    std::ofstream(user) << "; the user's entry\n  InstallLocation = /home/u/Torvik/  \n";
    EXPECT_EQ(platform::ReadInstallLocation({missing, machine, user}), "/home/u/Torvik/")
        << "an empty machine value falls through to the user's";

    // std::ofstream empties the file first; the UTF-8 byte order mark in front must not hide the
    // key.
    std::ofstream(machine) << "\xEF\xBB\xBFInstallLocation=/opt/Torvik/\n";
    EXPECT_EQ(platform::ReadInstallLocation({machine, user}), "/opt/Torvik/") << "the machine entry comes first";

    std::ofstream(machine) << "[Section]\nInstallLocation=/x/\n";
    std::ofstream(user) << "Other=1\n";
    // No file has a top-level key, and a missing file is skipped, so the result is empty.
    EXPECT_EQ(platform::ReadInstallLocation({machine, user, missing}), "");
}

TEST(Sleep, SignalsDoNotCutAPauseShort)
{
    // A child's end arrives as a signal; the pauses of the stop sequence must sleep out their time.
    struct sigaction quiet = {};
    struct sigaction old = {};
    // The handler does nothing and sa_flags stays zero, so SA_RESTART is not set: each signal
    // interrupts a blocking sleep with EINTR.
    quiet.sa_handler = [](int) {};
    ASSERT_EQ(sigaction(SIGUSR1, &quiet, &old), 0);
    // The signals target this thread, the one that calls SleepMs.
    const pthread_t sleeper = pthread_self();
    std::atomic<bool> done{false};
    std::thread interrupter(
        [&]
        {
            while (!done)
            {
                // With a signal every 20 ms, about 15 of them arrive during the 300 ms pause.
                pthread_kill(sleeper, SIGUSR1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    const auto t0 = std::chrono::steady_clock::now();
    platform::SleepMs(300);
    const double slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Set only after the time is measured, so signals keep arriving for the whole pause.
    done = true;
    interrupter.join();
    // Restores the old handler only after the join, so no SIGUSR1 arrives while the default
    // action, ending the process, is in place.
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_GE(slept, 0.3);
}
