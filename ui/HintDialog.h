#pragma once
// The hint bar along the bottom of a game: a dark, input-less dialog whose one static shows the help of the
// button or minimap under the mouse, or the hint of the chosen tool.

#include <string>

#include "dxut/CDXUTDialog.h"

class HintDialog : public CDXUTDialog
{
public:
    static constexpr int kTextId = 0;

    // Lays the bar out at its place and size, empty and invisible.
    HintDialog();

    // Sets the skin, the background, the static and the layout; leaves the bar invisible.
    void Init();

    // Shows text in the bar, as much of it as the static keeps.
    void SetText(std::wstring text);

    // The text the bar shows now.
    const WCHAR* GetText();
};
