// Editing pages in the main window at its first-start size, in every language
// the program offers: each kind of row alone, and all of them on one page.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/translation.h>

#include "config/programconfig.h"
#include "kalvano.h"
#include "mainframe/editingpanel.h"
#include "mainframe/mymainframe.h"
#include "simulation/datasimulation.h"
#include "simulation/einheit.h"
#include "simulation/simgroup.h"
#include "testsupport.h"

using namespace std::chrono_literals;

namespace
{
const char* const kSprachen[] = {"de", "en", "fr", "it", "es", "pt", "da", "nl", "cs", "hu", "ro", "sv", "pl"};

// The program's catalogues and text tables in one language for the scope;
// untranslated again afterwards, as the other tests expect them.
class Sprache
{
public:
    explicit Sprache(wxLanguage language)
    {
        auto* trans = new wxTranslations;
        wxTranslations::Set(trans);
        Kalvano::LoadCatalogues(*trans, language);
        Einheit::InitTexte();
        KestrelSimChoices::Init();
    }
    ~Sprache()
    {
        wxTranslations::Set(nullptr);
        Einheit::InitTexte();
        KestrelSimChoices::Init();
    }
};

KestrelSimBenEing& Add(SimGroup::Liste& list, int32_t art, const char* name, int32_t eh, int32_t wert)
{
    auto eing = std::make_unique<KestrelSimBenEing>();
    eing->m_Art = art;
    eing->m_Name = wxString::FromUTF8(name);
    eing->SetEinheitDefault(Einheit(eh), WertRangeDefault);
    eing->m_Wert.SetWert(wert);
    list.push_back(std::move(eing));
    return *list.back();
}

// Every kind of row, labelled up to 20 characters long (with its number).
struct RowKind
{
    const char* what;
    void (*add)(SimGroup::Liste&);
    bool fits; // measured: the room-sensor row is wider than the page area in every language
};

const RowKind kRowKinds[] = {
    {"room sensor with unit and mode choice",
     [](SimGroup::Liste& l)
     {
         KestrelSimBenEing& raum = Add(l, 2, "Raumfühler Wohnen", 0, 0);
         raum.SetEinheitTyp(Einheit(46), TypS16); // as the simulator's room-sensor flag makes it
         raum.m_Wert.SetWert(215);
         raum.m_RasModus.SetWert(2);
         raum.m_EhFest = false;
     },
     false},
    {"number with unit choice", [](SimGroup::Liste& l) { Add(l, 2, "Vorlauftemperatur", 1, 452).m_EhFest = false; },
     true},
    {"two-state", [](SimGroup::Liste& l) { Add(l, 1, "Brennerfreigabe", 43, 1); }, true},
    {"two-state with unit choice", [](SimGroup::Liste& l) { Add(l, 1, "Fensterkontakt", 78, 0).m_EhFest = false; },
     true},
    {"fault input", [](SimGroup::Liste& l) { Add(l, 3, "Störung Brenner", 44, 0); }, true},
    {"clock time", [](SimGroup::Liste& l) { Add(l, 4, "Uhrzeit Regler", Einheit::Uhr, 570); }, true},
    {"date", [](SimGroup::Liste& l) { Add(l, 4, "Datum Regler", Einheit::Datum, 15 + 3 * 256 + 2026 * 65536); }, true},
    {"duration", [](SimGroup::Liste& l) { Add(l, 2, "Laufzeit Pumpe", 5, 90); }, true},
    {"read-only", [](SimGroup::Liste& l) { Add(l, 5, "Betriebsstunden", 15, 1234); }, true},
    {"counter without up/down", [](SimGroup::Liste& l) { Add(l, 2, "Zähler Gas Haus", 17, 4711).m_OhneSpin = true; },
     true},
    {"model choice", [](SimGroup::Liste& l) { Add(l, 2, "Modell Wärmepumpe", 0, 1).m_Selector = -1; }, true},
};

void FillEveryRowKind(SimGroup& group)
{
    group.m_lists.push_back(std::make_unique<SimGroup::Liste>());
    for (const RowKind& kind : kRowKinds)
        kind.add(*group.m_lists.back());
}

wxRect VisibleArea(wxScrolledWindow* area)
{
    return wxRect(area->ClientToScreen(wxPoint(0, 0)), area->GetClientSize());
}

int RightmostEdge(wxWindow* page)
{
    int rechts = page->GetScreenRect().GetLeft();
    for (wxWindow* control : page->GetChildren())
        if (control->IsShown())
            rechts = std::max(rechts, control->GetScreenRect().GetRight());
    return rechts;
}

// Left edge of the page's unit column: what lies before it is a row's label and editor.
int UnitColumnX(EditingPanel* page)
{
    auto* grid = dynamic_cast<wxFlexGridSizer*>(page->GetSizer());
    const wxArrayInt widths = grid ? grid->GetColWidths() : wxArrayInt();
    return widths.size() < 2 ? 0 : page->ClientToScreen(wxPoint(0, 0)).x + widths[0] + widths[1];
}

// The main window of a first start in one language, for one test.
class Hauptfenster
{
public:
    explicit Hauptfenster(const char* code)
    {
        ProgramConfig::Create(); // the defaults of a first start
        ProgramConfig::Get()->SetLanguageIso639(code);
        m_language = ProgramConfig::Get()->GetLanguage();
        m_sprache = std::make_unique<Sprache>(m_language);
        m_frame = new MyMainFrame(false);
        if (m_language == wxLANGUAGE_PORTUGUESE)
        {
            EXPECT_EQ(TakeAssertions().size(), 1u) << "Portuguese has no item in the language menu";
        }
        m_frame->Show();
        EXPECT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 5s));
        EXPECT_EQ(m_frame->GetSize(), wxSize(700, 500));
    }
    ~Hauptfenster()
    {
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        m_sprache.reset();
        ProgramConfig::Destroy();
    }

    // Shows a page of `group`'s first list in the page area, until `Weg`.
    EditingPanel* Zeige(SimGroup& group)
    {
        auto* page = new EditingPanel(&group, 0, m_frame->m_scrolledPages);
        page->TransferDataToWindow();
        m_frame->ShowPage(page);
        EXPECT_TRUE(PumpUntil([&] { return page->IsShownOnScreen(); }, 5s));
        wxTheApp->ProcessIdle();
        return page;
    }

    void Weg(EditingPanel* page)
    {
        m_frame->ShowPage(nullptr);
        page->Destroy();
    }

    wxScrolledWindow* Area() const { return m_frame->m_scrolledPages; }

