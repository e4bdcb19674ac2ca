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
    void OnInfo(wxCommandEvent& event) override;
    virtual void OnLanguage(wxCommandEvent& event);

private:
    void InitMenuLang();
    void OnSplitterSized(wxSizeEvent& event);
    void OnSashDragged(wxSplitterEvent& event);
};
