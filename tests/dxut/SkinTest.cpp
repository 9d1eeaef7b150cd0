// The resource manager's font and texture lookups, the dialogs' tables and the skin's default elements.

#include <gtest/gtest.h>

#include "dxut/DXUTgui.h"

// Two dialogs must end up with the very same font and texture nodes. The counts are taken after
// the first dialog exists, because the manager is global to the process and may already hold nodes
// from other tests, so only the difference made by the second dialog says anything.
TEST(Skin, DialogsShareTheSkinFontsAndTexture)
{
    CDXUTDialog first;
    CDXUTDialogResourceManager* manager = DXUTGetGlobalDialogResourceManager();
    const int fonts = manager->m_FontCache.GetSize();
    const int textures = manager->m_TextureCache.GetSize();
    CDXUTDialog second;
    EXPECT_EQ(manager->m_FontCache.GetSize(), fonts);
    EXPECT_EQ(manager->m_TextureCache.GetSize(), textures);
    // Node pointers are compared, not their contents, so a second node with equal values would
    // fail here.
    for (UINT i = 0; i < 4; ++i)
        EXPECT_EQ(first.GetFont(i), second.GetFont(i)) << i;
    const LONG heights[] = { 16, 48, 24, 14 };
    for (UINT i = 0; i < 4; ++i) {
        EXPECT_STREQ(first.GetFont(i)->strFace, L"Comic Sans MS");
        EXPECT_EQ(first.GetFont(i)->nHeight, heights[i]);
        EXPECT_EQ(first.GetFont(i)->nWeight, 400);
    }
    EXPECT_STREQ(first.GetTexture(0)->strFilename, L"Assets\\UI\\DXUTControls.dds");
}

TEST(Skin, LookupsIgnoreLetterCaseButNotSize)
{
    // Slot 0 of both tables is filled by the dialog's constructor, so it serves as the known node
    // against which the differently written names are compared.
    CDXUTDialog dialog;
    CDXUTDialogResourceManager* manager = DXUTGetGlobalDialogResourceManager();
    dialog.SetTexture(1, L"Assets\\UI\\dxutcontrols.dds");
    EXPECT_EQ(dialog.GetTexture(1), dialog.GetTexture(0));

    // Same face in lower case at the height and weight of slot 0, so the existing node is found
    // again. One unit more height, 17 instead of 16, is enough to need a node of its own.
    dialog.SetFont(4, L"comic sans ms", 16, 400);
    EXPECT_EQ(dialog.GetFont(4), dialog.GetFont(0));
    dialog.SetFont(5, L"Comic Sans MS", 17, 400);
    EXPECT_NE(dialog.GetFont(5), dialog.GetFont(0));
    EXPECT_EQ(dialog.GetFont(5)->nHeight, 17);
    const int fonts = manager->m_FontCache.GetSize();
    // AddFont returns an index into the manager's cache, not a dialog slot, so GetFontNode has to
    // turn it into a node before it can be compared. The unchanged count shows that the face was
    // found rather than added and then matched by chance.
    EXPECT_EQ(manager->GetFontNode(manager->AddFont(L"COMIC SANS MS", 17, 400)), dialog.GetFont(5));
    EXPECT_EQ(manager->m_FontCache.GetSize(), fonts);
}

TEST(Skin, UnsetTableNumbersResolveToNothing)
{
    CDXUTDialog dialog;
    // The skin fills slots 0 to 3, so setting slot 9 has to grow the table over 4 to 8. Slot 7
    // lies in that gap, slot 40 beyond the end and index -1 is the gap's own marker; each must
    // give null instead of reading outside the table.
    dialog.SetFont(9, L"Comic Sans MS", 16, 400);
    EXPECT_EQ(dialog.GetFont(7), nullptr);     // filled with -1 on the way to 9
    EXPECT_EQ(dialog.GetFont(40), nullptr);
    EXPECT_EQ(dialog.GetTexture(3), nullptr);
    EXPECT_EQ(DXUTGetGlobalDialogResourceManager()->GetFontNode(-1), nullptr);
}

// A font rather than a texture: every device made later in the process creates the manager's nodes, and a
// face that fontconfig does not know still gets one, where a missing texture file would fail the device.
TEST(Skin, LongNamesAreCutAndStillMatch)
{
    CDXUTDialogResourceManager* manager = DXUTGetGlobalDialogResourceManager();
    std::wstring longName(400, L'x');
    // Of the 400 characters 259 are kept. The second name differs only from character 401 on, past
    // the cut, so the lookup must match it against the stored short form; comparing the full name
    // would add a new node on each call.
    const int index = manager->AddFont(longName.c_str(), 16, 400);
    EXPECT_EQ(wcslen(manager->GetFontNode(index)->strFace), 259u);
    EXPECT_EQ(manager->AddFont((longName + L"tail").c_str(), 16, 400), index);
}

