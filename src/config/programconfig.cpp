/*
 * Owns the program's single settings object: the language and the main window's placement, kept in
 * a SafeFileConfig over a per-user file and a machine-wide file. Create builds it with defaults,
 * Load reads the file over those defaults, Save writes the values back and offers retries while
 * the write fails, and Destroy discards it. Get asserts that Create ran first. The settings folder
 * lies next to the executable when a marker file is there, otherwise under the user configuration
 * root, created on demand. Window values are read as text, range-checked and fitted to the current
 * displays.
 */
#include "config/programconfig.h"

#include <limits>

#include <wx/debug.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "components/vetranslate.h"
#include "config/safefileconfig.h"

namespace
{
const char* const kVendorFolder = "Velunaria Regelsysteme";
const char* const kProgramFolder = "Kalvano";
const char* const kFileName = "Kalvano.ini";
const char* const kMarkerName = "UseLocalCfg.ini";

// The languages the program offers, in the order SetLanguageIso639 tests them.
struct LanguageCode
{
    const char* code;
    wxLanguage language;
};

// Lookups go from top to bottom and stop at the first match, and codes are compared
// case-sensitively, so "DE" is rejected.
const LanguageCode kLanguages[] = {
    {"de", wxLANGUAGE_GERMAN},  {"en", wxLANGUAGE_ENGLISH},    {"fr", wxLANGUAGE_FRENCH},   {"it", wxLANGUAGE_ITALIAN},
    {"es", wxLANGUAGE_SPANISH}, {"pt", wxLANGUAGE_PORTUGUESE}, {"da", wxLANGUAGE_DANISH},   {"nl", wxLANGUAGE_DUTCH},
    {"cs", wxLANGUAGE_CZECH},   {"hu", wxLANGUAGE_HUNGARIAN},  {"ro", wxLANGUAGE_ROMANIAN}, {"sv", wxLANGUAGE_SWEDISH},
    {"pl", wxLANGUAGE_POLISH},
};

struct DefaultPlacement
{
    int32_t x = 0, y = 0, width = 700, height = 500;
} const kDefaultPlacement;

// When these are non-empty, they replace the real machine folder and user root, so tests can point
// the settings elsewhere.
wxString g_machineDirForTesting;
wxString g_userRootForTesting;

// The per-user configuration folder in the XDG layout (~/.config) on Unix;
// the roaming application-data folder on Windows, where there is no layout to choose.
wxString UserConfigRoot()
{
    if (!g_userRootForTesting.empty())
        return g_userRootForTesting;
    wxStandardPaths& paths = wxStandardPaths::Get();
    // The layout is switched only for this call and then restored, so other users of
    // wxStandardPaths keep their own layout.
    const wxStandardPaths::FileLayout before = paths.GetFileLayout();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    const wxString root = paths.GetUserConfigDir();
    paths.SetFileLayout(before);
    return root;
}

wxString ExecutableDir()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString FileIn(const wxString& dir)
{
    return wxFileName(dir, kFileName).GetFullPath();
}
} // namespace

ProgramConfig* ProgramConfig::m_pCfg = nullptr;

ProgramConfig* ProgramConfig::Get()
{
    wxASSERT(m_pCfg);
    return m_pCfg;
}

void ProgramConfig::Create()
{
    // Any previous instance is destroyed first, so at most one exists and Get returns the newest.
    Destroy();
    m_pCfg = new ProgramConfig;
}

void ProgramConfig::Destroy()
{
    if (!m_pCfg)
        return;
    {
        // The last write on deletion fails silently.
        wxLogNull noLog;
        m_pCfg->m_pConfig.reset();
    }
    delete m_pCfg;
    m_pCfg = nullptr;
}

