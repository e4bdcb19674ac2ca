#include "alvordatdatei/datdatei.h"

#include <wx/file.h>
#include <wx/log.h>

#include "alvordatdatei/devid.h"
#include "components/vemessagedlg.h"
#include "components/vetranslate.h"

DatDatei::~DatDatei() = default;

bool DatDatei::HasOperatingInterface() const
{
    return ::HasOperatingInterface(m_Header.m_Device);
}

wxString DatDatei::LoadFailedMessage(const wxString& path)
{
    return wxString::Format(_("Die Datei %s konnte nicht geladen werden.\nDas Dateiformat ist fehlerhaft oder wird "
                              "nicht unterstützt.\nMöglicherweise ist eine neuere Version von Kalvano "
                              "erforderlich.\nStellen Sie bitte sicher, dass Sie die aktuelle Version von Kalvano "
                              "verwenden."),
                            path);
}

bool DatDatei::Load(const wxString& path)
{
    wxString errorText;
    m_Path = path;

    bool ok = false;
    {
        // The dialog below tells the user; the toolkit's own log box would say it twice.
        wxLogNull noLog;
        wxFile file;
        if (file.Open(path, wxFile::read))
        {
            ok = m_Header.Read(file, errorText);
            ok = file.Close() && ok;
        }
    }
    if (ok)
        return true;

    VeMessageDlg dlg(nullptr, _("Fehler"), LoadFailedMessage(path), errorText, wxOK | wxICON_ERROR | wxCENTRE, 500);
    dlg.ShowModal();
    return false;
}
