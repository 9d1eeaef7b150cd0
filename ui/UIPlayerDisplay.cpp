/*
 * Answers with the interface's back-buffer width and toggles sprites by image name, ignoring names
 * without a sprite.
 */
#include "ui/UIPlayerDisplay.h"

#include "ui/UIState.h"

int UIPlayerDisplay::BackBufferWidth()
{
    return int(UIState::Instance()->m_backBufferWidth);
}

void UIPlayerDisplay::ShowSprite(const std::string& textureName, bool visible)
{
    ScreenSprite* sprite = UIState::Instance()->m_screenSprites.Get(textureName);
    if (sprite)
        sprite->visible = visible;
}
