// The editing panel against the bare toolkit: refreshing a shown page whose
// values all changed, and building a page.
#include <memory>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "benchsupport.h"
#include "components/vespinbutton.h"
#include "mainframe/editingpanel.h"
#include "simulation/simgroup.h"

namespace bench
{
namespace
{
// Every fourth row a two-state value, the others numbers in degrees with a
// choosable unit: the mix of a typical list.
bool IsToggleRow(int i)
{
    // Rows 3, 7, 11 and so on: of 8 rows, two are toggle rows.
    return i % 4 == 3;
}

// All rows go into one list; toggle rows get kind 1 and value 0, the others kind 2 and value 100
// plus their index, so row 5 starts at 105.
void FillGroup(SimGroup& group, int items)
{
    group.m_name = "Werte";
    group.m_lists.push_back(std::make_unique<SimGroup::Liste>());
    for (int i = 0; i < items; ++i)
    {
        auto eing = std::make_unique<KestrelSimBenEing>();
        eing->m_Art = IsToggleRow(i) ? 1 : 2;
        eing->m_Name = wxString::Format("Wert %d", i + 1);
        eing->SetEinheitDefault(Einheit(IsToggleRow(i) ? 43 : 1), WertRangeDefault);
        eing->m_Wert.SetWert(IsToggleRow(i) ? 0 : 100 + i);
        group.m_lists[0]->push_back(std::move(eing));
    }
}

// A shown frame to hold the pages.
class Stage
{
public:
    // A fixed size and position, and a wait until the frame is really on screen, so pages are laid
    // out at a real size before anything is timed.
    Stage()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(900, 1000));
        m_frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        m_frame->Show();
        PumpUntil([this] { return m_frame->IsShownOnScreen(); }, 5000);
    }
    ~Stage()
    {
        m_frame->Destroy();
        wxTheApp->Yield(true);
    }
    // Five yields after the layout let the size and paint events it causes run before the next
    // step.
    void Settle()
    {
        m_frame->Layout();
        for (int i = 0; i < 5; ++i)
            wxTheApp->Yield(true);
    }
    wxFrame* m_frame;
};

// Null for a null item, a sizer or spacer item, or a window of another type.
template <class T> T* WindowOf(wxSizerItem* item)
{
    return item && item->IsWindow() ? dynamic_cast<T*>(item->GetWindow()) : nullptr;
}

// The editor controls of the page's rows, read from its grid.
struct RowControls
{
    wxToggleButton* toggle = nullptr;
    wxTextCtrl* text = nullptr;
};

// Expects the panel's sizer to be a grid of four cells per row (label, editor, unit, spacer), as
// BuildBarePage lays it out; the editor is cell 1, 5, 9 and so on, so row 2's editor is cell 9.
std::vector<RowControls> ControlsOf(wxWindow* panel)
{
    std::vector<RowControls> rows;
    wxSizer* grid = panel->GetSizer();
    for (size_t cell = 1; cell < grid->GetItemCount(); cell += 4)
    {
        RowControls row;
        wxSizerItem* editor = grid->GetItem(cell);
        row.toggle = WindowOf<wxToggleButton>(editor);
        // A number row's editor is a box sizer whose first item is the text field; a toggle row's
        // editor is the window itself.
        if (editor->IsSizer())
            row.text = WindowOf<wxTextCtrl>(editor->GetSizer()->GetItem(size_t(0)));
        rows.push_back(row);
    }
    return rows;
}

void Transfer(benchmark::State& state)
{
    const int items = int(state.range(0));
    Stage stage;
    SimGroup group;
    FillGroup(group, items);
    auto* panel = new EditingPanel(&group, 0, stage.m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL, "panel");
    stage.m_frame->GetSizer()->Add(panel, 1, wxEXPAND);
    panel->TransferDataToWindow();
    stage.Settle();

    SimGroup::Liste& list = *group.m_lists[0];
    const std::vector<RowControls> rows = ControlsOf(panel);
    // Two states of every value, and what each row shows in them.
    std::vector<int32_t> a(items), b(items);
    std::vector<wxString> textA(items), textB(items);
    for (int i = 0; i < items; ++i)
    {
        Wert& w = list[i]->m_Wert;
        a[i] = IsToggleRow(i) ? 1 : 200 + i;
        b[i] = IsToggleRow(i) ? 0 : 300 + i;
        w.SetWert(a[i]);
        textA[i] = IsToggleRow(i) ? WertAusEin::GetText(a[i]) : w.GetTextZahl();
        w.SetWert(b[i]);
        textB[i] = IsToggleRow(i) ? WertAusEin::GetText(b[i]) : w.GetTextZahl();
    }
    auto setValues = [&](const std::vector<int32_t>& v)
    {
        for (int i = 0; i < items; ++i)
            list[i]->m_Wert.SetWert(v[i]);
    };
    // Writes the same texts straight into the controls; ChangeValue does not send a text-changed
    // event. A toggle is pressed in state A, where its value is 1.
    auto bare = [&](const std::vector<wxString>& texts, bool pressed)
    {
        for (int i = 0; i < items; ++i)
        {
            if (rows[i].toggle)
            {
                rows[i].toggle->SetLabel(texts[i]);
                rows[i].toggle->SetValue(pressed);
            }
            else if (rows[i].text)
                rows[i].text->ChangeValue(texts[i]);
        }
    };
    // The controls show B before the first pass.
    setValues(b);
    panel->TransferDataToWindow();

    // Each pass starts from the controls showing B, changes every one to A and
    // goes back to B untimed, so both sides really change every control.
    std::vector<double> kalvano;
    std::vector<double> limit;
    for (auto _ : state)
    {
        // Setting the values is left out of the timed span; only the transfer is measured.
        setValues(a);
        const auto t0 = Clock::now();
        panel->TransferDataToWindow();
        const auto t1 = Clock::now();
        setValues(b);
        panel->TransferDataToWindow();

        // The same change done by hand to the same controls, A timed and B untimed, as on the
        // panel's side.
        const auto t2 = Clock::now();
        bare(textA, true);
        const auto t3 = Clock::now();
        bare(textB, false);

        kalvano.push_back(Micros(t1 - t0));
        limit.push_back(Micros(t3 - t2));
        // The iteration time is the panel's transfer alone.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    ReportRatio(state, kalvano, limit);
    panel->Destroy();
}

} // namespace

