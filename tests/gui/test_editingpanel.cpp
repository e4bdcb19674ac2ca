/*
 * Checks the rows EditingPanel builds for a SimGroup list, how its controls write back into the
 * KestrelSimBenEing values, and how refreshes treat a field being typed into. The fixture adds
 * values to a group list, builds the panel in a shown frame, and reads each row back from the
 * panel's sizer, where every row takes four cells. Actions reach the panel in two ways: synthetic
 * events sent straight to a control (choices, wheel, spin), or keys and clicks through
 * wxUIActionSimulator, which needs focus and a running event loop. After each action the tests
 * check m_Wert, m_Geaendert (set when the panel changed a value) and m_InBearbeitung (set while
 * text is being typed).
 */
#include <climits>
#include <memory>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>
#include <wx/valnum.h>
#include <wx/utils.h>
#include <wx/valtext.h>

#include "components/vespinbutton.h"
#include "mainframe/editingpanel.h"
#include "simulation/simgroup.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace
{
// The controls of one shown row, read from the panel's grid (four cells a row).
struct Row
{
    // First cell: the name, numbered for counted values.
    wxStaticText* label = nullptr;
    // Second cell, probed for each kind: a toggle for two-state values or a choice for model
    // values; As leaves the others null.
    wxToggleButton* toggle = nullptr;
    wxChoice* model = nullptr;
    // Set only when the second cell is a nested sizer; the text field is its first item.
    wxTextCtrl* text = nullptr;
    // Second item of that sizer; null for values shown without up/down buttons.
    VeSpinButton* spin = nullptr;
    // Third cell is a sizer whose first item is the fixed unit's text; a second item, when
    // present, is the unit choice.
    wxStaticText* unitText = nullptr;
    wxChoice* unitChoice = nullptr;
    // Fourth cell; null when it holds no choice, as for a fixed unit without room sensor.
    wxChoice* ras = nullptr;
};

// Centre in the window's own coordinates; callers add the window's position or convert to screen
// coordinates.
wxPoint Mitte(const wxWindow* w)
{
    return wxPoint(w->GetSize().x / 2, w->GetSize().y / 2);
}

// Null for a missing item, a sizer or spacer, or a window of another type, so GetRow can probe one
// cell for several control kinds.
template <class T> T* As(wxSizerItem* item)
{
    return item && item->IsWindow() ? dynamic_cast<T*>(item->GetWindow()) : nullptr;
}

// Each test owns one group with at least one list and a 900x700 frame; loop tests rebuild the
// panel per case and set m_panel to null after destroying it, so TearDown does not destroy it
// twice.
class EditingPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Einheit::InitTexte();
        KestrelSimChoices::Init();
        // The name appears in the single line an unused group shows.
        m_group.m_name = "Eingaenge";
        // List 0 exists from the start; Add creates higher lists on demand.
        m_group.m_lists.push_back(std::make_unique<SimGroup::Liste>());
        m_frame = new wxFrame(nullptr, wxID_ANY, "panel", wxPoint(0, 0), wxSize(900, 700));
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }

    void TearDown() override
    {
        // Null after a loop test has destroyed its own panel.
        if (m_panel)
            m_panel->Destroy();
        m_frame->Destroy();
    }

    // A value in use of list `list`, unit and value set as the session would.
    KestrelSimBenEing& Add(int32_t art, const char* name, int32_t eh = 1, int32_t wert = 0, size_t list = 0)
    {
        // Lists below `list` are created empty, so list 1 can be filled while list 0 keeps what it
        // has.
        while (m_group.m_lists.size() <= list)
            m_group.m_lists.push_back(std::make_unique<SimGroup::Liste>());
        auto eing = std::make_unique<KestrelSimBenEing>();
        eing->m_Art = art;
        eing->m_Name = name;
        // Unit before value, so the raw number is read under that unit: 215 under unit 1 shows as
        // 21.5.
        eing->SetEinheitDefault(Einheit(eh), WertRangeDefault);
        eing->m_Wert.SetWert(wert);
        m_group.m_lists[list]->push_back(std::move(eing));
        // Refers into the group's own storage; tests change flags and values through it after
        // Build.
        return *m_group.m_lists[list]->back();
    }

    // Built and filled as the node tree does, in a shown frame.
    EditingPanel* Build(int listIndex = 0)
    {
        // Bound to list listIndex only; other lists of the group are not shown.
        m_panel = new EditingPanel(&m_group, listIndex, m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL, "panel");
        // Filled before it is shown; later TransferDataToWindow calls stand in for the session's
        // refreshes.
        m_panel->TransferDataToWindow();
        m_frame->GetSizer()->Add(m_panel, 1, wxEXPAND | wxALL, 5);
        m_frame->Show();
        m_frame->Layout();
        // Screen coordinates and simulated input only work once the panel is on the screen.
        EXPECT_TRUE(PumpUntil([&] { return m_panel->IsShownOnScreen(); }, 5s));
        return m_panel;
    }

    // 20 items give 5 rows; the single line of an unused group gives 0.
    size_t RowCount() const { return m_panel->GetSizer()->GetItemCount() / 4; }

    Row GetRow(size_t r) const
    {
        wxSizer* grid = m_panel->GetSizer();
        Row row;
        // Row r takes items 4r to 4r+3: label, editor, unit, mode choice.
        row.label = As<wxStaticText>(grid->GetItem(4 * r));
        wxSizerItem* editor = grid->GetItem(4 * r + 1);
        row.toggle = As<wxToggleButton>(editor);
        row.model = As<wxChoice>(editor);
        if (editor && editor->IsSizer())
        {
            wxSizer* felder = editor->GetSizer();
            row.text = As<wxTextCtrl>(felder->GetItem(size_t(0)));
            if (felder->GetItemCount() > 1)
                row.spin = As<VeSpinButton>(felder->GetItem(1));
        }
        // Dereferenced without a check, so every shown row is expected to have a unit sizer here.
        wxSizer* unit = grid->GetItem(4 * r + 2)->GetSizer();
        row.unitText = As<wxStaticText>(unit->GetItem(size_t(0)));
        if (unit->GetItemCount() > 1)
            row.unitChoice = As<wxChoice>(unit->GetItem(1));
        row.ras = As<wxChoice>(grid->GetItem(4 * r + 3));
        return row;
    }

    // A user's choice: select the row and send the event the toolkit sends.
    static void Choose(wxChoice* choice, int sel)
    {
        // SetSelection sends no event, so the event is built with the id, object and int the
        // toolkit would use and the panel's handler treats it as the user's choice.
        choice->SetSelection(sel);
        wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
        ev.SetEventObject(choice);
        ev.SetInt(sel);
        choice->ProcessWindowEvent(ev);
    }

    // A wheel turn as GTK delivers it: to the panel, at the pointer's place.
    // (Other toolkits deliver it to the field itself: `toField`.)
    bool Wheel(wxTextCtrl* text, int rotation, bool ctrl = false, bool toField = false)
    {
        // On GTK the panel receives the wheel and must find the field under the position itself;
        // toField delivers it to the field as other toolkits do.
        wxWindow* ziel = toField ? static_cast<wxWindow*>(text) : m_panel;
        wxMouseEvent ev(wxEVT_MOUSEWHEEL);
        ev.SetId(ziel->GetId());
        ev.SetEventObject(ziel);
        // Field centre in panel coordinates: its position within the panel plus half its size.
        const wxPoint mitte = text->GetRect().GetPosition() + Mitte(text);
        ev.SetPosition(toField ? Mitte(text) : mitte);
        ev.m_wheelRotation = rotation;
        // One notch: a rotation of 120 against a delta of 120; the rotation's sign is the
        // direction.
        ev.m_wheelDelta = 120;
        ev.m_linesPerAction = 3;
        ev.m_controlDown = ctrl;
        ziel->ProcessWindowEvent(ev);
        // True when a handler consumed the event instead of calling Skip.
        return !ev.GetSkipped();
    }

    static void Spin(VeSpinButton* spin, bool up)
    {
        // Sent to the spin button itself, as a click on its upper or lower half produces.
        wxSpinEvent ev(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spin->GetId());
        ev.SetEventObject(spin);
        spin->ProcessWindowEvent(ev);
    }

    // Real keys into a field: focus first, the simulator does not give it.
    bool Focus(wxWindow* w)
    {
        w->SetFocus();
        // Focus arrives through the event loop; typing before it would go elsewhere.
        return PumpUntil([&] { return wxWindow::FindFocus() == w; }, 5s);
    }

    static void Pump()
    {
        PumpUntil([] { return false; }, 50ms);
    }

    SimGroup m_group;
    wxFrame* m_frame = nullptr;
    EditingPanel* m_panel = nullptr;
};
} // namespace