TEST(Skin, BlendRates)
{
    DXUTBlendColor color;
    color.Init(0xFF204060);
    EXPECT_EQ(DWORD(color.Current), 0x00000000u) << "a new colour starts hidden";
    EXPECT_EQ(color.States[DXUT_STATE_DISABLED], 0xC8808080u);
    EXPECT_EQ(color.States[DXUT_STATE_HIDDEN], 0u);

    // The three blends fit a step of 1 - rate^(30 * seconds) towards the state's colour: no time
    // gives 1 - 1 = 0, rate 0 gives 1 - 0 = 1, and 1/30 s at rate 0.5 gives 1 - 0.5 = 0.5.
    color.Blend(DXUT_STATE_NORMAL, 0.0f);
    EXPECT_EQ(DWORD(color.Current), 0x00000000u) << "no time, no change";
    color.Blend(DXUT_STATE_NORMAL, 0.5f, 0.0f);
    EXPECT_EQ(DWORD(color.Current), 0xFF204060u) << "rate 0 jumps";

    // Starts from the opaque colour the jump above left behind, so alpha goes from 1 to 0.5 on its
    // way to the hidden state's 0.
    color.Blend(DXUT_STATE_HIDDEN, 1.0f / 30.0f, 0.5f);
    EXPECT_NEAR(color.Current.a, 0.5f, 1e-5f) << "one thirtieth of a second at rate 0.5 goes half way";
}

TEST(Skin, RefreshHidesTheElement)
{
    CDXUTDialog dialog;
    CDXUTElement element = *dialog.GetDefaultElement(DXUT_CONTROL_BUTTON, 0);
    // Both colours are first made visible with a jump. A new colour starts with alpha 0, so
    // without this the test would pass even if Refresh did nothing.
    element.TextureColor.Blend(DXUT_STATE_NORMAL, 1.0f, 0.0f);
    element.FontColor.Blend(DXUT_STATE_NORMAL, 1.0f, 0.0f);
    element.Refresh();
    EXPECT_EQ(element.TextureColor.Current.a, 0.0f);
    EXPECT_EQ(element.FontColor.Current.a, 0.0f);
}

TEST(Skin, CaptionIsDrawnAtOnce)
{
    CDXUTDialog dialog;
    // Current is already opaque white without a single Blend call, unlike a freshly initialised
    // blend colour, which starts at 0.
    EXPECT_EQ(DWORD(dialog.m_CapElement.TextureColor.Current), 0xFFFFFFFFu);
    EXPECT_EQ(DWORD(dialog.m_CapElement.FontColor.Current), 0xFFFFFFFFu);
    EXPECT_EQ(dialog.m_CapElement.iFont, 1u);
    EXPECT_EQ(dialog.m_CapElement.dwTextFormat, DWORD(DT_LEFT | DT_VCENTER));
}

