#include "mainframe/editingpanel.h"

#include <algorithm>
#include <cstdint>

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "components/vespinbutton.h"
#include "components/vetranslate.h"
#include "simulation/simgroup.h"
#include "simulation/simunitmap.h"

namespace
{
// Two-state units and their row in the two-state choice list.
struct ZweiZustand
{
    int32_t eh;
    wxString (*text)(int32_t);
};
const ZweiZustand kZweiZustaende[] = {
    {43, &WertAusEin::GetText},
    {44, &WertNeinJa::GetText},
    {78, &WertGeschlOffen::GetText},
};

int ZweiZustandZeile(int32_t eh)
{
    for (size_t z = 0; z < WXSIZEOF(kZweiZustaende); ++z)
        if (kZweiZustaende[z].eh == eh)
            return int(z);
    return wxNOT_FOUND;
}

constexpr int32_t kSimEinheitRas = 5;
// A text field is never narrower than this many digits.
const wxString kMindestText = "0000";
// Every valid date, and every day of a year, is as wide as these.
constexpr int32_t kMusterDatum = 28 | 12 << 8 | 2026 << 16;
constexpr int32_t kMusterTagMonat = (12 - 1) * 31 + (28 - 1);

// The texts a field is sized to show whole: those its value's range produces
// in the form of its unit. A 32-bit value's range says nothing about the value
// (it is the storage type's), so it counts as a 16-bit one: a rare longer
// number scrolls inside the field instead of every field being twelve
// characters wide.
std::vector<wxString> MusterTexte(const Wert& w)
{
    if (w.m_Eh == Einheit::Datum)
        return {w.GetTextZahl(kMusterDatum)};
    if (w.m_Eh == Einheit::TagMonat)
        return {w.GetTextZahl(kMusterTagMonat)};
    WertRange range{w.m_Min, w.m_Max};
    if (range.m_Min == WertRangeS32.m_Min && range.m_Max == WertRangeS32.m_Max)
        range = WertRangeS16;
    return {w.GetTextZahl(range.m_Min), w.GetTextZahl(range.m_Max)};
}

// Texts from the simulator and the catalogue are shown as they are: an "&" is
// not a mnemonic here.
bool SetLabelIfDiffers(wxControl* control, const wxString& text)
{
    const wxString label = wxControl::EscapeMnemonics(text);
    if (control->GetLabel() == label)
        return false;
    control->SetLabel(label);
    return true;
}

template <class Ctrl> void SelectIfDiffers(Ctrl* control, int sel)
{
    if (sel != wxNOT_FOUND && (sel < 0 || unsigned(sel) >= control->GetCount()))
        sel = wxNOT_FOUND; // a value outside the list selects nothing
    if (control->GetSelection() != sel)
        control->SetSelection(sel);
}

bool EnableIfDiffers(wxWindow* window, bool enable)
{
    return window && window->IsThisEnabled() != enable && window->Enable(enable);
}
} // namespace

