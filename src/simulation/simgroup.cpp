#include "simulation/simgroup.h"

#include <wx/window.h>

SimGroup::~SimGroup()
{
    // The pages show this group's values: they must not outlive them.
    for (wxWindow* page : m_pages)
        if (page)
            page->Destroy();
}

std::size_t SimGroup::GetListCount() const
{
    if (!m_listNames.IsEmpty())
        return m_lists.size();
    return 1;
}

SimGroup::Liste* SimGroup::GetList(int listIndex) const
{
    const std::size_t index = listIndex < 0 ? 0 : std::size_t(listIndex);
    return index < m_lists.size() ? m_lists[index].get() : nullptr;
}

wxWindow* SimGroup::GetPage(std::size_t listIndex) const
{
    return listIndex < m_pages.size() ? m_pages[listIndex] : nullptr;
}

void SimGroup::SetPage(wxWindow* page, std::size_t listIndex)
{
    if (listIndex >= m_pages.size())
        m_pages.resize(listIndex + 1, nullptr);
    m_pages[listIndex] = page;
}

std::size_t SimGroup::CountUsedItems(std::size_t listIndex) const
{
    std::size_t count = 0;
    if (const Liste* list = GetList(int(listIndex)))
        for (const auto& item : *list)
            if (item->m_Art != 0)
                ++count;
    return count;
}
