#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "components/vewindowhandle.h"
#include "testsupport.h"

TEST(WindowObjects, CountsEveryLiveWindowOnce)
{
    // Windows of earlier tests may still wait for their deletion.
    auto settled = [] { return wxPendingDelete.IsEmpty(); };
    ASSERT_TRUE(PumpUntil(settled, std::chrono::seconds(2)));
    const int before = VeCountWindowObjects();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "count");
    auto* panel = new wxPanel(frame);
    new wxButton(panel, wxID_ANY, "a");
    new wxButton(panel, wxID_ANY, "b");
    // An owned dialog is a child of its owner and a top-level window: counted once.
    auto* dialog = new wxDialog(frame, wxID_ANY, "owned");
    new wxButton(dialog, wxID_ANY, "c");
    EXPECT_EQ(VeCountWindowObjects(), before + 6);

    dialog->Destroy();
    frame->Destroy();
    ASSERT_TRUE(PumpUntil(settled, std::chrono::seconds(2)));
    EXPECT_EQ(VeCountWindowObjects(), before);
}

TEST(WindowObjects, NativeIdOfAShownFrame)
{
    EXPECT_EQ(VeGetNativeWindowId(nullptr), 0);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "id");
    frame->Show();
    EXPECT_TRUE(PumpUntil([&] { return VeGetNativeWindowId(frame) != 0; }, std::chrono::seconds(2)));
    frame->Destroy();
}