// Each row samples one element in one state, and the states vary from row to row so that the
// colours of all of them are touched without listing every combination.
TEST(Skin, DefaultElements)
{
    struct Case {
        DXUT_CONTROL_TYPE type;
        UINT element;
        RECT texture;
        UINT font;
        DWORD format;
        DXUT_CONTROL_STATE state;
        D3DCOLOR textureColor, fontColor;
    } cases[] = {
        { DXUT_CONTROL_BUTTON, 0, { 0, 0, 136, 54 }, 3, 0x15, DXUT_STATE_MOUSEOVER, 0xFFFFFFFF, 0xFFFF0000 },
        { DXUT_CONTROL_BUTTON, 1, { 136, 0, 272, 54 }, 3, 0x15, DXUT_STATE_NORMAL, 0x00FFFFFF, 0xFFFFFFFF },
        { DXUT_CONTROL_BUTTON, 1, { 136, 0, 272, 54 }, 3, 0x15, DXUT_STATE_PRESSED, 0x80FF0000, 0xFFFFFFFF },
        { DXUT_CONTROL_BUTTON, 7, { 403, 160, 483, 240 }, 3, 0x15, DXUT_STATE_FOCUS, 0x1EFFFFFF, 0xFFFFFFFF },
        { DXUT_CONTROL_BUTTON, 9, { 404, 240, 484, 320 }, 3, 0x15, DXUT_STATE_MOUSEOVER, 0xFFFFFFFF, 0xFFFF0000 },
        { DXUT_CONTROL_BUTTON, 16, { 163, 400, 243, 480 }, 3, 0x15, DXUT_STATE_DISABLED, 0xC8808080, 0xC8808080 },
        { DXUT_CONTROL_STATIC, 0, { 0, 0, 0, 0 }, 0, 0x15, DXUT_STATE_DISABLED, 0xC8808080, 0xC8C8C8C8 },
        { DXUT_CONTROL_CHECKBOX, 0, { 0, 54, 27, 81 }, 0, 0x04, DXUT_STATE_NORMAL, 0x96FFFFFF, 0xFFFFFFFF },
        { DXUT_CONTROL_RADIOBUTTON, 1, { 81, 54, 108, 81 }, 0, 0x04, DXUT_STATE_DISABLED, 0xC8808080, 0xC8C8C8C8 },
        { DXUT_CONTROL_COMBOBOX, 0, { 7, 81, 247, 123 }, 0, 0x05, DXUT_STATE_FOCUS, 0xAAE6E6E6, 0xFFFFFFFF },
        { DXUT_CONTROL_COMBOBOX, 1, { 272, 0, 325, 49 }, 0, 0x05, DXUT_STATE_PRESSED, 0xFF969696, 0xFF000000 },
        { DXUT_CONTROL_COMBOBOX, 2, { 7, 123, 241, 265 }, 0, 0x00, DXUT_STATE_NORMAL, 0xFFFFFFFF, 0xFF000000 },
        { DXUT_CONTROL_SCROLLBAR, 2, { 243, 155, 265, 176 }, 0, 0x00, DXUT_STATE_DISABLED, 0xFFC8C8C8, 0xC8808080 },
        { DXUT_CONTROL_SCROLLBAR, 3, { 266, 123, 286, 167 }, 0, 0x00, DXUT_STATE_DISABLED, 0xC8808080, 0xC8808080 },
        { DXUT_CONTROL_EDITBOX, 8, { 241, 113, 246, 121 }, 0, 0x00, DXUT_STATE_NORMAL, 0xFFFFFFFF, 0xFF000000 },
        { DXUT_CONTROL_LISTBOX, 1, { 17, 269, 241, 287 }, 0, 0x00, DXUT_STATE_NORMAL, 0xFFFFFFFF, 0xFFFFFFFF },
    };
    CDXUTDialog dialog;
    for (const Case& c : cases) {
        const CDXUTElement* element = dialog.GetDefaultElement(c.type, c.element);
        // Stops the test at a missing element, since the lines below dereference it.
        ASSERT_NE(element, nullptr) << c.type << "/" << c.element;
        EXPECT_EQ(element->iTexture, 0u);
        EXPECT_EQ(element->rcTexture.left, c.texture.left) << c.type << "/" << c.element;
        EXPECT_EQ(element->rcTexture.top, c.texture.top) << c.type << "/" << c.element;
        EXPECT_EQ(element->rcTexture.right, c.texture.right) << c.type << "/" << c.element;
        EXPECT_EQ(element->rcTexture.bottom, c.texture.bottom) << c.type << "/" << c.element;
        EXPECT_EQ(element->iFont, c.font) << c.type << "/" << c.element;
        EXPECT_EQ(element->dwTextFormat, c.format) << c.type << "/" << c.element;
        EXPECT_EQ(element->TextureColor.States[c.state], c.textureColor) << c.type << "/" << c.element;
        EXPECT_EQ(element->FontColor.States[c.state], c.fontColor) << c.type << "/" << c.element;
    }
    // A button has 18 elements, 0 to 17, so 18 is the first index past the end. A control type
    // without a matching default must give null as well.
    EXPECT_EQ(dialog.GetDefaultElement(DXUT_CONTROL_BUTTON, 18), nullptr);
    EXPECT_EQ(dialog.GetDefaultElement(5, 0), nullptr);
}

TEST(Skin, ControlsKeepTheirCopiesOfTheDefaults)
{
    CDXUTDialog dialog;
    CDXUTButton* before = nullptr;
    ASSERT_EQ(dialog.AddButton(1, L"a", 0, 0, 10, 10, 0, 0, 1, true, false, &before), S_OK);
    // Works on a local copy with only the font changed; the dialog's default stays as it was until
    // SetDefaultElement stores the copy.
    CDXUTElement changed = *dialog.GetDefaultElement(DXUT_CONTROL_BUTTON, 0);
    changed.iFont = 2;
    EXPECT_EQ(dialog.SetDefaultElement(DXUT_CONTROL_BUTTON, 0, &changed), S_OK);
    CDXUTButton* after = nullptr;
    dialog.AddButton(2, L"b", 0, 0, 10, 10, 0, 0, 1, true, false, &after);
    // The first button was made before the change and keeps font 3, the second takes font 2.
    // Changing a default therefore never restyles controls that already exist.
    EXPECT_EQ(before->GetElement(0)->iFont, 3u);
    EXPECT_EQ(after->GetElement(0)->iFont, 2u);
    EXPECT_EQ(after->m_Elements.GetSize(), 18);
}
