#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

// Failed expectations show a text as text, not as a list of numbers.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

// One assertion report of the toolkit, recorded instead of shown.
struct AssertRecord
{
    std::string file;
    int line = 0;
    std::string func;
    std::string cond;
    std::string msg;
};

// Records reports from now on and fails the running test at its end for every
// report it did not take with TakeAssertions().
void InstallAssertRecorder();
std::vector<AssertRecord> TakeAssertions();

// Points the per-user settings folder at a fresh temporary folder for the whole
// test run, so no test reads or writes the real user's settings.
void IsolateUserSettings();

// The platform's line ends (CR LF on Windows, where the toolkit writes them)
// in `text` as "\n"; ReadTextFile does it for a file's content.
std::string WithLfLineEnds(const std::string& text);
std::string ReadTextFile(const wxString& path);

// The reference simulator's executable for `baseName` in sim/ beside the test program.
wxString SimulatorExecutable(const wxString& baseName);

// Lets the event loop run until `done` holds or `timeout` passes; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// What the X server shows in `rect` of the screen now.
wxImage ScreenShot(const wxRect& rect);

// A fresh empty folder below the system's temporary folder, removed by the destructor.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& Path() const { return m_path; }
    wxString File(const wxString& name) const;

private:
    wxString m_path;
};

// Writes bytes to a file, creating or truncating it.
void WriteFileBytes(const wxString& path, const std::string& bytes);

// The whole content of a file as bytes (empty when it can't be read).
std::string ReadFileBytes(const wxString& path);

// Saves an environment variable and puts it back at the end.
class EnvVar
{
public:
    explicit EnvVar(const wxString& name);
    ~EnvVar();
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    wxString m_name;
    wxString m_value;
    bool m_had;
};

// Writes beyond `limit` bytes into regular files fail while this object
// lives, for an administrator as for anyone: the limit belongs to the process.
// Only where the system has such a limit (Supported()); elsewhere it does nothing.
class FileSizeLimit
{
public:
    static bool Supported();
    explicit FileSizeLimit(std::size_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_old = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// The process's open descriptors (handles on Windows), one entry each, with
// what they are where the system tells; the toolkit's own that stay open for
// the process's life are made before the first count.
std::multiset<std::string> OpenHandles();

// This process's child processes (on POSIX also ended ones not yet collected).
std::vector<long> ChildProcesses();

// Two locales of the C library by the names this platform's library knows:
// one with a full stop and a German one with a comma as the decimal separator.
extern const char* const kTestLocales[2];

// What differs between the platforms where tests look:
// whether the simulators' pipes live in a folder the program prepares and
// checks (POSIX; on Windows they live in the system's pipe namespace);
bool PipesLiveInAFolder();
// whether a pipe's server end has a numeric user id the client can check (POSIX);
bool PipePeersHaveUserIds();
// whether file names may hold quotation marks (not on Windows);
bool FileNamesMayHoldQuotes();
// whether a tree's hidden root item keeps its text (not in the native tree of Windows).
bool HiddenTreeRootHasText();

// The simulator package's install entries as a test sees them: while the
// object lives the user's own entry is hidden where that can be done (POSIX:
// HOME points at a folder of its own), and SetUserEntry writes the test's
// (on Windows the registry value, deleted again at the end).
class InstallEntryScope
{
public:
    InstallEntryScope();
    ~InstallEntryScope();
    InstallEntryScope(const InstallEntryScope&) = delete;
    InstallEntryScope& operator=(const InstallEntryScope&) = delete;

    // An entry this scope cannot hide: the machine's, or on Windows the user's own.
    bool OtherEntryExists() const;
    // The user's entry with "InstallLocation" set to `location`, as stored.
    void SetUserEntry(const wxString& location);

private:
    TempDir m_home;
    wxString m_oldHome;
    bool m_hadHome = false;
    bool m_userEntryExisted = false;
    bool m_userEntryWritten = false;
};

// Fails the running test at its end for every GTK, GDK or GLib warning or
// critical message logged during it, from now on for the whole run.
void InstallToolkitWarningGuard();
// How many such messages were logged outside any test so far.
int ToolkitWarningsOutsideTests();
