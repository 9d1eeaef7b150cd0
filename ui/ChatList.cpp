#include "ui/ChatList.h"

#include "dxut/CDXUTListBox.h"

#include <vector>

// The list box removes only all of its lines at once: a full list is rebuilt from the lines that stay.
static void DropOldestLine(CDXUTListBox* list)
{
    std::vector<std::wstring> kept;
    for (int i = 1; i < list->GetSize(); ++i)
        kept.push_back(list->GetItem(i)->strText);
    list->RemoveAllItems();
    for (const std::wstring& line : kept)
        list->AddItem(line.c_str(), nullptr);
}

void AppendChatLine(CDXUTListBox* list, const std::wstring& line)
{
    while (list->GetSize() >= kChatListLines)
        DropOldestLine(list);
    list->AddItem(line.c_str(), nullptr);
    list->SelectItem(list->GetSize() - 1);
}