private:
    wxLanguage m_language = wxLANGUAGE_GERMAN;
    std::unique_ptr<Sprache> m_sprache;
    MyMainFrame* m_frame = nullptr;
};

// Checks that each control lies within the visible area (or, with `alles`
// false, the labels and editors) and that what lies beyond it is reached by
// a scrollbar of its own room; returns how far the page goes beyond the area.
int PruefeSeite(wxScrolledWindow* area, EditingPanel* page, bool alles)
{
    const wxRect visible = VisibleArea(area);
    const int spalte = UnitColumnX(page);
    for (wxWindow* control : page->GetChildren())
    {
        if (!control->IsShown())
            continue;
        const wxRect r = control->GetScreenRect();
        EXPECT_TRUE(r.y >= visible.y && r.GetBottom() <= visible.GetBottom())
            << control->GetName() << " of row " << control->GetId() << " is below the area";
        EXPECT_LE(r.width, visible.width) << "could not be scrolled into view whole";
        if (alles || r.x < spalte)
        {
            EXPECT_TRUE(visible.Contains(r)) << control->GetName() << " of row " << control->GetId() << " is cut off";
        }
    }
    const int zuBreit = RightmostEdge(page) - visible.GetRight();
    if (zuBreit > 0)
    {
        EXPECT_LT(area->GetClientSize().y, area->GetSize().y) << "no horizontal scrollbar of its own";
        EXPECT_EQ(area->GetClientSize().x, area->GetSize().x)
            << "a vertical scrollbar, though only the width is too small";
        area->Scroll(area->GetVirtualSize().x, 0);
        EXPECT_TRUE(PumpUntil([&] { return RightmostEdge(page) <= VisibleArea(area).GetRight(); }, 2s))
            << "scrolled to its end, the area still does not show the last column";
        area->Scroll(0, 0);
    }
    return zuBreit;
}
} // namespace

TEST(PageLayout, EachRowKindFitsInEveryLanguageButTheRoomSensor)
{
    for (const char* code : kSprachen)
    {
        SCOPED_TRACE(code);
        Hauptfenster fenster(code);
        for (const RowKind& kind : kRowKinds)
        {
            SCOPED_TRACE(kind.what);
            SimGroup group;
            group.m_lists.push_back(std::make_unique<SimGroup::Liste>());
            kind.add(*group.m_lists.back());
            EditingPanel* page = fenster.Zeige(group);
            const int zuBreit = PruefeSeite(fenster.Area(), page, kind.fits);
            if (!kind.fits)
                std::printf("[ %s ] a %s row alone is %d px wider than the page area\n", code, kind.what, zuBreit);
            fenster.Weg(page);
        }
    }
}

TEST(PageLayout, AllRowKindsOnOnePageInEveryLanguage)
{
    // The columns line up: the widest editor, unit and mode of any row set
    // them for all, so a page of all kinds is wider than any one row.
    for (const char* code : kSprachen)
    {
        SCOPED_TRACE(code);
        Hauptfenster fenster(code);
        SimGroup group;
        FillEveryRowKind(group);
        EditingPanel* page = fenster.Zeige(group);
        const int zuBreit = PruefeSeite(fenster.Area(), page, false);
        RecordProperty(std::string("over_") + code, zuBreit);
        if (zuBreit > 0)
            std::printf("[ %s ] the page of all row kinds is %d px wider than the page area (%d px)\n", code, zuBreit,
                        fenster.Area()->GetClientSize().x);
        fenster.Weg(page);
    }
}

TEST(PageLayout, ScrollingAPageWhileOthersWaitHiddenWarnsNothing)
{
    // GTK moves every child of a scrolled area along, and complains of each
    // hidden one (the toolkit-warning guard fails this test then).
    Hauptfenster fenster("de");
    SimGroup gruppen[3];
    EditingPanel* pages[3];
    for (int i = 0; i < 3; ++i)
    {
        FillEveryRowKind(gruppen[i]);
        pages[i] = fenster.Zeige(gruppen[i]);
    }
    wxScrolledWindow* area = fenster.Area();
    ASSERT_GT(area->GetVirtualSize().x, area->GetClientSize().x) << "the page must be wider than the area";
    for (int x = 0; x <= area->GetVirtualSize().x; x += 20)
    {
        area->Scroll(x / 5, 0); // in scroll units of 5 pixels
        wxTheApp->ProcessIdle();
    }
    PumpUntil([] { return false; }, 100ms); // the last redraw

    fenster.Weg(pages[2]);
    pages[0]->Destroy();
    pages[1]->Destroy();
}
