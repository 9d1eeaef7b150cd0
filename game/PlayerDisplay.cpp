#include "game/PlayerDisplay.h"

namespace {

// The window's width before the interface reports its back buffer.
const int kDefaultBackBufferWidth = 1024;

class NullPlayerDisplay : public PlayerDisplay
{
public:
    int AddLine(int, int, float, float, float, float) override { return -1; }
    void SetLine(int, const std::string&) override {}
    void MoveLine(int, int, int) override {}
    void AddFloatingText(const std::string&, int, int, int, float) override {}
    int BackBufferWidth() override { return kDefaultBackBufferWidth; }
    void ShowSprite(const std::string&, bool) override {}
};

NullPlayerDisplay s_nullDisplay;
PlayerDisplay* s_display = &s_nullDisplay;

}

PlayerDisplay* PlayerDisplay::Get()
{
    return s_display;
}

void PlayerDisplay::Set(PlayerDisplay* display)
{
    // The pointer is only borrowed, so an installed display must be replaced here before it is
    // destroyed.
    s_display = display ? display : &s_nullDisplay;
}
