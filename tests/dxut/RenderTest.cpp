// The toolkit on a real device: the resource manager follows the device, and dialogs draw the skin. The skin
// is a fixture made here, with each rectangle the controls use filled in its own opaque colour.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "DialogHarness.h"
#include "d3d9/Direct3DDevice9.h"
#include "framework/DXUT.h"

namespace {

// Side of the square skin in texels. WriteSkin sizes its buffer and row stride by it, and
// ManagerFollowsTheDevice compares it with the loaded texture's width.
const int kSkinSize = 512;
const D3DCOLOR kBackground = 0xFF202020;

// A filled rectangle of the skin. Right and bottom are exclusive, as in WriteSkin's loops, so a
// patch { 0, 54, 27, 81 } covers columns 0 to 26 and rows 54 to 80. The patches must not overlap,
// or a later one would overwrite an earlier one's colour.
struct SkinPatch {
    RECT rect;
    D3DCOLOR color;
};

const SkinPatch kFaceCell = { { 0, 0, 136, 54 }, 0xFFC00000 };
const SkinPatch kHighlightCell = { { 136, 0, 272, 54 }, 0xFF00C000 };
const SkinPatch kCheckBoxCell = { { 0, 54, 27, 81 }, 0xFF0000C0 };
const SkinPatch kTickCell = { { 27, 54, 54, 81 }, 0xFFC0C000 };
const SkinPatch kDropdownCell = { { 7, 123, 241, 265 }, 0xFF806000 };
const SkinPatch kComboSelectionCell = { { 7, 266, 241, 289 }, 0xFF008080 };
const SkinPatch kThumbCell = { { 266, 123, 286, 167 }, 0xFFC000C0 };

// Writes the fixture skin as a PNG under the name the skin is loaded by: the loader goes by the bytes.
void WriteSkin(const std::filesystem::path& file)
{
    // Zero bytes make everything outside the patches transparent black, so parts of the skin
    // without a patch add no colour of their own to the pixels the tests read.
    std::vector<BYTE> rgba(kSkinSize * kSkinSize * 4, 0);
    for (const SkinPatch& patch :
         { kFaceCell, kHighlightCell, kCheckBoxCell, kTickCell, kDropdownCell, kComboSelectionCell, kThumbCell })
        for (LONG y = patch.rect.top; y < patch.rect.bottom; ++y)
            for (LONG x = patch.rect.left; x < patch.rect.right; ++x) {
                // Rows are stored one after another with four bytes to a texel: x 27, y 54 starts
                // at byte (54 * 512 + 27) * 4 = 110700.
                BYTE* p = &rgba[(size_t(y) * kSkinSize + size_t(x)) * 4];
                // D3DCOLOR holds alpha in its top byte, then red, green and blue, while the PNG
                // writer takes the bytes as R, G, B, A. 0xFFC0C000 is therefore stored as C0, C0,
                // 00, FF.
                p[0] = BYTE(patch.color >> 16);
                p[1] = BYTE(patch.color >> 8);
                p[2] = BYTE(patch.color);
                p[3] = BYTE(patch.color >> 24);
            }
    // The PNG writer opens the file but makes no folders, so these have to exist first.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_NE(stbi_write_png(file.c_str(), kSkinSize, kSkinSize, 4, rgba.data(), kSkinSize * 4), 0);
}

class Render : public DialogHarness
{
protected:
    void SetUp() override
    {
        // Without a display the device is asked to work offscreen. The variable is set for the
        // whole process and is not cleared in TearDown.
        if (!std::getenv("DISPLAY"))
            setenv("VNH_OFFSCREEN", "1", 1);
        m_oldDir = std::filesystem::current_path();
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        m_dir = std::filesystem::temp_directory_path() / ("vnh-dxut-" + std::to_string(getpid()));
        WriteSkin(m_dir / "Assets" / "UI" / "DXUTControls.dds");
        // The skin is looked up relative to the working directory. The change has to follow
        // WriteSkin, which creates m_dir, because current_path throws for a missing directory.
        std::filesystem::current_path(m_dir);
        DXUTGetGlobalDialogResourceManager();
        ASSERT_EQ(DXUTInit(false, false, false), S_OK);
        DXUTCreateWindow(L"Vornhollow");
        ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
        // The dialog is as large as the back buffer, so the tests can use the same coordinates for
        // controls and for pixels.
        dialog.SetSize(1024, 768);
        // Four equal corners give a flat background, so one constant can be compared at any
        // uncovered point.
        dialog.SetBackgroundColors(kBackground, kBackground, kBackground, kBackground);
    }