EditingPanel::EditingPanel(SimGroup* group, int listIndex, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_group(group), m_listIndex(listIndex)
{
    const std::size_t n = GetListSize();
    m_labels.assign(n, nullptr);
    m_texts.assign(n, nullptr);
    m_spins.assign(n, nullptr);
    m_toggles.assign(n, nullptr);
    m_unitChoices.assign(n, nullptr);
    m_unitTexts.assign(n, nullptr);
    m_rasChoices.assign(n, nullptr);
    m_modelChoices.assign(n, nullptr);
    m_rowArt.assign(n, 0);
    m_textFelder.assign(n, TextFeld());

    wxCHECK_RET(m_group, "editing panel without a value group");
    if (m_group->CountUsedItems(0) == 0 && (m_group->m_listNames.IsEmpty() || m_group->m_lists.empty()))
        BuildUnusedPage();
    else
        BuildRows();
    m_minSize = GetSizer()->GetMinSize();
}

EditingPanel::~EditingPanel()
{
    Unbind(wxEVT_CREATE, &EditingPanel::OnRealized, this);
    Unbind(wxEVT_MOUSEWHEEL, &EditingPanel::OnPanelMouseWheel, this);
    // The controls outlive this destructor by a little (the base class deletes
    // them); a focus loss then must not reach a half-destroyed panel.
    for (wxToggleButton* t : m_toggles)
        if (t)
            t->Unbind(wxEVT_TOGGLEBUTTON, &EditingPanel::OnToggle, this);
    for (wxChoice* c : m_modelChoices)
        if (c)
            c->Unbind(wxEVT_CHOICE, &EditingPanel::OnModelChoice, this);
    for (wxTextCtrl* t : m_texts)
        if (t)
        {
            t->Unbind(wxEVT_CHAR, &EditingPanel::OnTextChar, this);
            t->Unbind(wxEVT_MOUSEWHEEL, &EditingPanel::OnTextMouseWheel, this);
            t->Unbind(wxEVT_KILL_FOCUS, &EditingPanel::OnTextKillFocus, this);
            t->Unbind(wxEVT_TEXT_ENTER, &EditingPanel::OnTextEnter, this);
            t->Unbind(wxEVT_TEXT, &EditingPanel::OnTextChanged, this);
        }
    for (VeSpinButton* s : m_spins)
        if (s)
        {
            s->Unbind(wxEVT_SPIN_UP, &EditingPanel::OnSpinUp, this);
            s->Unbind(wxEVT_SPIN_DOWN, &EditingPanel::OnSpinDown, this);
        }
    for (wxChoice* c : m_unitChoices)
        if (c)
            c->Unbind(wxEVT_CHOICE, &EditingPanel::OnUnitChoice, this);
    for (wxChoice* c : m_rasChoices)
        if (c)
            c->Unbind(wxEVT_CHOICE, &EditingPanel::OnRasChoice, this);
}

std::size_t EditingPanel::GetListSize() const
{
    const SimGroup::Liste* list = m_group ? m_group->GetList(m_listIndex) : nullptr;
    return list ? list->size() : 0;
}

void EditingPanel::BuildUnusedPage()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(0, 0, 1, wxEXPAND, 0);
    auto* text = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    text->SetLabelText(wxString::Format("%s: %s", _("unbenutzt"), m_group->m_name));
    text->Wrap(500);
    sizer->Add(text, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    sizer->Add(0, 0, 1, wxEXPAND, 0);
    SetSizer(sizer);
    Layout();
    sizer->Fit(this);
}

void EditingPanel::BuildRows()
{
    auto* grid = new wxFlexGridSizer(0, 4, 1, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    const SimGroup::Liste* list = m_group->GetList(m_listIndex);
    int ohneNummer = 0;
    for (std::size_t i = 0; list && i < list->size(); ++i)
    {
        const KestrelSimBenEing& eing = *(*list)[i];
        if (eing.m_Art == 0)
            continue;
        m_rowArt[i] = eing.m_Art;
        const int id = int(i);

        // Values chosen from the model list carry no number, and the numbers
        // after them do not count them.
        wxString label;
        if (eing.m_Selector == -1)
        {
            label = eing.m_Name;
            ++ohneNummer;
        }
        else
            label = wxString::Format("%i: %s", id + 1 - ohneNummer, eing.m_Name);
        auto* labelText =
            new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
        labelText->SetLabelText(label);
        m_labels[i] = labelText;
        grid->Add(labelText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);

        const bool zweiZustaende = eing.m_Art == 1 || eing.m_Art == 3;
        const bool numerisch = eing.m_Art == 2 || eing.m_Art == 4 || eing.m_Art == 5;
        if (zweiZustaende)
        {
            auto* toggle =
                new wxToggleButton(this, id, "Aus", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
            // As wide as its widest label, so a new state never moves the columns.
            // All toggles look alike: the first one is measured for all.
            if (m_toggleBreite == 0)
            {
                m_toggleBreite = toggle->GetBestSize().x;
                for (const ZweiZustand& z : kZweiZustaende)
                    for (int32_t wert : {0, 1})
                    {
                        toggle->SetLabel(wxControl::EscapeMnemonics(z.text(wert)));
                        m_toggleBreite = std::max(m_toggleBreite, toggle->GetBestSize().x);
                    }
                toggle->SetLabel("Aus");
            }
            toggle->SetMinSize(wxSize(m_toggleBreite, -1));
            m_toggles[i] = toggle;
            grid->Add(toggle, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 1);
            toggle->Bind(wxEVT_TOGGLEBUTTON, &EditingPanel::OnToggle, this);
        }
        else if (numerisch && eing.m_Selector == -1)
        {
            auto* choice = new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, KestrelSimChoices::Modelle(), 0,
                                        wxDefaultValidator, "choice");
            m_modelChoices[i] = choice;
            grid->Add(choice, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 1);
            choice->Bind(wxEVT_CHOICE, &EditingPanel::OnModelChoice, this);
        }
        else if (numerisch)
        {
            auto* editor = new wxBoxSizer(wxHORIZONTAL);
            auto* text = new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                        wxDefaultValidator, "text");
            m_texts[i] = text;
            editor->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
            text->Bind(wxEVT_CHAR, &EditingPanel::OnTextChar, this);
            text->Bind(wxEVT_MOUSEWHEEL, &EditingPanel::OnTextMouseWheel, this);
            text->Bind(wxEVT_KILL_FOCUS, &EditingPanel::OnTextKillFocus, this);
            text->Bind(wxEVT_TEXT_ENTER, &EditingPanel::OnTextEnter, this);
            text->Bind(wxEVT_TEXT, &EditingPanel::OnTextChanged, this);
            if (!eing.m_OhneSpin)
            {
                auto* spin = new VeSpinButton(this, id, wxDefaultPosition, wxDefaultSize, "wxSpinButton");
                spin->SetMinSize(wxSize(spin->GetBestSize().x, text->GetBestSize().y));
                m_spins[i] = spin;
                editor->Add(spin, 0, wxALIGN_CENTER_VERTICAL, 5);
                spin->Bind(wxEVT_SPIN_UP, &EditingPanel::OnSpinUp, this);
                spin->Bind(wxEVT_SPIN_DOWN, &EditingPanel::OnSpinDown, this);
            }
            grid->Add(editor, 1, wxEXPAND, 5);
        }
        else
            grid->Add(0, 0); // an unknown kind gets no editor, but its row keeps the columns

        auto* einheit = new wxBoxSizer(wxHORIZONTAL);
        auto* unitText =
            new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
        m_unitTexts[i] = unitText;
        einheit->Add(unitText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
        if (eing.m_EhFest || eing.m_NichtVerfuegbar)
            einheit->Add(0, 0, 1, wxEXPAND, 0);
        else
        {
            auto* choice =
                new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator, "choice");
            m_unitChoices[i] = choice;
            einheit->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
            choice->Bind(wxEVT_CHOICE, &EditingPanel::OnUnitChoice, this);
        }
        grid->Add(einheit, 1, wxEXPAND, 5);

        if (!eing.m_EhFest || eing.m_MitRas)
        {
            auto* choice = new wxChoice(this, id, wxDefaultPosition, wxDefaultSize, KestrelSimChoices::RasModi(), 0,
                                        wxDefaultValidator, "choice");
            m_rasChoices[i] = choice;
            grid->Add(choice, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
            choice->Bind(wxEVT_CHOICE, &EditingPanel::OnRasChoice, this);
        }
        else
            grid->Add(0, 0, 1, wxEXPAND, 0);
    }

    FitTextWidths();
    SetSizer(grid);
    Layout();
    grid->Fit(this);
    Bind(wxEVT_CREATE, &EditingPanel::OnRealized, this);
    Bind(wxEVT_MOUSEWHEEL, &EditingPanel::OnPanelMouseWheel, this);
}

int EditingPanel::TextInhaltBreite(std::size_t i, const KestrelSimBenEing& eing)
{
    const Wert& w = eing.m_Wert;
    TextFeld& feld = m_textFelder[i];
    if (feld.breite == 0 || feld.breiteEh != w.m_Eh.GetNr() || feld.breiteMin != w.m_Min || feld.breiteMax != w.m_Max)
    {
        // Measuring text is slow and most values of a list share unit and
        // range: each combination is measured once per page.
        const TextMass* mass = nullptr;
        for (const TextMass& m : m_textMasse)
            if (m.eh == w.m_Eh.GetNr() && m.min == w.m_Min && m.max == w.m_Max)
                mass = &m;
        if (!mass)
        {
            wxTextCtrl* text = m_texts[i];
            int breite = 0;
            for (const wxString& muster : MusterTexte(w))
                breite = std::max(breite, text->GetTextExtent(muster).x);
            breite = std::max(breite, text->GetTextExtent(kMindestText).x);
            // One more digit: room for the caret behind the last one.
            m_textMasse.push_back({w.m_Eh.GetNr(), w.m_Min, w.m_Max, breite + text->GetTextExtent("0").x});
            mass = &m_textMasse.back();
        }
        feld.breite = mass->breite;
        feld.breiteEh = w.m_Eh.GetNr();
        feld.breiteMin = w.m_Min;
        feld.breiteMax = w.m_Max;
    }
    return feld.breite;
}

bool EditingPanel::FitTextWidths(bool realisiert)
{
    // One width for all fields keeps the up/down buttons and units in line.
    const SimGroup::Liste* list = m_group ? m_group->GetList(m_listIndex) : nullptr;
    int inhalt = 0;
    wxTextCtrl* irgendeins = nullptr;
    for (std::size_t i = 0; list && i < list->size() && i < m_texts.size(); ++i)
        if (m_texts[i])
        {
            inhalt = std::max(inhalt, TextInhaltBreite(i, *(*list)[i]));
            irgendeins = m_texts[i];
        }
    // Asking GTK for the frame around the text redraws the field: only when
    // something changed, or once realised, when the frame is known.
    if (!irgendeins || (!realisiert && inhalt <= m_textInhalt))
        return false;
    m_textInhalt = std::max(inhalt, m_textInhalt);
    const int breite = std::max(irgendeins->GetSizeFromTextSize(m_textInhalt).x, m_textBreite);
    if (breite == m_textBreite)
        return false;
    m_textBreite = breite;
    for (wxTextCtrl* text : m_texts)
        if (text)
            text->SetMinSize(wxSize(breite, -1));
    return true;
}

void EditingPanel::OnRealized(wxWindowCreateEvent& event)
{
    event.Skip();
    // dynamic_cast: wxDynamicCast downcasts before it checks the class.
    if (dynamic_cast<wxTextCtrl*>(event.GetWindow()) && FitTextWidths(true))
        UpdateLayout();
}

void EditingPanel::UpdateLayout()
{
    if (!GetSizer())
        return;
    Layout();
    const wxSize min = GetSizer()->GetMinSize();
    if (min != m_minSize)
    {
        // The page area must make room (or may take it back).
        m_minSize = min;
        InvalidateBestSize();
        SendSizeEventToParent();
    }
}

bool EditingPanel::TransferDataToWindow()
{
    // A control we touch may hand the focus on and commit a field, which
    // refreshes again: run that refresh after this one instead of inside it.
    if (m_inTransfer)
    {
        m_transferAgain = true;
        return true;
    }
    m_inTransfer = true;
    bool layout = false;
    for (int durchlauf = 0; durchlauf < 3; ++durchlauf)
    {
        m_transferAgain = false;
        if (const SimGroup::Liste* list = m_group ? m_group->GetList(m_listIndex) : nullptr)
            for (std::size_t i = 0; i < list->size() && i < m_labels.size(); ++i)
                if ((*list)[i]->m_Art != 0)
                    TransferRow(i, *(*list)[i], layout);
        if (!m_transferAgain)
            break;
    }
    m_inTransfer = false;

    if (FitTextWidths())
        layout = true;
    if (layout)
        UpdateLayout();
    return true;
}

void EditingPanel::TransferRow(std::size_t i, KestrelSimBenEing& eing, bool& layout)
{
    const bool verfuegbar = !eing.m_NichtVerfuegbar || m_group->m_showUnavailable;
    const Wert& wert = eing.m_Wert;
    const int32_t eh = wert.m_Eh.GetNr();

    // The editor: the row keeps the controls it was built with.
    if (wxToggleButton* toggle = m_toggles[i])
    {
        if (verfuegbar)
        {
            const int zeile = ZweiZustandZeile(eh);
            if (zeile != wxNOT_FOUND && SetLabelIfDiffers(toggle, kZweiZustaende[zeile].text(wert.m_Wert)))
                layout = true;
        }
        else if (SetLabelIfDiffers(toggle, wxString()))
            layout = true;
        const bool gedrueckt = verfuegbar && wert.m_Wert != 0;
        if (toggle->GetValue() != gedrueckt)
            toggle->SetValue(gedrueckt);
        EnableIfDiffers(toggle, !eing.m_NichtVerfuegbar);
    }
    else if (wxChoice* modell = m_modelChoices[i])
        SelectIfDiffers(modell, wert.m_Wert);
    else if (wxTextCtrl* text = m_texts[i])
    {
        wxString neu;
        bool setzen = true;
        if (verfuegbar)
        {
            TextFeld& feld = m_textFelder[i];
            if (!feld.validator || feld.validatorEh != eh || feld.validatorMin != wert.m_Min ||
                feld.validatorMax != wert.m_Max)
            {
                wert.SetValidator(text);
                feld.validator = true;
                feld.validatorEh = eh;
                feld.validatorMin = wert.m_Min;
                feld.validatorMax = wert.m_Max;
            }
            setzen = !eing.m_InBearbeitung;
            neu = wert.GetTextZahl();
        }
        else
        {
            // The blank replaces what was typed; once the value is back the
            // field must show it instead of staying blank.
            eing.m_InBearbeitung = false;
        }
        if (setzen && text->GetValue() != neu)
            text->ChangeValue(neu);
        const bool enable = !eing.m_NichtVerfuegbar && eing.m_Art != 5;
        EnableIfDiffers(text, enable);
        EnableIfDiffers(m_spins[i], enable);
    }

    wxChoice* unitChoice = m_unitChoices[i];
    wxStaticText* unitText = m_unitTexts[i];
    if (eing.m_EhFest || eing.m_NichtVerfuegbar)
    {
        if (unitText)
        {
            if (SetLabelIfDiffers(unitText, wert.GetTextEh()))
                layout = true;
            if (unitText->Show(true))
                layout = true;
        }
        if (unitChoice && unitChoice->Show(false))
            layout = true;
    }
    else if (unitChoice && unitText)
    {
        // The choice holds the list it was first filled with, by the row's kind.
        if (m_rowArt[i] == 2)
        {
            if (unitChoice->IsEmpty())
            {
                unitChoice->Append(KestrelSimChoices::Einheiten());
                layout = true;
            }
            SelectIfDiffers(unitChoice, eing.m_MitRas ? kSimEinheitRas : ReglerUnitToSimUnit(wert.m_Eh).m_Wert);
        }
        else if (m_rowArt[i] == 1)
        {
            if (unitChoice->IsEmpty())
            {
                unitChoice->Append(KestrelSimChoices::ZweiZustaende());
                layout = true;
            }
            if (const int zeile = ZweiZustandZeile(eh); zeile != wxNOT_FOUND)
                SelectIfDiffers(unitChoice, zeile);
        }
        if (unitText->Show(false))
            layout = true;
        if (unitChoice->Show(true))
            layout = true;
    }

    if (wxChoice* ras = m_rasChoices[i])
    {
        if (eing.m_MitRas)
        {
            SelectIfDiffers(ras, eing.m_RasModus.m_Wert);
            if (ras->Show(true))
                layout = true;
        }
        else if (ras->Show(false))
            layout = true;
    }
}

KestrelSimBenEing* EditingPanel::GetEing(int id) const
{
    const SimGroup::Liste* list = m_group ? m_group->GetList(m_listIndex) : nullptr;
    // Every control carries its row as its id; anything else is a programming
    // error, reported and ignored (an exception must not leave an event handler).
    wxCHECK_MSG(list && id >= 0 && std::size_t(id) < list->size() && std::size_t(id) < m_labels.size(), nullptr,
                wxString::Format("control id %d is not a row of this value list", id));
    return (*list)[std::size_t(id)].get();
}

void EditingPanel::OnToggle(wxCommandEvent& event)
{
    KestrelSimBenEing* eing = GetEing(event.GetId());
    if (!eing)
        return;
    eing->m_Wert.SetWert(eing->m_Wert.m_Wert != 0 ? 0 : 1);
    TransferDataToWindow();
    eing->m_Geaendert = true;
}

void EditingPanel::OnModelChoice(wxCommandEvent& event)
{
    KestrelSimBenEing* eing = GetEing(event.GetId());
    if (!eing || event.GetSelection() == wxNOT_FOUND)
        return;
    eing->m_Wert.SetWert(event.GetSelection());
    TransferDataToWindow();
    eing->m_Geaendert = true;
}

void EditingPanel::OnTextChar(wxKeyEvent& event)
{
    KestrelSimBenEing* eing = GetEing(event.GetId());
    if (!eing)
    {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode())
    {
    case WXK_UP:
        Step(event.GetId(), +1, false);
        return;
    case WXK_DOWN:
        Step(event.GetId(), -1, false);
        return;
    default:
        eing->m_InBearbeitung = true;
        event.Skip();
    }
}

void EditingPanel::OnTextChanged(wxCommandEvent& event)
{
    // The panel itself sets texts without this event, so this is the user:
    // a paste or an input method changes the text without a key of our own.
    if (KestrelSimBenEing* eing = GetEing(event.GetId()))
        eing->m_InBearbeitung = true;
    event.Skip();
}

void EditingPanel::OnTextMouseWheel(wxMouseEvent& event)
{
    if (GetEing(event.GetId()))
        WheelStep(event.GetId(), event);
}

void EditingPanel::OnPanelMouseWheel(wxMouseEvent& event)
{
    // GTK gives a text field's wheel turns to the panel under it.
    for (std::size_t i = 0; i < m_texts.size(); ++i)
        if (m_texts[i] && m_texts[i]->IsShown() && m_texts[i]->IsEnabled() &&
            m_texts[i]->GetRect().Contains(event.GetPosition()))
        {
            WheelStep(int(i), event);
            return;
        }
    event.Skip(); // elsewhere the wheel scrolls the page
}

void EditingPanel::WheelStep(int index, const wxMouseEvent& event)
{
    const int rotation = event.GetWheelRotation();
    if (rotation == 0)
        return;
    const int32_t step = event.ControlDown() ? 10 : 1;
    Step(index, rotation < 0 ? -step : step, true);
}

void EditingPanel::OnTextKillFocus(wxFocusEvent& event)
{
    if (GetEing(event.GetId()))
        CommitText(event.GetId());
    event.Skip(); // the toolkit needs the focus change itself
}

void EditingPanel::OnTextEnter(wxCommandEvent& event)
{
    if (GetEing(event.GetId()))
    {
        CommitText(event.GetId());
        if (wxTextCtrl* text = m_texts[std::size_t(event.GetId())])
            text->SelectAll();
    }
    event.Skip();
}

void EditingPanel::OnSpinUp(wxSpinEvent& event)
{
    if (GetEing(event.GetId()))
        Step(event.GetId(), +1, false);
}

void EditingPanel::OnSpinDown(wxSpinEvent& event)
{
    if (GetEing(event.GetId()))
        Step(event.GetId(), -1, false);
}

void EditingPanel::OnUnitChoice(wxCommandEvent& event)
{
    KestrelSimBenEing* eing = GetEing(event.GetId());
    const int zeile = event.GetSelection();
    if (!eing || zeile == wxNOT_FOUND)
        return;
    // Read the row by the list the choice holds, that is by the row's kind.
    const int32_t art = m_rowArt[std::size_t(event.GetId())];
    if (art == 2)
    {
        const KestrelSimEinheit simUnit(zeile);
        eing->SetEinheitDefault(SimUnitToReglerUnit(simUnit.m_Wert), WertRangeDefault);
    }
    else if (art == 1 && zeile >= 0 && std::size_t(zeile) < WXSIZEOF(kZweiZustaende))
        eing->SetEinheitDefault(Einheit(kZweiZustaende[zeile].eh), WertRangeDefault);
    TransferDataToWindow();
    eing->m_Geaendert = true;
}

void EditingPanel::OnRasChoice(wxCommandEvent& event)
{
    KestrelSimBenEing* eing = GetEing(event.GetId());
    if (!eing || event.GetSelection() == wxNOT_FOUND)
        return;
    const KestrelSimRASModus modus(event.GetSelection());
    eing->m_RasModus.SetWert(modus.m_Wert);
    TransferDataToWindow();
    eing->m_Geaendert = true;
}

void EditingPanel::Step(int index, int32_t delta, bool scaled)
{
    KestrelSimBenEing* eing = GetEing(index);
    if (!eing)
        return;
    wxTextCtrl* text = m_texts[std::size_t(index)];
    wxCHECK_RET(text, "a step on a row without a text field");
    Wert& wert = eing->m_Wert;
    if (!wert.SetWertFromString(text->GetValue()))
        return;

    int64_t d = delta;
    if (scaled)
        d = int64_t(double(delta) * EinheitZehnerPotenz(wert.m_Eh.GetKommastellen())); // cut toward zero
    // A step that would leave 32 bits is refused, as one past the range is.
    const int64_t summe = int64_t(wert.m_Wert) + d;
    if (summe < INT32_MIN || summe > INT32_MAX || !wert.ImBereich(int32_t(summe)))
        return;
    wert.SetWert(int32_t(summe));
    // The step has taken the typed text, so the field may show the result.
    eing->m_InBearbeitung = false;
    TransferDataToWindow();
    eing->m_Geaendert = true;
    text->SelectAll();
}

void EditingPanel::CommitText(int index)
{
    KestrelSimBenEing* eing = GetEing(index);
    if (!eing)
        return;
    wxTextCtrl* text = m_texts[std::size_t(index)];
    wxCHECK_RET(text, "a commit on a row without a text field");
    // Taken or not, the simulator gets the value again.
    eing->m_Wert.SetWertFromString(text->GetValue());
    eing->m_Geaendert = true;
    // The refresh comes after the flag is cleared so the field shows what the
    // value now is: the typed value, or the old one if the text was refused.
    eing->m_InBearbeitung = false;
    TransferDataToWindow();
}
