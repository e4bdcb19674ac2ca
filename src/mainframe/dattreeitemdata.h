#pragma once

#include <cstdint>

#include <wx/treebase.h>

class DatDatei;

// Item data of a group or value-list node: which file, group and list it shows.
class DatTreeItemData : public wxTreeItemData
{
public:
    DatTreeItemData(DatDatei* datei, int32_t groupIndex, int32_t listIndex)
        : m_datDatei(datei), m_groupIndex(groupIndex), m_listIndex(listIndex)
    {
    }

    DatDatei* m_datDatei;
    int32_t m_groupIndex;
    // -1: a group node with value-list nodes below it; it shows no page itself.
    int32_t m_listIndex;
};