// One row per kind: art 1 a toggle, art 2 with Selector -1 a model choice, art 2 a number field,
// art 5 a disabled number field.
TEST_F(EditingPanelTest, EachKindGetsItsRow)
{
    Add(1, "Pumpe", 44, 1);
    KestrelSimBenEing& modell = Add(2, "Modell", 0, 1);
    // A model value: a choice whose selection is the value, and a label without a number.
    modell.m_Selector = -1;
    Add(2, "Vorlauf", 1, 215);
    KestrelSimBenEing& zaehler = Add(2, "Zaehler", 17, 42);
    // m_OhneSpin keeps the text field but drops the up/down buttons.
    zaehler.m_OhneSpin = true;
    Add(5, "Aussen", 1, -35);
    Build();
    ASSERT_EQ(RowCount(), 5u);

    const Row toggle = GetRow(0);
    ASSERT_TRUE(toggle.toggle);
    // Numbers skip the model value: Pumpe 1, Vorlauf 2, Zaehler 3, Aussen 4.
    EXPECT_EQ(toggle.label->GetLabelText(), "1: Pumpe");
    EXPECT_EQ(toggle.toggle->GetLabelText(), WertNeinJa::GetText(1));
    EXPECT_TRUE(toggle.toggle->GetValue());
    EXPECT_TRUE(toggle.toggle->IsEnabled());
    EXPECT_FALSE(toggle.ras) << "a fixed unit without room sensor has no mode choice";

    const Row model = GetRow(1);
    ASSERT_TRUE(model.model);
    EXPECT_EQ(model.label->GetLabelText(), "Modell");
    EXPECT_EQ(model.model->GetCount(), 3u);
    EXPECT_EQ(model.model->GetSelection(), 1);

    const Row vorlauf = GetRow(2);
    ASSERT_TRUE(vorlauf.text);
    EXPECT_EQ(vorlauf.label->GetLabelText(), "2: Vorlauf") << "the model value before it has no number";
    // Compared with Wert's own formatting, so the expectation does not fix the decimal sign.
    EXPECT_EQ(vorlauf.text->GetValue(), Wert(215, Einheit(1)).GetTextZahl());
    EXPECT_TRUE(vorlauf.text->IsEnabled());
    ASSERT_TRUE(vorlauf.spin);
    EXPECT_TRUE(vorlauf.spin->IsEnabled());
    EXPECT_EQ(vorlauf.unitText->GetLabelText(), Einheit(1).GetTextEh());
    EXPECT_TRUE(vorlauf.unitText->IsShown());
    EXPECT_TRUE(dynamic_cast<wxFloatingPointValidator<double>*>(vorlauf.text->GetValidator()));

    const Row zaehlerRow = GetRow(3);
    ASSERT_TRUE(zaehlerRow.text);
    EXPECT_EQ(zaehlerRow.text->GetValue(), "42");
    EXPECT_FALSE(zaehlerRow.spin) << "impulse counts have no up/down buttons";

    const Row aussen = GetRow(4);
    ASSERT_TRUE(aussen.text && aussen.spin);
    EXPECT_EQ(aussen.label->GetLabelText(), "4: Aussen");
    EXPECT_EQ(aussen.text->GetValue(), Wert(-35, Einheit(1)).GetTextZahl());
    EXPECT_FALSE(aussen.text->IsEnabled()) << "read-only";
    EXPECT_FALSE(aussen.spin->IsEnabled()) << "read-only";
}

