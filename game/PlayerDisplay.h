#pragma once
// What the players show on screen: their heads-up lines and floating messages (the text module), the
// back-buffer width and their connection icons (the user interface). Those modules install an implementation
// with PlayerDisplay::Set; until then a null display stands in, which shows nothing.

#include <string>

class PlayerDisplay
{
public:
    virtual ~PlayerDisplay() = default;

    // Adds a heads-up line of font 0 at (x, y) in the colour (channels 0 to 1); returns its index, or -1.
    virtual int AddLine(int x, int y, float r, float g, float b, float a) = 0;

    // Rewrites the text of a line that AddLine gave; nothing for -1.
    virtual void SetLine(int index, const std::string& text) = 0;

    // Moves a line that AddLine gave; nothing for -1.
    virtual void MoveLine(int index, int x, int y) = 0;

    // A floating message at x moving from y0 to y1 (Text::AddFloatingText).
    virtual void AddFloatingText(const std::string& text, int x, int y0, int y1, float duration) = 0;

    // The UI manager's back-buffer width.
    virtual int BackBufferWidth() = 0;

    // Shows or hides the screen sprite of the texture name.
    virtual void ShowSprite(const std::string& textureName, bool visible) = 0;

    // Returns the installed display, or the null one.
    static PlayerDisplay* Get();

    // Installs display (null puts the null one back); the caller keeps ownership.
    static void Set(PlayerDisplay* display);
};
