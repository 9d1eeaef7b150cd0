// The skin every dialog installs: the control texture, four fonts, the caption element and the default
// elements of every control type.

#include <initializer_list>

#include "dxut/CDXUTDialog.h"

namespace {

const WCHAR* const kSkinTexture = L"Assets\\UI\\DXUTControls.dds";
const WCHAR* const kSkinFace = L"Comic Sans MS";
const LONG kFontWeightNormal = 400;
// The position in this list is the font number that skin elements use: 0 is 16 high, 1 is 48, 2 is
// 24 and 3 is 14. Inserting a height in the middle would shift the fonts of existing elements.
const LONG kSkinFontHeights[] = { 16, 48, 24, 14 };

// Only this format breaks long text into lines; static text and buttons use it.
const DWORD kCentredWrapped = DT_CENTER | DT_VCENTER | DT_WORDBREAK;
const DWORD kCentred = DT_CENTER | DT_VCENTER;
const DWORD kLeftCentred = DT_LEFT | DT_VCENTER;
// Both flags are zero, so this is the plain default layout.
const DWORD kTopLeft = DT_LEFT | DT_TOP;

// One exception to a base colour, given to Colors as a state and its replacement.
struct StateColor {
    DXUT_CONTROL_STATE state;
    D3DCOLOR color;
};

// A colour set: every state at base, then the states that differ.
DXUTBlendColor Colors(D3DCOLOR base, std::initializer_list<StateColor> differing = {})
{
    DXUTBlendColor blend;
    blend.Init(base);
    // The exceptions go in after the base, so they replace it for their state; if a state is
    // listed twice, the last entry stays.
    for (const StateColor& s : differing)
        blend.States[s.state] = s.color;
    return blend;
}

// Colours are written as alpha, red, green, blue. These sets are built at start-up in the order
// they stand here, so they have to stay above the element table that copies them.
const DXUTBlendColor kWhite = Colors(0xFFFFFFFF);
const DXUTBlendColor kBlack = Colors(0xFF000000);
// Disabled text is grey at 200 of 255 in each channel, alpha included, so it also lets the
// background through.
const DXUTBlendColor kLabelText = Colors(0xFFFFFFFF, { { DXUT_STATE_DISABLED, 0xC8C8C8C8 } });
const DXUTBlendColor kButtonText = Colors(0xFFFFFFFF, { { DXUT_STATE_MOUSEOVER, 0xFFFF0000 } });
// The base alpha is zero, so DrawSprite skips the highlight once it has faded out. Focus shows it
// faintly at 30 of 255, the mouse brings it to full strength, and a press turns it
// half-transparent red.
const DXUTBlendColor kButtonHighlight = Colors(0x00FFFFFF, { { DXUT_STATE_FOCUS, 0x1EFFFFFF },
                                                             { DXUT_STATE_MOUSEOVER, 0xFFFFFFFF },
                                                             { DXUT_STATE_PRESSED, 0x80FF0000 } });
// Alpha 0x96 is 150 of 255, about 59 percent, and 0xC8 is 200, about 78 percent. The box therefore
// grows more solid from normal to focus, and is fully opaque in the states not listed.
const DXUTBlendColor kCheckBox = Colors(0xFFFFFFFF, { { DXUT_STATE_NORMAL, 0x96FFFFFF }, { DXUT_STATE_FOCUS, 0xC8FFFFFF } });
// This set tints the texture of combo box element 0, not its letters; those take kComboFont.
const DXUTBlendColor kComboText = Colors(0xFFFFFFFF, { { DXUT_STATE_NORMAL, 0x96C8C8C8 },
                                                       { DXUT_STATE_DISABLED, 0x46C8C8C8 },
                                                       { DXUT_STATE_FOCUS, 0xAAE6E6E6 } });
// The letters turn black under the mouse and while pressed, the states in which kComboText leaves
// its texture at full white.
const DXUTBlendColor kComboFont = Colors(0xFFFFFFFF, { { DXUT_STATE_DISABLED, 0xC8C8C8C8 },
                                                       { DXUT_STATE_MOUSEOVER, 0xFF000000 },
                                                       { DXUT_STATE_PRESSED, 0xFF000000 } });
// Alpha falls to 70 of 255 when disabled, while a press keeps the button opaque and darkens it to
// a grey of 150.
const DXUTBlendColor kComboButton = Colors(0xFFFFFFFF, { { DXUT_STATE_NORMAL, 0x96FFFFFF },
                                                         { DXUT_STATE_DISABLED, 0x46FFFFFF },
                                                         { DXUT_STATE_FOCUS, 0xC8FFFFFF },
                                                         { DXUT_STATE_PRESSED, 0xFF969696 } });
// The disabled state darkens the part to grey but keeps it opaque, unlike the combo box sets.
const DXUTBlendColor kScrollPart = Colors(0xFFFFFFFF, { { DXUT_STATE_DISABLED, 0xFFC8C8C8 } });

// One row of the table below. Rows are filled by position, so a change in the order of these
// fields must be carried through every row.
struct SkinElement {
    DXUT_CONTROL_TYPE type;
    // Numbered from 0 within each control type, so the pair of type and element is what identifies
    // a row.
    UINT element;
    // Left, top, right and bottom in skin pixels, with right and bottom outside the cell: 0, 0,
    // 136, 54 is 136 wide and 54 high. The static control's empty rectangle makes DrawSprite draw
    // nothing, leaving only text. The edit box cells 1 to 8 surround cell 0 and share its edges,
    // so borders and middle fit together when moved as a group.
    RECT texture;
    UINT font;
    DWORD format;
    // Multiplied with the skin's pixels when drawn, so white shows the cell unchanged.
    DXUTBlendColor textureColor;
    DXUTBlendColor fontColor;
};

// The button's face and highlight cells; the highlight of element 9 lies one pixel further right in the skin.
const SkinElement kSkinElements[] = {
    { DXUT_CONTROL_STATIC, 0, { 0, 0, 0, 0 }, 0, kCentredWrapped, kWhite, kLabelText },
    { DXUT_CONTROL_BUTTON, 0, { 0, 0, 136, 54 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 1, { 136, 0, 272, 54 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 2, { 323, 0, 403, 80 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 3, { 403, 0, 483, 80 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 4, { 323, 80, 403, 160 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 5, { 403, 80, 483, 160 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 6, { 323, 160, 403, 240 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 7, { 403, 160, 483, 240 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 8, { 323, 240, 403, 320 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 9, { 404, 240, 484, 320 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 10, { 323, 320, 403, 400 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 11, { 403, 320, 483, 400 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 12, { 323, 400, 403, 480 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 13, { 403, 400, 483, 480 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 14, { 163, 320, 243, 400 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 15, { 243, 320, 323, 400 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_BUTTON, 16, { 163, 400, 243, 480 }, 3, kCentredWrapped, kWhite, kButtonText },
    { DXUT_CONTROL_BUTTON, 17, { 243, 400, 323, 480 }, 3, kCentredWrapped, kButtonHighlight, kButtonText },
    { DXUT_CONTROL_CHECKBOX, 0, { 0, 54, 27, 81 }, 0, kLeftCentred, kCheckBox, kLabelText },
    { DXUT_CONTROL_CHECKBOX, 1, { 27, 54, 54, 81 }, 0, kLeftCentred, kWhite, kLabelText },
    { DXUT_CONTROL_RADIOBUTTON, 0, { 54, 54, 81, 81 }, 0, kLeftCentred, kCheckBox, kLabelText },
    { DXUT_CONTROL_RADIOBUTTON, 1, { 81, 54, 108, 81 }, 0, kLeftCentred, kWhite, kLabelText },
    { DXUT_CONTROL_COMBOBOX, 0, { 7, 81, 247, 123 }, 0, kCentred, kComboText, kComboFont },
    { DXUT_CONTROL_COMBOBOX, 1, { 272, 0, 325, 49 }, 0, kCentred, kComboButton, kComboFont },
    { DXUT_CONTROL_COMBOBOX, 2, { 7, 123, 241, 265 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_COMBOBOX, 3, { 7, 266, 241, 289 }, 0, kTopLeft, kWhite, kWhite },
    { DXUT_CONTROL_SCROLLBAR, 0, { 243, 144, 265, 155 }, 0, kTopLeft, kScrollPart, kWhite },
    { DXUT_CONTROL_SCROLLBAR, 1, { 243, 124, 265, 144 }, 0, kTopLeft, kScrollPart, kWhite },
    { DXUT_CONTROL_SCROLLBAR, 2, { 243, 155, 265, 176 }, 0, kTopLeft, kScrollPart, kWhite },
    { DXUT_CONTROL_SCROLLBAR, 3, { 266, 123, 286, 167 }, 0, kTopLeft, kWhite, kWhite },
    { DXUT_CONTROL_EDITBOX, 0, { 14, 90, 241, 113 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 1, { 8, 82, 14, 90 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 2, { 14, 82, 241, 90 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 3, { 241, 82, 246, 90 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 4, { 8, 90, 14, 113 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 5, { 241, 90, 246, 113 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 6, { 8, 113, 14, 121 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 7, { 14, 113, 241, 121 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_EDITBOX, 8, { 241, 113, 246, 121 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_LISTBOX, 0, { 13, 124, 241, 265 }, 0, kTopLeft, kWhite, kBlack },
    { DXUT_CONTROL_LISTBOX, 1, { 17, 269, 241, 287 }, 0, kTopLeft, kWhite, kWhite },
};

} // namespace

// Fills the texture and font slots first, then the caption and the control elements that refer to
// those slots by number.
void CDXUTDialog::InitDefaultElements()
{
    SetTexture(0, kSkinTexture);
    // The count follows the height list, so a height appended there gets the next font slot
    // without a change here.
    for (UINT font = 0; font < sizeof(kSkinFontHeights) / sizeof(kSkinFontHeights[0]); ++font)
        SetFont(font, kSkinFace, kSkinFontHeights[font], kFontWeightNormal);

    // The caption starts fully drawn rather than fading in.
    const RECT captionTexture = { 17, 269, 241, 287 };
    // The cell is 224 by 18 pixels, the same one list box element 1 uses; DrawSprite stretches it
    // to the width and height of the caption bar.
    m_CapElement.SetTexture(0, &captionTexture);
    m_CapElement.SetFont(1, 0xFFFFFFFF, DT_LEFT | DT_VCENTER);
    // Texture and text have separate colours, and DrawSprite and DrawText each skip on zero alpha,
    // so both are blended.
    m_CapElement.TextureColor.Blend(DXUT_STATE_NORMAL, 10.0f);
    m_CapElement.FontColor.Blend(DXUT_STATE_NORMAL, 10.0f);

    for (const SkinElement& skin : kSkinElements) {
        // A fresh element for each row, so no setting carries over from the row before. It ends
        // with the pass, so the address given to SetDefaultElement is good only during that call.
        CDXUTElement element;
        // Every cell in the table lies in the one skin texture set in slot 0 above.
        element.iTexture = 0;
        element.rcTexture = skin.texture;
        element.iFont = skin.font;
        element.dwTextFormat = skin.format;
        // Whole colour sets are assigned, so each state keeps its own colour from the table rather
        // than one derived from a single base.
        element.TextureColor = skin.textureColor;
        element.FontColor = skin.fontColor;
        SetDefaultElement(skin.type, skin.element, &element);
    }
}