// Each case builds one field and checks it is wide enough for the widest text its range can show
// (ganz) and, where given, narrower than a longer one. -3276.8 is -32768 with one decimal;
// -214748364.8 is INT_MIN with one decimal, so a full 32-bit range is sized as 16 bits. -546:08 is
// -32768 minutes: 546 hours, 8 minutes.
TEST_F(EditingPanelTest, FieldsAreAsWideAsTheirValuesCanShow)
{
    struct Case
    {
        const char* why;
        int32_t eh;
        WertRange range;
        const char* ganz;    // shown whole
        const char* zuBreit; // more than the field is sized for
    } const cases[] = {
        {"a 32-bit range is the storage type's: sized as 16 bits", 1, WertRangeS32, "-3276.8", "-214748364.8"},
        {"a range of its own is shown whole", 17, {0, 20000000}, "20000000", nullptr},
        {"clock time", Einheit::Uhr, WertRangeUhr, "24:00", "-3276.8"},
        {"any date, whatever its range", Einheit::Datum, WertRangeS32, "28.12.2026", "-214748364.8"},
        {"duration in minutes, as hh:mm", 5, WertRangeS32, "-546:08", "-35791394:08"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        // Only the case's value is in the list, so row 0 is that value.
        m_group.m_lists[0]->clear();
        // The case's range replaces the default one Add set.
        Add(2, "W", c.eh).SetEinheit(Einheit(c.eh), c.range);
        Build();
        wxTextCtrl* text = GetRow(0).text;
        ASSERT_TRUE(text);
        EXPECT_GE(text->GetSize().x, text->GetSizeFromText(c.ganz).x);
        if (c.zuBreit)
        {
            EXPECT_LT(text->GetSize().x, text->GetSizeFromText(c.zuBreit).x);
        }
        // Destroyed and nulled so the next Build starts fresh and TearDown skips it.
        m_panel->Destroy();
        m_panel = nullptr;
    }

    // One width for the page: the widest field's.
    m_group.m_lists[0]->clear();
    // 570 shown as hh:mm is 09:30 (9 × 60 + 30).
    Add(4, "Uhr", Einheit::Uhr, 570);
    Add(4, "Datum", Einheit::Datum, 15 + 3 * 256 + 2026 * 65536);
    Build();
    // Every field of a page gets the widest field's width, here the date's.
    EXPECT_EQ(GetRow(0).text->GetSize().x, GetRow(1).text->GetSize().x);
    EXPECT_GE(GetRow(0).text->GetSize().x, GetRow(0).text->GetSizeFromText("28.12.2026").x);
}

// Typ is a model value and gets no number; the unused "frei" gets no row yet still counts, so B is
// numbered 3.
TEST_F(EditingPanelTest, LabelsCountUnusedValuesButNotModelValues)
{
    Add(2, "Typ", 0, 0).m_Selector = -1;
    Add(2, "A", 1);
    Add(0, "frei");
    Add(1, "B", 43);
    Build();
    ASSERT_EQ(RowCount(), 3u);
    EXPECT_EQ(GetRow(0).label->GetLabelText(), "Typ");
    EXPECT_EQ(GetRow(1).label->GetLabelText(), "1: A");
    EXPECT_EQ(GetRow(2).label->GetLabelText(), "3: B");
}

// GetLabelText drops mnemonic markers, so the ampersand only comes back if the panel escapes it.
TEST_F(EditingPanelTest, NamesAreShownAsTheyAre)
{
    Add(2, "Heizen & Kuehlen", 1);
    Build();
    EXPECT_EQ(GetRow(0).label->GetLabelText(), "1: Heizen & Kuehlen");
}

// When every value is unused (art 0), the panel has a single child: the translated word and the
// group name, centred horizontally.
TEST_F(EditingPanelTest, UnusedGroupShowsOneCentredLine)
{
    Add(0, "x");
    Add(0, "y");
    Build();
    ASSERT_EQ(m_panel->GetChildren().size(), 1u);
    auto* text = dynamic_cast<wxStaticText*>(m_panel->GetChildren().front());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetLabelText(), wxString(_("unbenutzt")) + ": Eingaenge");
    wxSizerItem* item = m_panel->GetSizer()->GetItem(text);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->GetFlag() & wxALIGN_CENTER_HORIZONTAL);
}