ProgramConfig::ProgramConfig()
    : m_wndMainFrame(WndAttr::MASK_POS | WndAttr::MASK_SIZE, wxDefaultPosition, wxDefaultSize)
{
    SetDefaults();
    m_wndMainFrame.FitToDisplays();
    // Defaults are set and fitted before the file is opened, so an object that is never loaded
    // still holds a usable placement.
    m_pConfig = std::make_unique<SafeFileConfig>(FileIn(GetSettingsDir()), FileIn(GetMachineSettingsDir()));
}

ProgramConfig::~ProgramConfig() = default;

wxString ProgramConfig::GetSettingsDir()
{
    return GetSettingsDir(ExecutableDir(), UserConfigRoot());
}

wxString ProgramConfig::GetSettingsDir(const wxString& exeDir, const wxString& userConfigRoot)
{
    // A marker file beside the executable keeps the settings there, and no folder is created.
    if (wxFileName::Exists(wxFileName(exeDir, kMarkerName).GetFullPath()))
        return exeDir;

    // A folder that can't be made shows up later, as a file that can't be written.
    wxLogNull noLog;
    // A fresh account may have no configuration root yet (~/.config); without
    // it nothing below could be made.
    if (!wxFileName::DirExists(userConfigRoot))
        wxFileName::Mkdir(userConfigRoot, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName dir = wxFileName::DirName(userConfigRoot);
    // Each level is made separately, first the vendor folder and then the program folder inside
    // it; a Mkdir that fails is left for the later write to reveal.
    for (const char* folder : {kVendorFolder, kProgramFolder})
    {
        dir.AppendDir(folder);
        if (!dir.DirExists())
            wxFileName::Mkdir(dir.GetPath());
    }
    return dir.GetPath();
}

wxString ProgramConfig::GetMachineSettingsDir()
{
    if (!g_machineDirForTesting.empty())
        return g_machineDirForTesting;
    wxFileName dir = wxFileName::DirName(wxStandardPaths::Get().GetConfigDir());
    dir.AppendDir(kVendorFolder);
    dir.AppendDir(kProgramFolder);
    return dir.GetPath();
}

void ProgramConfig::SetMachineSettingsDirForTesting(const wxString& dir)
{
    g_machineDirForTesting = dir;
}

void ProgramConfig::SetUserConfigRootForTesting(const wxString& dir)
{
    g_userRootForTesting = dir;
}

void ProgramConfig::SetDefaults()
{
    m_language = wxLANGUAGE_GERMAN;
    WndAttr& w = m_wndMainFrame;
    if (w.HasMask(WndAttr::MASK_X))
        w.m_x = kDefaultPlacement.x;
    if (w.HasMask(WndAttr::MASK_Y))
        w.m_y = kDefaultPlacement.y;
    if (w.HasMask(WndAttr::MASK_WIDTH))
        w.m_width = kDefaultPlacement.width;
    if (w.HasMask(WndAttr::MASK_HEIGHT))
        w.m_height = kDefaultPlacement.height;
    w.m_maximized = false;
}

wxString ProgramConfig::GetLanguageIso639() const
{
    for (const LanguageCode& row : kLanguages)
        if (row.language == m_language)
            return row.code;
    wxFAIL_MSG(wxString::Format("language %d has no code", int(m_language)));
    return "??";
}

void ProgramConfig::SetLanguageIso639(const wxString& code)
{
    for (const LanguageCode& row : kLanguages)
    {
        if (code == row.code)
        {
            m_language = row.language;
            return;
        }
    }
    wxFAIL_MSG("unknown language code \"" + code + "\"");
}

bool ProgramConfig::ReadInt(const wxString& key, int32_t& value) const
{
    // Read as text: the toolkit's own integer reading asserts on values
    // beyond int, and a hand-edited file is no programming error.
    wxString text;
    if (!m_pConfig->Read(key, &text))
        return false;
    // A value that does not parse, or lies outside the int32 range such as 3000000000, makes this
    // return false and leaves value as it was, so callers keep their default.
    long number = 0;
    if (!text.Trim(true).Trim(false).ToLong(&number) || number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(number);
    return true;
}

void ProgramConfig::ReadWndAttr(WndAttr& attr)
{
    struct Key
    {
        uint32_t bit;
        const char* name;
        int32_t WndAttr::*field;
    } const keys[] = {
        {WndAttr::MASK_X, "x", &WndAttr::m_x},
        {WndAttr::MASK_Y, "y", &WndAttr::m_y},
        {WndAttr::MASK_WIDTH, "width", &WndAttr::m_width},
        {WndAttr::MASK_HEIGHT, "height", &WndAttr::m_height},
    };
    // A key that is missing or bad leaves its field at the value set before, normally the default
    // placement from SetDefaults.
    for (const Key& key : keys)
        if (attr.HasMask(key.bit))
            ReadInt(key.name, attr.*key.field);

    // No fitting rule makes sense of an empty window: take the default size.
    if (attr.HasMask(WndAttr::MASK_WIDTH) && attr.m_width <= 0)
        attr.m_width = kDefaultPlacement.width;
    if (attr.HasMask(WndAttr::MASK_HEIGHT) && attr.m_height <= 0)
        attr.m_height = kDefaultPlacement.height;

    attr.FitToDisplays();
}

void ProgramConfig::WriteWndAttr(const WndAttr& attr)
{
    if (attr.HasMask(WndAttr::MASK_X))
        m_pConfig->Write("x", long(attr.m_x));
    if (attr.HasMask(WndAttr::MASK_Y))
        m_pConfig->Write("y", long(attr.m_y));
    if (attr.HasMask(WndAttr::MASK_WIDTH))
        m_pConfig->Write("width", long(attr.m_width));
    if (attr.HasMask(WndAttr::MASK_HEIGHT))
        m_pConfig->Write("height", long(attr.m_height));
    // The maximized flag is written whatever the mask says.
    m_pConfig->Write("bMax", attr.m_maximized);
}

void ProgramConfig::Load()
{
    // Defaults come first, so each key absent from the file keeps its default; an unknown language
    // code asserts and leaves German in place.
    SetDefaults();
    m_wndMainFrame.FitToDisplays();

    m_pConfig->SetPath("/Sprache");
    wxString code;
    if (m_pConfig->Read("Lang", &code))
        SetLanguageIso639(code);

    m_pConfig->SetPath("/Window/MainFrame");
    ReadWndAttr(m_wndMainFrame);
    int32_t maximized = m_wndMainFrame.m_maximized ? 1 : 0;
    if (ReadInt("bMax", maximized))
        m_wndMainFrame.m_maximized = maximized != 0;

    const DisplayList displays = WndAttr::CurrentDisplays();
    // The stored size is scaled by the factor for the current displays, and the window is fitted
    // again only when ScaleSize reports true.
    if (m_wndMainFrame.ScaleSize(m_wndMainFrame.GetScaleFactor(displays), true))
        m_wndMainFrame.FitToDisplays(displays);
}

void ProgramConfig::Save()
{
    m_pConfig->SetPath("/Sprache");
    m_pConfig->Write("Lang", GetLanguageIso639());
    m_pConfig->SetPath("/Window/MainFrame");
    WriteWndAttr(m_wndMainFrame);

    // The user hears about a failed write from us alone.
    wxLogNull noLog;
    // Each failed flush asks the user: No leaves the settings unwritten, and Yes tries the same
    // write again.
    while (!m_pConfig->Flush())
    {
        const wxString text = wxString::Format(_("Fehler beim Speichern der Programmeinstellungen.\nDie Datei \"%s\" "
                                                 "konnte nicht geschrieben werden.\nNochmals versuchen?"),
                                               FileIn(GetSettingsDir()));
        if (wxMessageBox(text, "Kalvano", wxYES_NO | wxICON_EXCLAMATION) != wxYES)
            break;
    }
}
