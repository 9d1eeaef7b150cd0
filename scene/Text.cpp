/*
 * Keeps the game's text lines and draws them through one shared sprite. Static lines live by value
 * and are reached by index, while floating lines are heap items owned by the list here. Each
 * floating line is handed to a fade process that works on it through a pointer, and Render deletes
 * it once it reports itself dead. Fonts must be added before lines that use their index can
 * appear.
 */
#include "scene/Text.h"

#include "core/ProcessManager.h"
#include "framework/DXUT.h"
#include "scene/TextFadeNotifyProcess.h"
#include "scene/TextFadeProcess.h"

namespace {

const int kFloatingFont = 0;
const int kNotifyFont = 1;
const D3DXCOLOR kFadeFrom(1.0f, 1.0f, 1.0f, 1.0f);
const D3DXCOLOR kFadeTo(0.0f, 0.0f, 0.0f, 0.0f);

}

Text::~Text()
{
    for (Font* font : m_fonts)
        delete font;
    for (TextItem* item : m_floatingTexts)
        delete item;
    ReleaseSprite();
}

void Text::CreateSprite(IDirect3DDevice9* device)
{
    // Releasing first lets a repeated call replace the sprite without leaking the old one.
    ReleaseSprite();
    if (FAILED(D3DXCreateSprite(device, &m_sprite)))
        m_sprite = nullptr;
}

void Text::ReleaseSprite()
{
    if (m_sprite)
        m_sprite->Release();
    m_sprite = nullptr;
}

void Text::AddFont(int pointSize, int faceIndex)
{
    AddFont(pointSize, faceIndex, DXUTGetD3DDevice());
}

void Text::AddFont(int pointSize, int faceIndex, IDirect3DDevice9* device)
{
    m_fonts.push_back(new Font(pointSize, faceIndex, device));
}

int Text::AddStaticText(const TextItem& item)
{
    // Growing the vector can move its elements, so pointers from GetStaticText must not be kept
    // across this call; the index stays valid.
    m_staticTexts.push_back(item);
    return int(m_staticTexts.size()) - 1;
}

TextItem* Text::GetStaticText(int index)
{
    return index >= 0 && index < int(m_staticTexts.size()) ? &m_staticTexts[index] : nullptr;
}

TextItem* Text::NewFloatingText(const std::string& text, int fontIndex, int x, int y)
{
    TextItem* item = new TextItem(fontIndex, x, y);
    item->SetText(text);
    m_floatingTexts.push_back(item);
    return item;
}

void Text::AddFloatingText(const std::string& text, int x, int y0, int y1, float duration)
{
    // The item joins the list before the process is attached; the list keeps ownership and the
    // process only gets the pointer.
    TextItem* item = NewFloatingText(text, kFloatingFont, x, y0);
    ProcessManager::Instance()->Attach(new TextFadeProcess(item, kFadeFrom, kFadeTo, y0, y1, duration));
}

void Text::AddFloatingTextNotify(const std::string& text, int x, int y0, int y1, float duration)
{
    TextItem* item = NewFloatingText(text, kNotifyFont, x, y0);
    ProcessManager::Instance()->Attach(
        new TextFadeNotifyProcess(item, kFadeFrom, kFadeTo, y0, y1, duration, m_fadeNotice));
}

void Text::Render()
{
    // Returning here also skips the removal of dead lines, which then wait for the next successful
    // frame.
    if (!m_sprite || FAILED(m_sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE)))
        return;
    for (TextItem& item : m_staticTexts)
        Draw(item);
    for (auto it = m_floatingTexts.begin(); it != m_floatingTexts.end();) {
        if ((*it)->IsDead()) {
            delete *it;
            // Erasing returns the following element, so the loop must not advance again.
            it = m_floatingTexts.erase(it);
            continue;
        }
        Draw(**it);
        ++it;
    }
    m_sprite->End();
}

// A line whose font index names no font that was made stays undrawn rather than reach past the fonts.
void Text::Draw(TextItem& item)
{
    const int index = item.GetFontIndex();
    if (index < 0 || index >= int(m_fonts.size()) || !m_fonts[index]->GetD3DXFont())
        return;
    // Set on every draw because the sprite is replaced after a device reset, which would leave a
    // stored pointer dangling.
    item.m_pFont = m_fonts[index]->GetD3DXFont();
    item.m_pSprite = m_sprite;
    item.Draw();
}