TEST_F(EditingPanelTest, NamedListsShowTheirOwnList)
{
    // The first list unused does not make a group with named lists unused.
    m_group.m_listNames.Add("Eins");
    m_group.m_listNames.Add("Zwei");
    Add(0, "leer", 1, 0, 0);
    Add(2, "Zweite", 1, 7, 1);
    // Only list 1 is shown, although list 0 holds nothing but an unused value.
    Build(1);
    ASSERT_EQ(RowCount(), 1u);
    EXPECT_EQ(GetRow(0).label->GetLabelText(), "1: Zweite");
}

// Run with the group hiding and showing unavailable values: the toggle and field are blank when
// hidden and keep their value when shown, are disabled either way, and the unit text stays.
TEST_F(EditingPanelTest, UnavailableValuesAreBlankAndDisabled)
{
    for (bool zeigen : {false, true})
    {
        SCOPED_TRACE(zeigen ? "group shows unavailable values" : "group hides unavailable values");
        m_group.m_lists[0]->clear();
        m_group.m_showUnavailable = zeigen;
        Add(1, "T", 43, 1).m_NichtVerfuegbar = true;
        KestrelSimBenEing& nEing = Add(2, "N", 1, 215);
        Build();
        // Marked as being typed into, so the refresh has to override an edit in progress.
        nEing.m_InBearbeitung = true;
        nEing.m_NichtVerfuegbar = true;
        m_panel->TransferDataToWindow();
        const Row t = GetRow(0), n = GetRow(1);
        EXPECT_EQ(t.toggle->GetLabelText(), zeigen ? WertAusEin::GetText(1) : wxString());
        EXPECT_EQ(t.toggle->GetValue(), zeigen);
        EXPECT_FALSE(t.toggle->IsEnabled());
        EXPECT_EQ(n.text->GetValue(), zeigen ? Wert(215, Einheit(1)).GetTextZahl() : wxString());
        EXPECT_FALSE(n.text->IsEnabled());
        EXPECT_FALSE(n.spin->IsEnabled());
        EXPECT_EQ(n.unitText->GetLabelText(), Einheit(1).GetTextEh());

        // Available again: the controls come back, also in a field that was
        // being typed into when its value went away.
        (*m_group.m_lists[0])[1]->m_NichtVerfuegbar = false;
        // The value returns in the text and the controls are enabled, although m_InBearbeitung was
        // set before it went away.
        m_panel->TransferDataToWindow();
        EXPECT_EQ(n.text->GetValue(), Wert(215, Einheit(1)).GetTextZahl());
        EXPECT_TRUE(n.text->IsEnabled());
        EXPECT_TRUE(n.spin->IsEnabled());
        m_panel->Destroy();
        m_panel = nullptr;
    }
}

TEST_F(EditingPanelTest, ToggleClickFlipsTheValue)
{
    KestrelSimBenEing& eing = Add(1, "Pumpe", 44, 1);
    Build();
    wxToggleButton* toggle = GetRow(0).toggle;
    ASSERT_TRUE(toggle);

    wxUIActionSimulator sim;
    sim.MouseMove(toggle->ClientToScreen(wxPoint(toggle->GetSize().x / 2, toggle->GetSize().y / 2)));
    sim.MouseClick();
    // The click is delivered through the event loop; m_Geaendert marks that the handler ran.
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Geaendert; }, 5s));
    EXPECT_EQ(eing.m_Wert.m_Wert, 0);
    EXPECT_FALSE(toggle->GetValue());
    EXPECT_EQ(toggle->GetLabelText(), WertNeinJa::GetText(0));
}

TEST_F(EditingPanelTest, ModelChoiceSetsTheValue)
{
    KestrelSimBenEing& eing = Add(2, "Modell", 0, 0);
    eing.m_Selector = -1;
    Build();
    wxChoice* model = GetRow(0).model;
    // Selection 2 becomes value 2.
    Choose(model, 2);
    EXPECT_EQ(eing.m_Wert.m_Wert, 2);
    EXPECT_TRUE(eing.m_Geaendert);

    // A value beyond the list selects nothing rather than asserting.
    eing.m_Wert.SetWert(7);
    // Value 7 has no entry among the choice's three, so nothing is selected.
    m_panel->TransferDataToWindow();
    EXPECT_EQ(model->GetSelection(), wxNOT_FOUND);
}

