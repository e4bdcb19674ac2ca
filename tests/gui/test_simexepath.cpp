/*
 * Tests how a simulator's executable path is found and what happens when none is found.
 * GetSimExePath is expected to prefer the simulator beside the program over the installation
 * folder named by the user's install entry. When neither applies, it shows a message box and
 * returns an empty path. TorvikSimulation's GetSimExeFilename maps each device code to a simulator
 * base name, with DevKein giving an empty name.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "components/vetranslate.h"
#include "dialoghook.h"
#include "platform/installlocation.h"
#include "simfixture.h"
#include "simulation/simexepath.h"
#include "simulation/torviksimulation.h"

namespace
{
// The user's install entry is the test's own.
class SimExePathTest : public SimTestBase
{
protected:
    // Holds the user's install entry for the test. OtherEntryExists reports whether a package
    // installed on this machine would make the expected paths depend on the machine.
    InstallEntryScope m_entries;
};
} // namespace

TEST_F(SimExePathTest, BesideTheProgramFirstThenTheInstallation)
{
    const wxString installed = m_tmp.File("Torvik") + wxFILE_SEP_PATH;
    // An existing package entry is left untouched. The first check still holds with it, since the
    // folder beside the program comes before any installation.
    if (!m_entries.OtherEntryExists())
        m_entries.SetUserEntry(installed);
    EXPECT_EQ(GetSimExePath("Kestrel-Simulator"), SimulatorExecutable("Kestrel-Simulator"))
        << "sim/ wins even with the package installed";
    if (m_entries.OtherEntryExists())
        GTEST_SKIP() << "a simulator package is installed here";
    // The installation folder's path is returned even though no such file exists there, so the
    // missing simulator still yields a non-empty path.
    EXPECT_EQ(GetSimExePath("Nowhere-Simulator"), installed + "Nowhere-Simulator" + platform::ExecutableSuffix())
        << "the installation folder, unchecked";
}

TEST_F(SimExePathTest, NothingFoundTellsTheUser)
{
    if (m_entries.OtherEntryExists())
        GTEST_SKIP() << "a simulator package is installed here";
    wxString path = "x";
    wxTEST_DIALOG(path = GetSimExePath("Nowhere-Simulator"),
                  ExpectMessageBox(wxOK, _("Ausführen der Simulation nicht möglich.")));
    EXPECT_TRUE(path.empty());

    // A device without a simulator does not start.
    DatDatei datei;
    // A device code with no simulator: StartSimulation shows the same box, returns false and
    // records exactly one assertion, whose condition names DevKein.
    WriteFileBytes(m_tmp.File("dev85.dat"), DatFileBytes(0x85, ""));
    ASSERT_TRUE(datei.Load(m_tmp.File("dev85.dat")));
    bool started = true;
    wxTEST_DIALOG(started = datei.StartSimulation(false, false, "", -1),
                  ExpectMessageBox(wxOK, _("Ausführen der Simulation nicht möglich.")));
    EXPECT_FALSE(started);
    const auto asserts = TakeAssertions();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].cond, "m_datDatei->m_Header.m_Device == DevKein");
}

TEST_F(SimExePathTest, BaseNamesByDevice)
{
    struct Case
    {
        int32_t device;
        const char* name;
    } cases[] = {{DevKestrel, "Kestrel-Simulator"}, {DevHeron, "Heron-Simulator"}, {DevFinch, "Finch-Simulator"},
                 {DevMerlin, "Merlin-Simulator"},   {DevEgret, "Egret-Simulator"}, {DevKein, ""}};
    for (const Case& c : cases)
    {
        DatDatei datei;
        datei.m_Header.m_Device = c.device;
        TorvikSimulation sim(&datei);
        EXPECT_EQ(sim.GetSimExeFilename(), c.name);
    }
    EXPECT_TRUE(TakeAssertions().empty()) << "no device is no programming error";
}
