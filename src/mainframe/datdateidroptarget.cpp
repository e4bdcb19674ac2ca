#include "mainframe/datdateidroptarget.h"

#include "kalvano.h"

bool DatDateiDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    // The loader reports what it can't read; the names are not looked at here.
    if (Kalvano* app = dynamic_cast<Kalvano*>(wxTheApp))
        if (app->m_datDateienMgr)
            app->m_datDateienMgr->AddFiles(filenames);
    return true;
}