// m_EhFest false gives a unit choice; unit 46 sits at index 5 of its 50 entries, and the mode
// choice shows m_RasModus and writes a choice back.
TEST_F(EditingPanelTest, RoomSensorShowsUnitAndMode)
{
    KestrelSimBenEing& eing = Add(2, "Raum", 46, 215);
    eing.m_EhFest = false;
    eing.m_RasModus.SetWert(2);
    Build();
    const Row row = GetRow(0);
    ASSERT_TRUE(row.unitChoice && row.ras);
    EXPECT_EQ(row.unitChoice->GetCount(), 50u);
    EXPECT_EQ(row.unitChoice->GetSelection(), 5);
    EXPECT_TRUE(row.unitChoice->IsShown());
    EXPECT_FALSE(row.unitText->IsShown());
    EXPECT_TRUE(row.ras->IsShown());
    EXPECT_EQ(row.ras->GetSelection(), 2);

    Choose(row.ras, 3);
    EXPECT_EQ(eing.m_RasModus.m_Wert, 3);
    EXPECT_TRUE(eing.m_Geaendert);
}

TEST_F(EditingPanelTest, UnitChoiceOfANumberMapsSimulatorUnits)
{
    KestrelSimBenEing& eing = Add(2, "Zeit", Einheit::Uhr, 570);
    eing.m_EhFest = false;
    Build();
    const Row row = GetRow(0);
    ASSERT_TRUE(row.unitChoice && row.ras && row.text);
    // Index and unit number differ: index 47 is the clock unit, index 4 unit 1, so the panel maps
    // between them.
    EXPECT_EQ(row.unitChoice->GetSelection(), 47) << "[Uhrzeit]";
    EXPECT_FALSE(row.ras->IsShown());
    EXPECT_EQ(row.text->GetValue(), "09:30");

    Choose(row.unitChoice, 4); // [°C]
    EXPECT_EQ(eing.m_Wert.m_Eh.GetNr(), 1);
    EXPECT_TRUE(eing.m_Geaendert);
    // The validator is replaced when the unit changes, not only when the row is built.
    EXPECT_TRUE(dynamic_cast<wxFloatingPointValidator<double>*>(row.text->GetValidator()))
        << "the field's validator follows the new unit";

    Choose(row.unitChoice, 5); // [°C (RAS)]
    EXPECT_TRUE(eing.m_MitRas);
    EXPECT_TRUE(row.ras->IsShown());
    // A width above zero shows the page was laid out again when the choice became visible.
    EXPECT_GT(row.ras->GetSize().x, 0) << "laid out when it appeared";

    Choose(row.unitChoice, 47);
    EXPECT_EQ(eing.m_Wert.m_Eh.GetNr(), Einheit::Uhr);
    auto* v = dynamic_cast<wxTextValidator*>(row.text->GetValidator());
    ASSERT_TRUE(v) << "a clock time needs its character filter, not the number validator";
    // The clock unit's text validator lets only digits and the colon through.
    EXPECT_EQ(v->GetCharIncludes(), "0123456789:");
}

TEST_F(EditingPanelTest, UnitChoiceOfATwoStateValue)
{
    KestrelSimBenEing& eing = Add(1, "Ventil", 44, 1);
    eing.m_EhFest = false;
    Build();
    const Row row = GetRow(0);
    ASSERT_TRUE(row.unitChoice && row.toggle);
    // A two-state value's unit choice has three entries; unit 44 is at index 1.
    EXPECT_EQ(row.unitChoice->GetCount(), 3u);
    EXPECT_EQ(row.unitChoice->GetSelection(), 1);

    Choose(row.unitChoice, 2);
    EXPECT_EQ(eing.m_Wert.m_Eh.GetNr(), 78);
    EXPECT_EQ(row.toggle->GetLabelText(), WertGeschlOffen::GetText(1));
    EXPECT_TRUE(eing.m_Geaendert);
    // The new label may be longer; the button must grow to its best size.
    EXPECT_GE(row.toggle->GetSize().x, row.toggle->GetBestSize().x) << "the longer label is not cut";
}

