#pragma once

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
};
