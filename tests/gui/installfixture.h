#pragma once

// The application as a normal start leaves it, for the tests of a running
// installation with the reference simulator as every device.
#include <chrono>
#include <vector>

#include <gtest/gtest.h>
#include <wx/treectrl.h>

#include "config/programconfig.h"
#include "datdateienmgr.h"
#include "kalvano.h"
#include "mainframe/mymainframe.h"
#include "simfixture.h"
#include "simulation/torviksimulation.h"

namespace
{
// The application as a normal start leaves it: settings, a display-only main
// window and the file manager, with the reference simulator as every device.
class InstallationTest : public SimTestBase
{
protected:
    void SetUp() override
    {
        SimTestBase::SetUp();
        ProgramConfig::Create();
        m_app.m_mainFrame = new MyMainFrame(false);
        m_app.m_mainFrame->Show();
        m_app.m_datDateienMgr = new DatDateienMgr(m_app.m_mainFrame);
    }

    void TearDown() override
    {
        if (m_app.m_mainFrame)
        {
            m_app.m_mainFrame->Destroy();
            EXPECT_TRUE(PumpUntil([&] { return m_app.m_mainFrame == nullptr; }, std::chrono::seconds(15)));
        }
        delete m_app.m_datDateienMgr;
        m_app.m_datDateienMgr = nullptr;
        ProgramConfig::Destroy();
        for (long pid : m_pids)
            EXPECT_TRUE(WaitProcessGone(pid, std::chrono::seconds(3))) << "simulator " << pid << " left behind";
        SimTestBase::TearDown();
    }

    void StartFromCommandLine(std::initializer_list<wxString> params)
    {
        m_app.m_files.Clear();
        for (const wxString& p : params)
            m_app.m_files.Add(p);
        m_app.StartFromCommandLine();
        RememberPids();
    }

    void RememberPids()
    {
        for (const auto& d : Mgr().GetDateien())
            m_pids.push_back(d->m_Simulation->GetProcessId());
    }

    DatDateienMgr& Mgr() { return *m_app.m_datDateienMgr; }
    wxTreeCtrl* Tree() { return m_app.m_mainFrame->m_treeCtrl; }

    std::vector<wxString> FileNodes()
    {
        std::vector<wxString> names;
        wxTreeItemIdValue cookie;
        const wxTreeItemId root = Tree()->GetRootItem();
        for (wxTreeItemId c = Tree()->GetFirstChild(root, cookie); c.IsOk(); c = Tree()->GetNextChild(root, cookie))
            names.push_back(Tree()->GetItemText(c));
        return names;
    }

    bool WindowClosed() { return m_app.m_mainFrame == nullptr; }

    Kalvano& m_app = wxGetApp();
    std::vector<long> m_pids;
};
} // namespace
