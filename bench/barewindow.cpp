// The baseline of the process benchmark: the main window's layout (menu bar,
// splitter, tree, page area with buttons) in a bare toolkit program that
// closes and ends as the toolkit does by itself.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

namespace
{
// Only builds windows: no event handler is bound anywhere, so the menu items, the buttons and the
// window's close all fall to the toolkit's defaults.
class BareFrame : public wxFrame
{
public:
    BareFrame() : wxFrame(nullptr, wxID_ANY, "Kalvano")
    {
        auto* menubar = new wxMenuBar;
        auto* file = new wxMenu;
        file->Append(wxID_EXIT, "Beenden\tAlt+F4");
        menubar->Append(file, "Datei");
        auto* options = new wxMenu;
        options->AppendSubMenu(new wxMenu, "Sprache");
        menubar->Append(options, "Optionen");
        auto* help = new wxMenu;
        help->Append(wxID_ABOUT, "Info");
        menubar->Append(help, "Hilfe");
        SetMenuBar(menubar);

        auto* splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D);
        // Neither pane can be dragged narrower than 50 pixels.
        splitter->SetMinimumPaneSize(50);
        auto* left = new wxPanel(splitter);
        auto* tree = new wxTreeCtrl(left, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT);
        // With wxTR_HIDE_ROOT the root is not drawn, and no children are added to it, so the tree
        // shows no rows at all.
        tree->AddRoot("root");
        auto* leftSizer = new wxBoxSizer(wxVERTICAL);
        leftSizer->Add(tree, 1, wxEXPAND | wxALL, 5);
        left->SetSizer(leftSizer);

        auto* right = new wxPanel(splitter);
        auto* pages = new wxScrolledWindow(right);
        pages->SetScrollRate(5, 5);
        pages->SetSizer(new wxBoxSizer(wxVERTICAL));
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        for (const char* label : {"Simulator beenden", "Bedienoberfläche starten", "Visualisierung"})
        {
            // The labels are UTF-8 literals (the umlaut in the second one), hence FromUTF8 rather
            // than a conversion that depends on the locale.
            auto* button = new wxButton(right, wxID_ANY, wxString::FromUTF8(label));
            button->Disable();
            buttons->Add(button, 0, wxALL, 5);
        }
        auto* rightSizer = new wxBoxSizer(wxVERTICAL);
        rightSizer->Add(pages, 1, wxEXPAND | wxALL, 5);
        rightSizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
        right->SetSizer(rightSizer);

        // The sash position and the frame size are in device-independent pixels, so both scale
        // with the display's resolution.
        splitter->SplitVertically(left, right, FromDIP(220));
        SetSize(FromDIP(wxSize(700, 500)));
    }
};

class BareApp : public wxApp
{
public:
    // Returning true starts the main loop; with the toolkit's default it ends once the last
    // top-level window, this frame, is gone.
    bool OnInit() override
    {
        (new BareFrame)->Show();
        return true;
    }
};
} // namespace

wxIMPLEMENT_APP(BareApp);
