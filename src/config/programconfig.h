#pragma once

#include <memory>

#include <wx/intl.h>
#include <wx/string.h>

#include "config/wndattr.h"

class wxFileConfig;

// The program's settings: user-interface language and main-window placement,
// kept between runs in "Kalvano.ini". One instance, made and ended by the
// application.
class ProgramConfig
{
public:
    static ProgramConfig* Get();
    static bool Exists() { return m_pCfg != nullptr; }
    static void Create();
    static void Destroy();

    // The folder of the per-user file, created if needed (or the executable's
    // folder when "UseLocalCfg.ini" lies beside it). No trailing separator.
    static wxString GetSettingsDir();
    // The same for the given executable folder and per-user configuration root.
    static wxString GetSettingsDir(const wxString& exeDir, const wxString& userConfigRoot);
    // The folder of the machine-wide file, which is only ever read.
    static wxString GetMachineSettingsDir();
    // Points the machine-wide file elsewhere; empty goes back to the system's.
    static void SetMachineSettingsDirForTesting(const wxString& dir);
    // Points the per-user configuration root elsewhere (not every system lets
    // a process move it); empty goes back to the system's.
    static void SetUserConfigRootForTesting(const wxString& dir);

    void Load();
    void Save();

    wxLanguage GetLanguage() const { return m_language; }
    void SetLanguage(wxLanguage language) { m_language = language; }
    wxString GetLanguageIso639() const;
    void SetLanguageIso639(const wxString& code);

    WndAttr& GetMainFrameAttr() { return m_wndMainFrame; }

private:
    ProgramConfig();
    ~ProgramConfig();
    ProgramConfig(const ProgramConfig&) = delete;
    ProgramConfig& operator=(const ProgramConfig&) = delete;

    void SetDefaults();
    void ReadWndAttr(WndAttr& attr);
    void WriteWndAttr(const WndAttr& attr);
    bool ReadInt(const wxString& key, int32_t& value) const;

    std::unique_ptr<wxFileConfig> m_pConfig;
    wxLanguage m_language = wxLANGUAGE_GERMAN;
    WndAttr m_wndMainFrame;

    static ProgramConfig* m_pCfg;
};
