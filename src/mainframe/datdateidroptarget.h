#pragma once

#include <wx/dnd.h>

// Loads the function-data files dropped onto the node tree (interactive mode).
class DatDateiDropTarget : public wxFileDropTarget
{
public:
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;
};
