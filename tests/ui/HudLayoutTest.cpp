/*
 * These tests switch the interface to a screen, run that screen's layout method and compare the
 * positions and visibility of controls and sprites with fixed numbers. ExpectPlaces does the
 * comparing for controls, naming the screen and the control id in each failure. The same screens
 * are checked at two window sizes, which shows what stays put, what follows an edge and what is
 * centred.
 */
#include "tests/ui/UiFixture.h"

namespace {

struct Place { int id; UINT type; int x, y; bool visible; };

void ExpectPlaces(UIState* ui, std::initializer_list<Place> places, const char* screen)
{
    for (const Place& p : places) {
        CDXUTControl* control = ui->GetControl(p.id, p.type);
        // A failed ASSERT leaves only this helper: the remaining places go unchecked, but the
        // calling test continues.
        ASSERT_NE(control, nullptr) << screen << " " << p.id;
        EXPECT_EQ(control->m_x, p.x) << screen << " " << p.id;
        EXPECT_EQ(control->m_y, p.y) << screen << " " << p.id;
        EXPECT_EQ(control->GetVisible(), p.visible) << screen << " " << p.id;
    }
}

}

using HudLayout = UiFixture;

TEST_F(HudLayout, GameScreensFor1024By768)
{
    ui->SetScreen(UIState::kHudScreen);
    ui->LayoutHud();
    ExpectPlaces(ui, {
        { 8, DXUT_CONTROL_BUTTON, 874, 0, true }, { 11, DXUT_CONTROL_BUTTON, 874, 75, false },
        { 14, DXUT_CONTROL_BUTTON, 0, 648, true }, { 20, DXUT_CONTROL_BUTTON, 270, 648, true },
        { 17, DXUT_CONTROL_BUTTON, 360, 648, true }, { 22, DXUT_CONTROL_BUTTON, 720, 648, true },
        { 23, DXUT_CONTROL_BUTTON, 924, 468, false }, { 67, DXUT_CONTROL_COMBOBOX, 337, 0, false },
        { 69, DXUT_CONTROL_LISTBOX, 774, 50, false }, { 70, DXUT_CONTROL_EDITBOX, 774, 150, false },
    }, "heads-up");

    // The second layout runs on the controls the first one left. Button 11 keeps its place at
    // (874, 75) but must turn from hidden to shown.
    ui->SetScreen(UIState::kInGameOptionsScreen);
    ui->LayoutInGameOptions();
    ExpectPlaces(ui, {
        { 0, DXUT_CONTROL_BUTTON, 874, 0, true }, { 1, DXUT_CONTROL_BUTTON, 874, 25, true },
        { 9, DXUT_CONTROL_BUTTON, 874, 50, true }, { 11, DXUT_CONTROL_BUTTON, 874, 75, true },
        { 10, DXUT_CONTROL_BUTTON, 874, 100, true }, { 21, DXUT_CONTROL_BUTTON, 630, 648, true },
        { 23, DXUT_CONTROL_BUTTON, 924, 468, false }, { 69, DXUT_CONTROL_LISTBOX, 774, 50, false },
    }, "in-game options");
    EXPECT_EQ(ui->m_hintDialog.m_x, 10);
    EXPECT_EQ(ui->m_hintDialog.m_y, 580);
    EXPECT_EQ(ui->m_hintDialog.m_width, 840);
    EXPECT_EQ(ui->m_hintDialog.GetControl(HintDialog::kTextId, DXUT_CONTROL_STATIC)->m_width, 835);
    const ScreenSprite* minimap = ui->m_screenSprites.Get("minimap.png");
    // The minimap's corner lies 180 from the right and bottom edges: 1024 - 180 = 844 and 768 -
    // 180 = 588. The larger window gives 1100 and 844 by the same sum.
    EXPECT_EQ(minimap->pos.x, 844.0f);
    EXPECT_EQ(minimap->pos.y, 588.0f);
}

TEST_F(HudLayout, TrackListShowsOnlyWithMusicAndTracks)
{
    ui->SetScreen(UIState::kHudScreen);
    CDXUTComboBox* tracks = static_cast<CDXUTComboBox*>(ui->GetControl(67, DXUT_CONTROL_COMBOBOX));
    // This item only makes the list non-empty for the music-off check. The layout with music on
    // fills the list anew from the jukebox, which has no tracks, so the list stays hidden for the
    // other reason.
    tracks->AddItem(L"song.mp3", nullptr);
    ui->m_musicOn = false;
    ui->LayoutHud();
    EXPECT_FALSE(tracks->GetVisible()) << "music off";
    ui->m_musicOn = true;
    ui->LayoutHud();
    EXPECT_FALSE(tracks->GetVisible()) << "refilled from an empty jukebox";
}

class HudLayoutLarge : public UiFixture
{
protected:
    // This replaces the base SetUp without calling it, so the window is started once, at this
    // size.
    void SetUp() override { Start(1280, 1024); }
};

TEST_F(HudLayoutLarge, GameScreensFor1280By1024)
{
    ui->SetScreen(UIState::kHudScreen);
    ui->LayoutHud();
    // The combo box moves by half the added width, 337 + (1280 - 1024) / 2 = 465, while button 14
    // keeps 120 from the bottom, 1024 - 120 = 904.
    ExpectPlaces(ui, { { 67, DXUT_CONTROL_COMBOBOX, 465, 0, false }, { 14, DXUT_CONTROL_BUTTON, 0, 904, true } },
                 "heads-up");
    ScreenSprites& sprites = ui->m_screenSprites;
    EXPECT_EQ(sprites.Get("minimap.png")->pos.x, 1100.0f);
    EXPECT_EQ(sprites.Get("minimap.png")->pos.y, 844.0f);
    EXPECT_EQ(sprites.Get("connectedp1.png")->pos.x, 805.0f);
    EXPECT_EQ(sprites.Get("lagp2.png")->pos.x, 980.0f);
    EXPECT_EQ(sprites.Get("disconnectedp4.png")->pos.y, 18.0f);

    ui->OnResetDevice();
    // (1280 - 1024) / 2 = 128 is the margin left of a title 1024 wide.
    EXPECT_EQ(sprites.Get("title1024x768.png")->pos.x, 128.0f) << "the title is centred for this size";
}
