#pragma once

#include <wx/string.h>

class wxFrame;
class wxWindow;

// A message in a small window of its own while the program blocks on purpose
// (the hourglass alone does not say why). Nothing is painted during such a
// wait, so the window is on the screen, painted, when the constructor returns.
class VeBusyInfo
{
public:
    VeBusyInfo(const wxString& message, wxWindow* parent);
    ~VeBusyInfo();

    VeBusyInfo(const VeBusyInfo&) = delete;
    VeBusyInfo& operator=(const VeBusyInfo&) = delete;

    wxFrame* GetFrame() const { return m_frame; }

private:
    wxFrame* m_frame;
};