// Typing sets m_InBearbeitung and refreshes leave the text alone; Enter commits 23.5 as 235,
// clears the flag and selects all four characters; afterwards refreshes show the simulator's
// values again, 300 as "30.0".
TEST_F(EditingPanelTest, TypedTextSurvivesRefreshesAndEnterCommitsIt)
{
    KestrelSimBenEing& eing = Add(2, "Vorlauf", 1, 215);
    Build();
    wxTextCtrl* text = GetRow(0).text;
    ASSERT_TRUE(Focus(text));
    text->SelectAll();

    wxUIActionSimulator sim;
    sim.Text("23.5");
    ASSERT_TRUE(PumpUntil([&] { return text->GetValue() == "23.5"; }, 5s)) << text->GetValue();
    EXPECT_TRUE(eing.m_InBearbeitung);

    // The simulator reports a new value while the user types.
    eing.m_Wert.SetWert(300);
    m_panel->TransferDataToWindow();
    EXPECT_EQ(text->GetValue(), "23.5");
    EXPECT_EQ(eing.m_Wert.m_Wert, 300) << "nothing is taken before Enter";

    sim.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !eing.m_InBearbeitung; }, 5s));
    EXPECT_TRUE(eing.m_Geaendert);
    EXPECT_EQ(eing.m_Wert.m_Wert, 235);
    EXPECT_FALSE(eing.m_InBearbeitung);
    EXPECT_EQ(text->GetValue(), "23.5");
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 4) << "Enter selects the whole text";

    // From now on the simulator's values show again.
    eing.m_Wert.SetWert(300);
    m_panel->TransferDataToWindow();
    EXPECT_EQ(text->GetValue(), "30.0");
}

TEST_F(EditingPanelTest, RefusedTextIsReplacedByTheValueOnCommit)
{
    KestrelSimBenEing& eing = Add(2, "Vorlauf", 1, 215);
    Build();
    wxTextCtrl* text = GetRow(0).text;
    ASSERT_TRUE(Focus(text));
    text->SelectAll();
    // Cleared so the commit's own m_Geaendert can be seen.
    eing.m_Geaendert = false;
    wxUIActionSimulator sim;
    sim.Char(WXK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return text->IsEmpty(); }, 5s));
    EXPECT_TRUE(eing.m_InBearbeitung);
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return !eing.m_InBearbeitung; }, 5s));
    EXPECT_TRUE(eing.m_Geaendert);
    // An empty text is refused: the value stays 215, but m_Geaendert is still set and the field
    // shows "21.5" again.
    EXPECT_EQ(eing.m_Wert.m_Wert, 215) << "an empty text is not taken";
    EXPECT_EQ(text->GetValue(), "21.5") << "the field must not keep showing a value the simulator does not have";
}

// Whole numbers (unit 17): "5" plus a typed "7" is "57", committed as 57 when focus moves to B.
TEST_F(EditingPanelTest, FocusLossCommits)
{
    KestrelSimBenEing& eing = Add(2, "A", 17, 5);
    Add(2, "B", 17, 6);
    Build();
    wxTextCtrl* a = GetRow(0).text;
    ASSERT_TRUE(Focus(a));
    a->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    sim.Text("7");
    ASSERT_TRUE(PumpUntil([&] { return a->GetValue() == "57"; }, 5s));
    EXPECT_TRUE(eing.m_InBearbeitung);
    ASSERT_TRUE(Focus(GetRow(1).text));
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Geaendert; }, 5s));
    EXPECT_EQ(eing.m_Wert.m_Wert, 57);
    EXPECT_FALSE(eing.m_InBearbeitung);
}

// Up and down change the last shown digit: 215 becomes 216 ("21.6"), two downs 214. After typing
// "30", Up starts from 300 and commits 301, shown "30.1".
TEST_F(EditingPanelTest, ArrowKeysStepByTheLastDigit)
{
    KestrelSimBenEing& eing = Add(2, "Vorlauf", 1, 215);
    Build();
    wxTextCtrl* text = GetRow(0).text;
    ASSERT_TRUE(Focus(text));
    wxUIActionSimulator sim;
    sim.Char(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert == 216; }, 5s)) << eing.m_Wert.m_Wert;
    EXPECT_TRUE(eing.m_Geaendert);
    EXPECT_EQ(text->GetValue(), "21.6");
    EXPECT_FALSE(eing.m_InBearbeitung) << "an arrow key is no typing";
    sim.Char(WXK_DOWN);
    sim.Char(WXK_DOWN);
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert == 214; }, 5s)) << eing.m_Wert.m_Wert;
    EXPECT_EQ(text->GetValue(), "21.4");

    // A step starts from what was typed, and then shows its result.
    text->SelectAll();
    sim.Text("30");
    ASSERT_TRUE(PumpUntil([&] { return text->GetValue() == "30"; }, 5s));
    sim.Char(WXK_UP);
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert == 301; }, 5s)) << eing.m_Wert.m_Wert;
    EXPECT_EQ(text->GetValue(), "30.1");
    EXPECT_FALSE(eing.m_InBearbeitung);
}

