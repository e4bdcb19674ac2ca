#pragma once

// Shared by the simulator integration tests: function-data files with a
// reference-simulator scenario, a private pipe folder, and waiting for processes.

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "datfile.h"
#include "platform/pipefolder.h"
#include "testsupport.h"

// A version 6 header for `device` followed by `scenario` as the data part,
// padded with line ends so the reference simulator reads only the scenario.
inline std::string DatFileBytes(int device, const std::string& scenario, int canNode = 5)
{
    DatFileSpec contents;
    std::ostringstream hex;
    hex << std::hex << device;
    contents.device = hex.str();
    contents.canNode = std::to_string(canNode);
    contents.info1 = "Test";
    contents.info2 = "B1.00";
    contents.skipped = "Frei:";
    contents.data = scenario + "\n";
    contents.padChar = '\n';
    return BuildDatFile(contents);
}

// Reaped means gone: a zombie still "exists".
inline bool WaitProcessGone(long pid, std::chrono::milliseconds timeout)
{
    if (pid <= 0)
        return true;
    return PumpUntil([pid] { return !wxProcess::Exists(static_cast<int>(pid)); }, timeout);
}

// Each test gets its own pipe folder, so it can also spoil it.
class SimTestBase : public testing::Test
{
protected:
    void SetUp() override
    {
        m_oldRuntime = wxGetenv("XDG_RUNTIME_DIR") ? wxString(wxGetenv("XDG_RUNTIME_DIR")) : wxString();
        m_hadRuntime = wxGetenv("XDG_RUNTIME_DIR") != nullptr;
        m_runtime = m_tmp.File("run");
        ASSERT_TRUE(wxFileName::Mkdir(m_runtime, 0700));
        wxSetEnv("XDG_RUNTIME_DIR", m_runtime);
    }

    void TearDown() override
    {
        if (m_hadRuntime)
            wxSetEnv("XDG_RUNTIME_DIR", m_oldRuntime);
        else
            wxUnsetEnv("XDG_RUNTIME_DIR");
    }

    wxString PipeFolder() const { return wxString::FromUTF8(platform::PipeFolderPath()); }

    wxString MakeDat(const wxString& name, int device, const std::string& scenario)
    {
        const wxString path = m_tmp.File(name);
        WriteFileBytes(path, DatFileBytes(device, scenario));
        return path;
    }

    TempDir m_tmp;
    wxString m_runtime;
    wxString m_oldRuntime;
    bool m_hadRuntime = false;
};
