#pragma once

#include <wx/splitter.h>

#include "mainframe/mainframe.h"

// The program's main window: the layout plus its behaviour.
class MyMainFrame : public MainFrame
{
public:
    explicit MyMainFrame(bool interactive);
    ~MyMainFrame() override;

    // The mode is read back from the window: the visualisation button is shown
    // only in interactive mode.
    bool IsInteractive() const;

protected:
    void OnBeenden(wxCommandEvent& event) override;

private:
    void OnSplitterSized(wxSizeEvent& event);
    void OnSashDragged(wxSplitterEvent& event);
};
