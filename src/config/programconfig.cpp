#include "config/programconfig.h"

#include <wx/debug.h>

ProgramConfig* ProgramConfig::m_pCfg = nullptr;

ProgramConfig* ProgramConfig::Get()
{
    wxASSERT(m_pCfg);
    return m_pCfg;
}

void ProgramConfig::Create()
{
    Destroy();
    m_pCfg = new ProgramConfig;
}

void ProgramConfig::Destroy()
{
    delete m_pCfg;
    m_pCfg = nullptr;
}

ProgramConfig::ProgramConfig()
{
    m_wndMainFrame.m_mask = WndAttr::MASK_POS | WndAttr::MASK_SIZE;
    SetDefaults();
}

void ProgramConfig::SetDefaults()
{
    m_language = wxLANGUAGE_GERMAN;
    WndAttr& w = m_wndMainFrame;
    if (w.m_mask & WndAttr::MASK_X)
        w.m_x = 0;
    if (w.m_mask & WndAttr::MASK_Y)
        w.m_y = 0;
    if (w.m_mask & WndAttr::MASK_WIDTH)
        w.m_width = 700;
    if (w.m_mask & WndAttr::MASK_HEIGHT)
        w.m_height = 500;
    w.m_maximized = false;
}

void ProgramConfig::Load()
{
    SetDefaults();
}

void ProgramConfig::Save()
{
}