// The controls a page of these rows has, created without the page's logic.
wxPanel* BuildBarePage(wxWindow* parent, int items, bool toggles)
{
    // Each row adds four cells in this order: label, editor, unit box, spacer, so ControlsOf can
    // read the editors back by position.
    auto* panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    auto* grid = new wxFlexGridSizer(0, 4, 1, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    for (int i = 0; i < items; ++i)
    {
        grid->Add(new wxStaticText(panel, wxID_ANY, wxString::Format("%d: Wert %d", i + 1, i + 1)), 0,
                  wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
        // Toggle buttons only when `toggles` is set; otherwise even the two-state rows get a text
        // field and spin button.
        if (toggles && IsToggleRow(i))
            grid->Add(new wxToggleButton(panel, i, "Aus"), 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 1);
        else
        {
            auto* box = new wxBoxSizer(wxHORIZONTAL);
            auto* text = new wxTextCtrl(panel, i, wxString(), wxDefaultPosition, wxSize(32, -1), wxTE_PROCESS_ENTER);
            box->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 1);
            // The spin button is made as tall as the text field beside it.
            box->Add(new VeSpinButton(panel, i, wxDefaultPosition, wxSize(-1, text->GetSize().y)), 0,
                     wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL, 5);
            grid->Add(box, 1, wxEXPAND, 5);
        }
        // Fixed units: a text and no mode choice.
        auto* unit = new wxBoxSizer(wxHORIZONTAL);
        unit->Add(new wxStaticText(panel, wxID_ANY, wxString()), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 5);
        unit->Add(0, 0, 1, wxEXPAND, 0);
        grid->Add(unit, 1, wxEXPAND, 5);
        grid->Add(0, 0, 1, wxEXPAND, 0);
    }
    panel->SetSizer(grid);
    panel->Layout();
    // The panel takes the grid's size, as a page built to fit its rows.
    grid->Fit(panel);
    return panel;
}

namespace
{
// Only construction is timed on either side; each page is deleted outside the timed span before
// the other is built.
void Build(benchmark::State& state)
{
    const int items = int(state.range(0));
    Stage stage;
    SimGroup group;
    FillGroup(group, items);
    std::vector<double> kalvano;
    std::vector<double> limit;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        auto* panel = new EditingPanel(&group, 0, stage.m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxTAB_TRAVERSAL, "panel");
        const auto t1 = Clock::now();
        // Deleted at once rather than with Destroy, so no pages pile up across iterations.
        delete panel;
        const auto t2 = Clock::now();
        wxPanel* bare = BuildBarePage(stage.m_frame, items);
        const auto t3 = Clock::now();
        delete bare;
        kalvano.push_back(Micros(t1 - t0));
        limit.push_back(Micros(t3 - t2));
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    ReportRatio(state, kalvano, limit);
}
} // namespace

// Lists of more than 64 values run fewer iterations, since each one takes longer.
void RegisterPanel()
{
    for (int items : Sizes())
        benchmark::RegisterBenchmark("transfer", Transfer)
            ->Arg(items)
            ->UseManualTime()
            ->Iterations(Iterations(items > 64 ? 100 : 300))
            ->Unit(benchmark::kMicrosecond);
    for (int items : Sizes())
        benchmark::RegisterBenchmark("build", Build)
            ->Arg(items)
            ->UseManualTime()
            ->Iterations(Iterations(items > 64 ? 10 : 30))
            ->Unit(benchmark::kMillisecond);
}
} // namespace bench