    void TearDown() override
    {
        // The device goes first, while the skin's folder still exists; then the process leaves
        // m_dir before deleting it, so that its working directory stays valid.
        DXUTShutdown();
        std::filesystem::current_path(m_oldDir);
        std::filesystem::remove_all(m_dir);
    }

    // Draws frames long enough for every colour to reach its state, and reads the back buffer.
    void DrawFrames(int frames = 3)
    {
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        for (int i = 0; i < frames; ++i) {
            // Black differs from kBackground, so a pixel that the dialog failed to cover would not
            // pass for its background.
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
            device->BeginScene();
            // Each frame claims that a full second has passed, so the default three frames give
            // colour blends three seconds without any real waiting.
            dialog.OnRender(1.0f);
            device->EndScene();
        }
        ASSERT_EQ(device->ReadBackBuffer(m_pixels, &m_width, &m_height), S_OK);
    }

    // Valid only after DrawFrames has filled m_pixels, and only for points inside the back buffer;
    // nothing is checked here.
    D3DCOLOR Pixel(int x, int y) const { return m_pixels[size_t(y) * m_width + size_t(x)]; }

    std::filesystem::path m_oldDir, m_dir;
    std::vector<D3DCOLOR> m_pixels;
    UINT m_width = 0, m_height = 0;
};

} // namespace

