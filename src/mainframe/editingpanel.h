#pragma once

#include <cstdint>
#include <vector>

#include <wx/panel.h>

class KestrelSimBenEing;
class SimGroup;
class wxChoice;
class VeSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class wxWindowCreateEvent;

// The page of one value list of a simulated controller. One row per value in
// use: label, editor (toggle, model choice or text field with up/down buttons),
// unit, room-sensor mode. The panel only writes into the values and marks them
// changed; the session sends them and calls TransferDataToWindow when the
// simulator reports new ones.
class EditingPanel : public wxPanel
{
public:
    EditingPanel(SimGroup* group, int listIndex, wxWindow* parent, wxWindowID id = wxID_ANY,
                 const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                 long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~EditingPanel() override;

    EditingPanel(const EditingPanel&) = delete;
    EditingPanel& operator=(const EditingPanel&) = delete;

    // Brings every control in line with the values. Touches a control only
    // where it differs, and never a field the user is typing into.
    bool TransferDataToWindow() override;

private:
    void BuildUnusedPage();
    void BuildRows();
    void TransferRow(std::size_t i, KestrelSimBenEing& eing, bool& layout);

    // The value a control's id stands for; null (and a failed assertion) for
    // an id that is not a row of this list.
    KestrelSimBenEing* GetEing(int id) const;
    std::size_t GetListSize() const;

    void OnToggle(wxCommandEvent& event);
    void OnModelChoice(wxCommandEvent& event);
    void OnTextChar(wxKeyEvent& event);
    void OnTextChanged(wxCommandEvent& event);
    void OnTextMouseWheel(wxMouseEvent& event);
    void OnPanelMouseWheel(wxMouseEvent& event);
    void WheelStep(int index, const wxMouseEvent& event);
    void OnTextKillFocus(wxFocusEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnSpinUp(wxSpinEvent& event);
    void OnSpinDown(wxSpinEvent& event);
    void OnUnitChoice(wxCommandEvent& event);
    void OnRasChoice(wxCommandEvent& event);

    void Step(int index, int32_t delta, bool scaled);
    void CommitText(int index);

    // Widens the text fields (never narrows them) so every text their values'
    // ranges can produce fits; true when they grew.
    bool FitTextWidths(bool realisiert = false);
    int TextInhaltBreite(std::size_t i, const KestrelSimBenEing& eing);
    void OnRealized(wxWindowCreateEvent& event);
    // Lays the rows out again and lets the page area know when the size changed.
    void UpdateLayout();

    SimGroup* m_group;
    int m_listIndex;
    std::vector<wxStaticText*> m_labels;
    std::vector<wxTextCtrl*> m_texts;
    std::vector<VeSpinButton*> m_spins;
    std::vector<wxToggleButton*> m_toggles;
    std::vector<wxChoice*> m_unitChoices;
    std::vector<wxStaticText*> m_unitTexts;
    std::vector<wxChoice*> m_rasChoices;
    std::vector<wxChoice*> m_modelChoices;

    // The kind each row was built for: the exchange may change a value's kind
    // later, but the row keeps its controls, and its unit choice its entries.
    std::vector<int32_t> m_rowArt;

    // Per text field: what its validator and its measured width were made
    // for; a new unit or range needs new ones.
    struct TextFeld
    {
        bool validator = false;
        int32_t validatorEh = 0, validatorMin = 0, validatorMax = 0;
        int breite = 0; // of the widest text, 0: not measured
        int32_t breiteEh = 0, breiteMin = 0, breiteMax = 0;
    };
    std::vector<TextFeld> m_textFelder;
    struct TextMass
    {
        int32_t eh, min, max;
        int breite;
    };
    std::vector<TextMass> m_textMasse; // widths measured so far, by unit and range
    int m_toggleBreite = 0;            // of the widest two-state label, 0: not measured
    int m_textInhalt = 0;              // widest text, without the field's frame
    int m_textBreite = 0;

    bool m_inTransfer = false;
    bool m_transferAgain = false;
    wxSize m_minSize;
};
