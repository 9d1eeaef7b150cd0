/*
 * Lays the hint bar out once and afterwards only swaps the text of its single static, which
 * reading and writing both find by id.
 */
#include "ui/HintDialog.h"

#include "dxut/DXUTgui.h"

namespace {

const WCHAR* const kSkinTexture = L"Assets\\UI\\DXUTControls.dds";
const int kBarX = 10, kBarY = 580, kBarWidth = 840, kBarHeight = 60;
const int kTextInset = 5;
const D3DCOLOR kBarColour = 0xD2000000;
const D3DCOLOR kTextColour = 0xFFFFFFFF;
// The skin's font of height 24.
const UINT kHintFont = 2;

}

HintDialog::HintDialog()
{
    Init();
}

void HintDialog::Init()
{
    SetTexture(0, kSkinTexture);
    SetBackgroundColors(kBarColour, kBarColour, kBarColour, kBarColour);
    CDXUTStatic* text = nullptr;
    AddStatic(kTextId, L"", kTextInset, kTextInset, kBarWidth - kTextInset, kBarHeight - kTextInset, false, &text);
    SetLocation(kBarX, kBarY);
    SetSize(kBarWidth, kBarHeight);
    // The font and rectangles can be set only on a static that was created, so a null pointer
    // skips this step.
    if (text) {
        // DT_WORDBREAK lets a long hint wrap onto further lines.
        text->GetElement(0)->SetFont(kHintFont, kTextColour, DT_WORDBREAK);
        text->UpdateRects();
    }
    SetVisible(false);
}

void HintDialog::SetText(std::wstring text)
{
    if (CDXUTStatic* line = static_cast<CDXUTStatic*>(GetControl(kTextId, DXUT_CONTROL_STATIC)))
        line->SetText(text.c_str());
}

const WCHAR* HintDialog::GetText()
{
    const CDXUTStatic* line = static_cast<CDXUTStatic*>(GetControl(kTextId, DXUT_CONTROL_STATIC));
    // Without the static the caller gets an empty string, not null.
    return line ? line->GetText() : L"";
}
