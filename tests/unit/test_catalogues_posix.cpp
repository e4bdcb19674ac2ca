// The template against the sources, made by the shell tools that made it
// (xgettext): the catalogues themselves are the same files on every platform.
#include <gtest/gtest.h>
#include <wx/utils.h>

#include "pofile.h"
#include "testsupport.h"

TEST(Catalogues, TemplateIsUpToDateWithTheSources)
{
    TempDir dir;
    const std::string script = SourceDir() + "/scripts/update-pot", out = dir.File("Kalvano.pot").utf8_string();
    // An argument array, no shell line: the paths are passed as they are.
    const char* const argv[] = {script.c_str(), out.c_str(), nullptr};
    ASSERT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << "update-pot failed";

    const PoFile generated = ReadPo(out), shipped = ReadPo(SourceDir() + "/po/Kalvano.pot");
    ASSERT_TRUE(generated.ok);
    ASSERT_TRUE(shipped.ok);
    const auto now = MsgIds(generated), pot = MsgIds(shipped);
    ASSERT_FALSE(now.empty());
    for (const auto& id : now)
        EXPECT_TRUE(pot.count(id)) << "new text missing from po/Kalvano.pot (run scripts/update-pot): " << id;
    for (const auto& id : pot)
        EXPECT_TRUE(now.count(id)) << "po/Kalvano.pot holds a text the sources no longer use: " << id;
}
