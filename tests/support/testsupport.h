#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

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

// Writes beyond `limit` bytes into regular files fail with EFBIG while this
// object lives, for root as for anyone: the limit belongs to the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Fails the running test at its end for every GTK, GDK or GLib warning or
// critical message logged during it, from now on for the whole run.
void InstallToolkitWarningGuard();
// How many such messages were logged outside any test so far.
int ToolkitWarningsOutsideTests();