// A wheel notch steps one shown unit: 10 raw for one decimal (215→225), 100 for two (150→250), 1
// for whole numbers; Ctrl makes it ten times that (215→315, 5→15). A spin click steps the last
// digit, 1 raw.
TEST_F(EditingPanelTest, WheelAndSpinStepWithinTheRange)
{
    struct Case
    {
        const char* why;
        int32_t eh;
        int32_t min, max, wert;
        enum
        {
            Rad,
            RadCtrl,
            RadAmFeld,
            SpinAuf,
            SpinAb
        } wie;
        int richtung; // wheel rotation sign
        int32_t erwartet;
    } cases[] = {
        {"wheel: one displayed unit of a 1-decimal value", 1, -1000, 1000, 215, Case::Rad, +1, 225},
        {"wheel with Ctrl: ten displayed units", 1, -1000, 1000, 215, Case::RadCtrl, +1, 315},
        {"wheel down", 1, -1000, 1000, 215, Case::Rad, -1, 205},
        {"wheel delivered to the field itself", 1, -1000, 1000, 215, Case::RadAmFeld, +1, 225},
        {"wheel on 2 decimals", 24, -100000, 100000, 150, Case::Rad, +1, 250},
        {"wheel on whole numbers", 17, 0, 1000, 5, Case::RadCtrl, +1, 15},
        {"spin up: the last digit", 1, -1000, 1000, 215, Case::SpinAuf, 0, 216},
        {"spin down", 1, -1000, 1000, 215, Case::SpinAb, 0, 214},
        {"past the maximum is refused, not clamped", 1, -1000, 1000, 995, Case::Rad, +1, 995},
        {"at the maximum", 1, -1000, 1000, 1000, Case::SpinAuf, 0, 1000},
        {"at the minimum", 1, -1000, 1000, -1000, Case::SpinAb, 0, -1000},
        {"32-bit top", 0, INT_MIN, INT_MAX, INT_MAX, Case::SpinAuf, 0, INT_MAX},
        {"32-bit bottom", 0, INT_MIN, INT_MAX, INT_MIN, Case::SpinAb, 0, INT_MIN},
        {"32-bit top, scaled step", 58, INT_MIN, INT_MAX, INT_MAX - 5, Case::RadCtrl, +1, INT_MAX - 5},
        {"32-bit bottom, scaled step", 58, INT_MIN, INT_MAX, INT_MIN + 5, Case::Rad, -1, INT_MIN + 5},
        {"just inside the top", 0, INT_MIN, INT_MAX, INT_MAX - 1, Case::SpinAuf, 0, INT_MAX},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        m_group.m_lists[0]->clear();
        KestrelSimBenEing& eing = Add(2, "W", c.eh);
        eing.SetEinheit(Einheit(c.eh), WertRange{c.min, c.max});
        eing.m_Wert.SetWert(c.wert);
        Build();
        const Row row = GetRow(0);
        ASSERT_TRUE(row.text && row.spin);
        switch (c.wie)
        {
        case Case::Rad:
            Wheel(row.text, 120 * c.richtung);
            break;
        case Case::RadCtrl:
            Wheel(row.text, 120 * c.richtung, true);
            break;
        case Case::RadAmFeld:
            Wheel(row.text, 120 * c.richtung, false, true);
            break;
        case Case::SpinAuf:
            Spin(row.spin, true);
            break;
        case Case::SpinAb:
            Spin(row.spin, false);
            break;
        }
        EXPECT_EQ(eing.m_Wert.m_Wert, c.erwartet);
        // Set only when the value moved; a refused step leaves it false.
        EXPECT_EQ(eing.m_Geaendert, c.erwartet != c.wert);
        // The field always shows the value's own text after a step.
        EXPECT_EQ(row.text->GetValue(), eing.m_Wert.GetTextZahl());
        m_panel->Destroy();
        m_panel = nullptr;
    }
}

// A wheel over a label is skipped so the scrolled page gets it, and no value changes.
TEST_F(EditingPanelTest, WheelElsewhereScrollsThePage)
{
    KestrelSimBenEing& eing = Add(2, "W", 1, 215);
    Build();
    wxMouseEvent ev(wxEVT_MOUSEWHEEL);
    ev.SetEventObject(m_panel);
    ev.SetPosition(GetRow(0).label->GetRect().GetPosition() + wxPoint(2, 2));
    ev.m_wheelRotation = 120;
    m_panel->ProcessWindowEvent(ev);
    EXPECT_TRUE(ev.GetSkipped()) << "the page area must get it";
    EXPECT_EQ(eing.m_Wert.m_Wert, 215);
}

// Button 4 is one notch up (+10, 215→225) and button 5 one notch down, back to 215.
TEST_F(EditingPanelTest, RealWheelTurnOverAField)
{
    // XTest has no wheel in the toolkit's simulator; xdotool sends buttons 4 and 5.
    wxArrayString ausgabe;
    if (wxExecute("xdotool version", ausgabe, wxEXEC_SYNC | wxEXEC_NODISABLE) != 0)
        GTEST_SKIP() << "xdotool cannot be run here";
    KestrelSimBenEing& eing = Add(2, "W", 1, 215);
    Build();
    wxTextCtrl* text = GetRow(0).text;
    wxUIActionSimulator sim;
    sim.MouseMove(text->ClientToScreen(Mitte(text)));
    // The wheel goes to the window under the pointer, so the pointer must be over the field first.
    ASSERT_TRUE(PumpUntil([&] { return text->GetScreenRect().Contains(wxGetMousePosition()); }, 5s));
    ASSERT_EQ(wxExecute("xdotool click 4", wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert != 215; }, 5s));
    EXPECT_EQ(eing.m_Wert.m_Wert, 225) << "one notch, one displayed unit";
    ASSERT_EQ(wxExecute("xdotool click 5", wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert == 215; }, 5s)) << eing.m_Wert.m_Wert;
}

