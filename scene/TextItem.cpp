/*
 * Starts a line without font or sprite and widens its 8-bit text for drawing.
 */
#include "scene/TextItem.h"

#include "core/TextConversion.h"

TextItem::TextItem(int fontIndex, int x, int y) : CDXUTTextHelper(nullptr, nullptr, 0), m_fontIndex(fontIndex)
{
    SetPosition(x, y);
}

void TextItem::SetText(const std::string& text)
{
    m_text = StringToWide(text);
}