TEST(RenderSetUp, MissingSkinFailsTheDevice)
{
    if (!std::getenv("DISPLAY"))
        setenv("VNH_OFFSCREEN", "1", 1);
    const std::filesystem::path oldDir = std::filesystem::current_path();
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / ("vnh-noskin-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    // Constructed before the device, so its font node is there to be examined after creation has
    // failed.
    CDXUTDialog dialog;
    ASSERT_EQ(DXUTInit(false, false, false), S_OK);
    DXUTCreateWindow(L"Vornhollow");
    EXPECT_TRUE(FAILED(DXUTCreateDevice(0, true, 1024, 768)));
    EXPECT_EQ(DXUTGetD3DDevice(), nullptr);
    EXPECT_EQ(DXUTGetGlobalDialogResourceManager()->m_pSprite, nullptr) << "the sprite comes after the textures";
    EXPECT_EQ(dialog.GetFont(0)->pFont, nullptr) << "the fonts made before the missing skin are given back";
    DXUTShutdown();
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(empty);
}

TEST_F(Render, ManagerFollowsTheDevice)
{
    CDXUTDialogResourceManager* manager = DXUTGetGlobalDialogResourceManager();
    // The node is kept across the shutdown below, to show that the same node loses its texture and
    // later gets one again.
    DXUTTextureNode* skin = dialog.GetTexture(0);
    ASSERT_NE(skin->pTexture, nullptr);
    EXPECT_EQ(skin->dwWidth, DWORD(kSkinSize));
    for (UINT i = 0; i < 4; ++i)
        EXPECT_NE(dialog.GetFont(i)->pFont, nullptr) << i;
    EXPECT_NE(manager->m_pSprite, nullptr);
    EXPECT_NE(manager->m_pStateBlock, nullptr);

    const int fonts = manager->m_FontCache.GetSize();
    DXUTShutdown();
    EXPECT_EQ(skin->pTexture, nullptr);
    EXPECT_EQ(dialog.GetFont(0)->pFont, nullptr);
    EXPECT_EQ(manager->m_pSprite, nullptr);
    EXPECT_EQ(manager->m_pStateBlock, nullptr);
    EXPECT_EQ(manager->m_FontCache.GetSize(), fonts) << "the nodes stay for the next device";

    DXUTGetGlobalDialogResourceManager();
    // The second device needs no new DXUTInit or DXUTCreateWindow. TearDown shuts this one down.
    ASSERT_EQ(DXUTCreateDevice(0, true, 1024, 768), S_OK);
    EXPECT_EQ(dialog.GetTexture(0), skin);
    EXPECT_NE(skin->pTexture, nullptr);
    EXPECT_NE(dialog.GetFont(3)->pFont, nullptr);
}

TEST_F(Render, ButtonFaceAndCheckBoxTick)
{
    dialog.AddButton(1, L"", 100, 100, 136, 54);
    CDXUTCheckBox *checked = nullptr, *unchecked = nullptr;
    dialog.AddCheckBox(2, L"", 300, 100, 100, 27, true, 0, false, &checked);
    dialog.AddCheckBox(3, L"", 300, 200, 100, 27, false, 0, false, &unchecked);
    DrawFrames();
    EXPECT_EQ(Pixel(10, 10), kBackground);
    // The centre of the button: 100 + 136 / 2 and 100 + 54 / 2. The caption is empty, so no letter
    // can cover it.
    EXPECT_EQ(Pixel(168, 127), kFaceCell.color) << "the face lies over the transparent highlight";
    EXPECT_EQ(Pixel(313, 113), kTickCell.color);
    // The unticked box blends blue 0xC0 at 0x96 / 0xFF, about 0.59, over the background's 0x20:
    // 192 * 0.59 + 32 * 0.41 is about 126, or 0x7E. The bounds leave room for rounding but exclude
    // both the bare background and the opaque box.
    const D3DCOLOR box = Pixel(313, 213);
    EXPECT_GT(box & 0xFF, 0x60u) << std::hex << box << ": the box at 0x96 alpha over the background";
    EXPECT_LT(box & 0xFF, 0xC0u) << std::hex << box;

    Mouse(WM_MOUSEMOVE, 150, 120);
    DrawFrames();
    EXPECT_EQ(Pixel(101, 101), kFaceCell.color) << "a hovered button moves up and left";
    // The last pixel of the button at rest, 100 + 136 - 1 and 100 + 54 - 1, is uncovered once the
    // button has shifted.
    EXPECT_EQ(Pixel(235, 153), kBackground);
}

TEST_F(Render, OpenComboBoxAndScrolledList)
{
    CDXUTComboBox* combo = nullptr;
    dialog.AddComboBox(1, 100, 100, 200, 30, 0, false, &combo);
    for (const WCHAR* text : { L"Red", L"Blue", L"Green" })
        combo->AddItem(text, nullptr);
    CDXUTListBox* list = nullptr;
    dialog.AddListBox(2, 500, 100, 200, 120, 0, &list);
    for (int i = 0; i < 20; ++i)
        list->AddItem(L"line", nullptr);
    DrawFrames(1);
    // A reference to the live rectangle, so the checks after the click use its current values.
    const RECT& dropdown = combo->m_rcDropdown;
    EXPECT_EQ(Pixel(dropdown.left + 3, dropdown.bottom - 3), kBackground) << "closed";

    Click(110, 110);
    ASSERT_TRUE(combo->m_bOpened);
    DrawFrames();
    EXPECT_EQ(Pixel(dropdown.left + 3, dropdown.bottom - 3), kDropdownCell.color);
    // Read only after DrawFrames, since the item rectangles are laid out while the open box is
    // drawn.
    const RECT& selected = combo->GetItem(0)->rcActive;
    EXPECT_EQ(Pixel(dropdown.left + 3, selected.top), kComboSelectionCell.color) << "the highlighted item's bar";

    const RECT& thumb = list->m_ScrollBar.m_rcThumb;
    // Twenty lines do not fit in the list's 120 pixels, so there must be a thumb; an empty one
    // would make the centre point below meaningless.
    ASSERT_GT(thumb.bottom, thumb.top);
    EXPECT_EQ(Pixel((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2), kThumbCell.color);
}

TEST_F(Render, MissingSpriteDrawsNoControls)
{
    CDXUTDialogResourceManager* manager = DXUTGetGlobalDialogResourceManager();
    dialog.AddButton(1, L"Start", 100, 100, 136, 54);
    ID3DXSprite* sprite = manager->m_pSprite;
    manager->m_pSprite = nullptr;
    DrawFrames();
    // The manager still owns the sprite, so the pointer has to be back before TearDown for the
    // shutdown to release it.
    manager->m_pSprite = sprite;
    // This is where the button's face would be. The background colour, not the black of the clear,
    // shows that the dialog's background is drawn without the sprite.
    EXPECT_EQ(Pixel(168, 127), kBackground);
}

namespace {

// An edit box on the device, so that its text is measured with the skin's font.
class EditOnDevice : public Render
{
protected:
    void SetUp() override
    {
        // The base fixture must run first: it creates the device that the frame below is drawn on.
        Render::SetUp();
        dialog.AddEditBox(9, L"", 100, 100, 200, 34, false, &edit);
        CDXUTDialog::RequestFocus(edit);
        DrawFrames(1);
    }

    void Type(const std::wstring& text)
    {
        for (WCHAR c : text)
            Char(c);
    }

    // The dialog creates the control and hands back this pointer; the fixture does not delete it.
    CDXUTEditBox* edit = nullptr;
};

} // namespace

TEST_F(EditOnDevice, LongTextScrollsToKeepTheCaretInside)
{
    Type(std::wstring(60, L'w'));
    DrawFrames(1);
    EXPECT_GT(edit->m_nFirstVisible, 0);
    int firstX = 0, caretX = 0;
    edit->m_Buffer.CPtoX(edit->m_nFirstVisible, FALSE, &firstX);
    edit->m_Buffer.CPtoX(edit->m_nCaret, FALSE, &caretX);
    // Both positions count from the start of the text, so their difference is the caret's distance
    // from the left edge of the visible part.
    EXPECT_LE(caretX - firstX, edit->m_rcText.right - edit->m_rcText.left);
    KeyDown(VK_HOME);
    EXPECT_EQ(edit->m_nFirstVisible, 0);
    // Puts the caret behind the 60th letter, so that SetText has a caret to bring back from the
    // end.
    KeyDown(VK_END);
    edit->SetText(L"");
    EXPECT_EQ(edit->m_nFirstVisible, 0);
    EXPECT_EQ(edit->m_nCaret, 0);
}

TEST_F(EditOnDevice, CtrlArrowsMoveByWords)
{
    edit->SetText(L"lunch money");
    edit->PlaceCaret(8);
    SetVirtualKeyDown(VK_CONTROL, true);
    // The words start at 0 and 6 and the text ends at 11. From 8, inside "money", left goes to 6,
    // then 0, and stays there; right goes to 6, then to the end.
    struct Step { UINT key; int caret; } steps[] = {
        { VK_LEFT, 6 }, { VK_LEFT, 0 }, { VK_LEFT, 0 }, { VK_RIGHT, 6 }, { VK_RIGHT, 11 },
    };
    for (const Step& s : steps) {
        KeyDown(s.key);
        EXPECT_EQ(edit->m_nCaret, s.caret) << s.key;
    }
    // Ctrl is held as key state rather than sent with each key, so it stays down until released
    // here.
    SetVirtualKeyDown(VK_CONTROL, false);
}

TEST_F(EditOnDevice, ClickPlacesTheCaretAndDragSelects)
{
    edit->SetText(L"abcdef");
    int x3 = 0;
    edit->m_Buffer.CPtoX(3, FALSE, &x3);
    const int textLeft = edit->m_rcText.left;
    // One pixel past the leading edge of "d" is nearest to position 3.
    Mouse(WM_LBUTTONDOWN, textLeft + x3 + 1, 120);
    EXPECT_EQ(edit->m_nCaret, 3);
    // The point lies far beyond the box, so the caret stops at the end, 6, while the selection
    // start stays at 3.
    Mouse(WM_MOUSEMOVE, textLeft + 500, 120);
    Mouse(WM_LBUTTONUP, textLeft + 500, 120);
    EXPECT_EQ(edit->m_nCaret, 6);
    EXPECT_EQ(edit->m_nSelStart, 3);
    Mouse(WM_LBUTTONDOWN, textLeft - 3, 120);
    EXPECT_EQ(edit->m_nCaret, 0) << "left of the text";
}

TEST_F(EditOnDevice, ClipboardCarriesNonAsciiText)
{
    // The second argument selects the whole text for the copy. The control characters 3, 22 and 24
    // are Ctrl+C, Ctrl+V and Ctrl+X.
    edit->SetText(L"Straße 日本", true);
    Char(3);
    edit->SetText(L"é");
    Char(22);
    EXPECT_STREQ(edit->GetText(), L"éStraße 日本");
    SetVirtualKeyDown(VK_SHIFT, true);
    for (int i = 0; i < 2; ++i)
        KeyDown(VK_LEFT);
    SetVirtualKeyDown(VK_SHIFT, false);
    Char(24);
    EXPECT_STREQ(edit->GetText(), L"éStraße ");
    KeyDown(VK_HOME);
    Char(22);
    EXPECT_STREQ(edit->GetText(), L"日本éStraße ");
    EXPECT_EQ(edit->m_nCaret, 2);
    // The two pastes and the cut account for the three events; SetText and the copy raise none.
    EXPECT_EQ(EventCodes(), std::vector<UINT>(3, EVENT_EDITBOX_CHANGE));
}

TEST_F(EditOnDevice, SelectionAndCaretAreDrawn)
{
    edit->SetText(L"ab cd");
    SetVirtualKeyDown(VK_SHIFT, true);
    // Two steps left from the end, 5, select "cd" and leave the caret at 3, the selection's moving
    // end.
    KeyDown(VK_LEFT);
    KeyDown(VK_LEFT);
    SetVirtualKeyDown(VK_SHIFT, false);
    DrawFrames(1);
    int x3 = 0, x5 = 0;
    edit->m_Buffer.CPtoX(3, FALSE, &x3);
    edit->m_Buffer.CPtoX(5, FALSE, &x5);
    const int left = edit->m_rcText.left, top = edit->m_rcText.top;
    EXPECT_EQ(Pixel(left + (x3 + x5) / 2, top), edit->m_SelBkColor);
    EXPECT_EQ(Pixel(left + x3, top + 2), edit->m_CaretColor) << "the caret at the selection's start";
    // Just left of the caret lies the unselected space, which has no ink, so the background shows
    // through.
    EXPECT_EQ(Pixel(left + x3 - 3, top + 1), kBackground);
}
