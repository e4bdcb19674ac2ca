#pragma once

#include <wx/intl.h>

#include "config/wndattr.h"

// The program's settings: user-interface language and main-window placement.
class ProgramConfig
{
public:
    static ProgramConfig* Get();
    static bool Exists() { return m_pCfg != nullptr; }
    static void Create();
    static void Destroy();

    void Load();
    void Save();

    wxLanguage GetLanguage() const { return m_language; }
    void SetLanguage(wxLanguage language) { m_language = language; }

    WndAttr& GetMainFrameAttr() { return m_wndMainFrame; }

private:
    ProgramConfig();
    void SetDefaults();

    wxLanguage m_language = wxLANGUAGE_GERMAN;
    WndAttr m_wndMainFrame;

    static ProgramConfig* m_pCfg;
};
