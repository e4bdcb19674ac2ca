#include "components/vebusyinfo.h"

#include <chrono>
#include <memory>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "platform/nativewindow.h"

namespace
{
// How long the window may take to appear before the wait goes ahead without it
// (a window manager maps it, which usually takes a few milliseconds).
constexpr std::chrono::milliseconds kAppearTimeout{1000};
} // namespace

VeBusyInfo::VeBusyInfo(const wxString& message, wxWindow* parent)
    : m_frame(new wxFrame(parent, wxID_ANY, message, wxDefaultPosition, wxDefaultSize,
                          wxBORDER_SIMPLE | wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP |
                              (parent ? wxFRAME_FLOAT_ON_PARENT : 0),
                          "busyInfo"))
{
    auto* panel = new wxPanel(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* text = new wxStaticText(panel, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL,
                                  "staticText");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 1, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL | wxALL, m_frame->FromDIP(20));
    panel->SetSizer(sizer);
    panel->SetCursor(*wxHOURGLASS_CURSOR);
    text->SetCursor(*wxHOURGLASS_CURSOR);
    m_frame->SetClientSize(sizer->GetMinSize());
    panel->SetSize(m_frame->GetClientSize());
    if (parent)
        m_frame->CentreOnParent();
    else
        m_frame->CentreOnScreen();

    bool painted = false;
    // A paint before the window system shows the window is lost; another follows.
    auto onPaint = [&painted, this](wxPaintEvent& event)
    {
        painted = painted || platform::IsOnScreen(m_frame->GetHandle());
        event.Skip();
    };
    panel->Bind(wxEVT_PAINT, onPaint);
    m_frame->Show();

    // Only what draws windows runs meanwhile: no input, so nothing the user
    // does reaches the program before the wait that follows.
    std::unique_ptr<wxEventLoopBase> ownLoop;
    std::unique_ptr<wxEventLoopActivator> activate;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
    {
        ownLoop.reset(wxTheApp->GetTraits()->CreateEventLoop());
        activate = std::make_unique<wxEventLoopActivator>(ownLoop.get());
        loop = ownLoop.get();
    }
    const auto deadline = std::chrono::steady_clock::now() + kAppearTimeout;
    while (!painted && std::chrono::steady_clock::now() < deadline)
    {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (!painted)
            wxMilliSleep(5);
    }
    panel->Unbind(wxEVT_PAINT, onPaint);
    // Painted means drawn into the window's buffer: send it to the screen now.
    m_frame->Update();
}

VeBusyInfo::~VeBusyInfo()
{
    m_frame->Hide();
    m_frame->Destroy();
}