TEST_F(EditingPanelTest, RealSpinButtonClicksStep)
{
    KestrelSimBenEing& eing = Add(2, "W", 17, 5);
    // Range 0 to 100 is set through m_Wert directly, and the value again after it.
    eing.m_Wert.SetEinheit(Einheit(17), WertRange{0, 100});
    eing.m_Wert.SetWert(5);
    Build();
    VeSpinButton* spin = GetRow(0).spin;
    ASSERT_TRUE(spin);
    // Stacked as on Windows: up above, down below.
    const wxSize size = spin->GetSize();
    wxUIActionSimulator sim;
    // Upper quarter is the up half, lower quarter the down half.
    sim.MouseMove(spin->ClientToScreen(wxPoint(size.x / 2, size.y / 4)));
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert == 6; }, 5s)) << eing.m_Wert.m_Wert;
    sim.MouseMove(spin->ClientToScreen(wxPoint(size.x / 2, size.y * 3 / 4)));
    sim.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return eing.m_Wert.m_Wert == 5; }, 5s)) << eing.m_Wert.m_Wert;
    EXPECT_TRUE(eing.m_Geaendert);
}

// Three refreshes with nothing changed send no text events and cause no paints; a changed value is
// set without a text event and leaves m_InBearbeitung and m_Geaendert false; the unit label does
// not move.
TEST_F(EditingPanelTest, RefreshWithoutChangesTouchesNoText)
{
    Add(1, "T", 43, 1);
    Add(2, "A", 1, 215);
    KestrelSimBenEing& b = Add(2, "B", Einheit::Uhr, 615);
    b.m_EhFest = false;
    Add(2, "C", 46, 200).m_RasModus.SetWert(1);
    Build();

    int textEvents = 0;
    for (wxWindow* child : m_panel->GetChildren())
        if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(child))
            text->Bind(wxEVT_TEXT,
                       [&](wxCommandEvent& ev)
                       {
                           ++textEvents;
                           ev.Skip();
                       });
    const Row a = GetRow(1);
    ASSERT_TRUE(a.text);
    const wxRect vorher = a.unitText->GetRect();

    // Nothing is redrawn either (a redraw of an unchanged field is flicker).
    // Absence can only be watched for a while: until the page has been quiet
    // for 300 ms after showing, and for 300 ms after the refreshes.
    int paints = 0;
    auto letzte = std::chrono::steady_clock::now();
    m_panel->Bind(wxEVT_PAINT,
                  [&](wxPaintEvent& ev)
                  {
                      ++paints;
                      letzte = std::chrono::steady_clock::now();
                      ev.Skip();
                  });
    const auto ruhig = [&] { return std::chrono::steady_clock::now() - letzte > 300ms; };
    // The first show paints; counting starts only after 300 ms without a paint.
    ASSERT_TRUE(PumpUntil(ruhig, 10s));
    paints = 0;
    for (int i = 0; i < 3; ++i)
        m_panel->TransferDataToWindow();
    // Any paint the refreshes caused would arrive within these 300 ms.
    PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(paints, 0);

    // A changed value is set without a text event too.
    (*m_group.m_lists[0])[1]->m_Wert.SetWert(300);
    m_panel->TransferDataToWindow();
    EXPECT_EQ(a.text->GetValue(), "30.0");
    // No text event means nothing can take the refresh for typing, as the flag checks below
    // confirm.
    EXPECT_EQ(textEvents, 0);
    for (const auto& eing : *m_group.m_lists[0])
        EXPECT_FALSE(eing->m_InBearbeitung || eing->m_Geaendert) << eing->m_Name;
    EXPECT_EQ(a.unitText->GetRect(), vorher) << "nothing moved";
}

TEST_F(EditingPanelTest, AnIdBeyondTheListIsReportedAndIgnored)
{
    KestrelSimBenEing& eing = Add(1, "T", 43, 0);
    Build();
    wxToggleButton* toggle = GetRow(0).toggle;
    wxCommandEvent ev(wxEVT_TOGGLEBUTTON, 99);
    ev.SetEventObject(toggle);
    toggle->ProcessWindowEvent(ev);
    // Id 99 is beyond the list: one assertion is reported and the value and m_Geaendert stay as
    // they were.
    EXPECT_EQ(TakeAssertions().size(), 1u);
    EXPECT_EQ(eing.m_Wert.m_Wert, 0);
    EXPECT_FALSE(eing.m_Geaendert);
}

TEST_F(EditingPanelTest, AKindChangedByTheSimulatorKeepsTheRow)
{
    // The exchange turns a number into a two-state value when the simulator
    // reports a digital unit; the row keeps its text field.
    KestrelSimBenEing& eing = Add(2, "X", 1, 5);
    Build();
    eing.m_Art = 1;
    eing.SetEinheitDefault(Einheit(43), WertRangeDefault);
    m_panel->TransferDataToWindow();
    const Row row = GetRow(0);
    // The row built for a number keeps its text field after the kind became 1, and shows "1".
    ASSERT_TRUE(row.text);
    EXPECT_EQ(row.text->GetValue(), "1");
}
