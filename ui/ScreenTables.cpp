// The control table, the screen table and the help texts, and showing a screen from them.

#include "dxut/DXUTgui.h"
#include "ui/ControlIds.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIComboBox.h"
#include "ui/UIEditBox.h"
#include "ui/UIListBox.h"
#include "ui/UIRadioButton.h"
#include "ui/UIState.h"
#include "ui/UIStatic.h"

// Skin elements of the buttons: the menu button, and the command buttons' lit and dim cells.
static const int kMenuLit = 0, kMenuDim = 1;
// These are Windows virtual-key codes. A letter key's code equals its capital character, which is
// why the button table can write 'B' directly.
static const int kNoKey = 0, kEnterKey = 13, kSpaceKey = 32, kPauseKey = 19;
static const int kCommandSize = 80;
static const int kMenuWidth = 125, kMenuHeight = 22;

// The lobby is centred on its wider panel.
static const int kLobbyHalfWidth = 250, kLobbyHalfHeight = 11;

static const wchar_t* const kCreditsMakers =
    L"Vornhollow\n"
    L"made by The Vornhollow team\n"
    L"\n"
    L"Programming: The Vornhollow team\n"
    L"Art: The Vornhollow team\n"
    L"Sound: The Vornhollow team\n"
    L"Design: The Vornhollow team";
static const wchar_t* const kCreditsThanks =
    L"Who did what: the team wrote the code,\n"
    L"drew the schoolyard, its children and towers,\n"
    L"recorded the sounds and tuned the game together.\n"
    L"\n"
    L"Thank you for playing!\n"
    L"Thanks to everyone who tried the early games.";
static const wchar_t* const kCreditsSchool =
    L"Set at Hollowmere Elementary School,\n"
    L"with its teachers, lunch staff\n"
    L"and the playground monitors.";

// The tables fill these structs by position, so the values of a row must keep the order of the
// fields.
struct ButtonRow { int id; const wchar_t* label; int x, y, w, h, hotKey, lit, dim; };
struct TextRow { int id; const wchar_t* label; int x, y, w, h; };
struct BoxRow { int id; int x, y, w, h; };
// Radio buttons carry no size here; they are all created 20 by 20.
struct RadioRow { int id; UINT group; int x, y; };

// Fills m_controls with descriptions by id and creates no toolkit control; that happens when
// SetScreen shows a screen. The back buffer size must be set beforehand, because the command
// buttons' positions are worked out from it here. Each table writes into the same map, so an id
// may be used only once across all of them.
void UIState::CreateControls()
{
    const int W = int(m_backBufferWidth), H = int(m_backBufferHeight);
    // The row's y is relative to the dialog, like the other coordinates in these tables.
    const int row = H - kCommandRowFromBottom, cmd = kCommandSize;
    // Menu rows are 25 apart and 22 high, leaving a gap of 3; command cells are 90 apart and 80
    // wide, leaving 10. Buttons may share a place when their screens differ, as 1 and 2 do. Pairs
    // 28 and 44, and 29 and 45, share a place on the title screen itself, so only visibility can
    // keep them apart. A key letter in a label is mere text; the hotKey column is what reaches the
    // toolkit.
    const ButtonRow buttons[] = {
        { 0, L"Full Screen", 0, 0, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 1, L"Settings", 0, 25, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 2, L"Single Player", 0, 25, kMenuWidth, kMenuHeight, kEnterKey, kMenuLit, kMenuDim },
        { 3, L"Multiplayer", 0, 50, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 4, L"Quit", 0, 125, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 5, L"Halvorn", 0, 0, kMenuWidth, kMenuHeight, kSpaceKey, kMenuLit, kMenuDim },
        { 6, L"Vessik", 0, 0, kMenuWidth, kMenuHeight, kSpaceKey, kMenuLit, kMenuDim },
        { 7, L"Options", 0, 75, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 8, L"Options", W - 150, 0, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 9, L"Back to Title", 0, 50, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 10, L"Back to Game", 0, 100, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 11, L"Pause", 0, 75, kMenuWidth, kMenuHeight, kPauseKey, kMenuLit, kMenuDim },
        { 14, L"Send Unit (J)\n $10", 0, row, cmd, cmd, kNoKey, 6, 7 },
        { 15, L"Send Unit (K)\n $15", 90, row, cmd, cmd, kNoKey, 8, 9 },
        { 16, L"Send Unit (L)\n $20", 180, row, cmd, cmd, kNoKey, 15, 14 },
        { 17, L"Build Tower (B)\n $5", 360, row, cmd, cmd, 'B', 2, 3 },
        { 18, L"Build Tower (N)\n $15", 450, row, cmd, cmd, 'N', 10, 11 },
        { 19, L"Build Tower (M)\n $20", 540, row, cmd, cmd, 'M', 12, 13 },
        { 20, L"Build Wall (V)\n $3", 270, row, cmd, cmd, 'V', 12, 13 },
        { 21, L"Move Flag (I)\n $50", 630, row, cmd, cmd, 'I', 4, 5 },
        { 22, L"Respawn Bully \n $100", 720, row, cmd, cmd, kNoKey, 17, 16 },
        { 23, L"Move Tree (T)\n", W - 100, H - 300, cmd, cmd, 'T', 4, 5 },
        { 25, L"Credits", 0, 100, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 27, L"Begin", 420, 25, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 28, L"Ok", 150, 80, 50, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 29, L"Cancel", 250, 80, 50, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 44, L"Ok", 150, 80, 50, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 45, L"Cancel", 250, 80, 50, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
        { 65, L"Load Selected", 275, 25, kMenuWidth, kMenuHeight, kNoKey, kMenuLit, kMenuDim },
    };
    // The final true makes each button start enabled whenever its screen is shown.
    for (const ButtonRow& b : buttons)
        m_controls[b.id] = new UIButton(b.id, b.label, b.x, b.y, b.w, b.h, b.hotKey, b.lit, b.dim, true);

    const TextRow statics[] = {
        { 36, L"Searching", 150, 0, 300, 20 }, { 37, L"Loading:", 0, 200, 50, 20 },
        { 38, L"Press Space to Load Files", 0, 225, 300, 20 }, { 39, L"Music On/Off", 130, 0, 100, 25 },
        { 40, L"Sound On/Off", 130, 25, 100, 25 }, { 41, L"Host Game", 170, 20, 60, 20 },
        { 42, L"Join Game", 270, 20, 60, 20 }, { 43, L"Join IP Game", 370, 20, 80, 20 },
        { 46, L"Dont Record Game", 170, 5, 80, 40 }, { 47, L"Record This Game", 270, 5, 80, 40 },
        { 48, L"Playback Recorded Game", 370, 5, 80, 40 }, { 49, L"Player 1", 200, 25, 100, 25 },
        { 50, L"Player 2", 200, 50, 100, 25 }, { 51, L"Player 3", 200, 75, 100, 25 },
        { 52, L"Player 4", 200, 100, 100, 25 }, { 53, kCreditsMakers, 175, 0, 250, 150 },
        { 54, kCreditsThanks, 50, 25, 300, 350 }, { 55, kCreditsSchool, 0, 250, 200, 150 },
        { 66, L"Music JukeBox", 130, 50, 100, 25 }, { 68, L"", 0, 50, 200, 50 },
    };
    for (const TextRow& s : statics)
        m_controls[s.id] = new UIStatic(s.id, s.label, s.x, s.y, s.w, s.h);

    // The boxes have no label of their own. Statics 39 and 40 span x 130 to 230 at the same
    // heights, so each box begins where its text ends.
    m_controls[12] = new UICheckBox(12, L"", 230, 0, 20, 20);
    m_controls[13] = new UICheckBox(13, L"", 230, 25, 20, 20);
    m_controls[70] = new UIEditBox(70, L"", 0, 100, 200, 35);
    // The list box covers y 0 to 100, and the edit box of the same width begins right below it.
    m_controls[69] = new UIListBox(69, 0, 0, 200, 100);

    // Boxes 32 to 35 use the y values of the player labels 49 to 52, one row per player. Boxes 31
    // and 63 share one rectangle on the title screen.
    const BoxRow combos[] = {
        { 31, 150, 50, 200, 22 }, { 32, 280, 25, 100, 22 }, { 33, 280, 50, 100, 22 }, { 34, 280, 75, 100, 22 },
        { 35, 280, 100, 100, 22 }, { 63, 150, 50, 200, 22 }, { 64, 250, 0, 200, 22 }, { 67, 250, 50, 200, 22 },
    };
    for (const BoxRow& c : combos)
        m_controls[c.id] = new UIComboBox(c.id, c.x, c.y, c.w, c.h);

    // The second column is the group: choosing a button clears the others of its group, so 56 to
    // 58 and 60 to 62 are separate choices. Their labels are the statics 41 to 43 and 46 to 48,
    // which begin 20 to the right, just past the button: 150 + 20 = 170.
    const RadioRow radios[] = {
        { 56, 0, 150, 20 }, { 57, 0, 250, 20 }, { 58, 0, 350, 20 },
        { 60, 1, 150, 15 }, { 61, 1, 250, 15 }, { 62, 1, 350, 15 },
    };
    // All start unchecked, so a group has no choice until one is set on the live buttons.
    for (const RadioRow& r : radios)
        m_controls[r.id] = new UIRadioButton(r.id, r.group, L"", r.x, r.y, 20, 20, false, kNoKey);

    CreateHelpTexts();
}

// Ids 14 to 23 are those of the command buttons, while 71 to 77 belong to no control in the tables
// above. Adjacent string literals join into one text, so a split line needs its own space at the
// break.
void UIState::CreateHelpTexts()
{
    m_helpTexts = {
        { 14, L"Spawn 1st Grader, a SLOW runner but HIGH vitality. \nIncreases INCOME by $1" },
        { 15, L"Spawn 2nd Grader, a FAST runner but LOW vitality. \nIncreases INCOME by $3" },
        { 16, L"Spawn 3rd Grader, an AVERAGE runner but can ATTACK. \nIncreases INCOME by $2" },
        { 17, L"Attack tower will fire at enemies with balls, also helps increase your build radius." },
        { 18, L"Slow tower will decrease the speed of the enemy it hits, also helps increase your build radius." },
        { 19, L"Splash tower will hit an enemy, and damage 4 guys near him, also helps increase your build radius." },
        { 20, L"Walls can be used to create mazes, pick a start point and an end point to create a wall line." },
        { 21, L"Move a waypoint flag to change up kids path to follow" },
        { 22, L"Heal wounded bully or respawn dead bully." },
        { 23, L"Move a tree by picking it up and putting it down somewhere else" },
        { 71, L"GOAL: Defend your base and overrun your opponent's base. \nHOW: Send units or use the BULLY to "
              L"attack, defend by blocking enemy units' path with TOWERS." },
        { 72, L"Change your PATH-OF-ATTACK by SELECTING a flag to move. \nSelect Flag by LEFT-CLICKING on one of "
              L"your flags in the world." },
        { 73, L"Change your PATH-OF-ATTACK by PLACING a flag. \nTo PLACE: LEFT-CLICK MOUSE in the world where the "
              L"tile indicator is GREEN." },
        { 74, L"Place Towers within range of enemies' path to attack them. \nTo PLACE: LEFT-CLICK MOUSE in world "
              L"when tile indicator is GREEN." },
        { 75, L"Change the map look by SELECTING a tree to move. \nSelect Tree by LEFT-CLICKING on one of the "
              L"trees in the world." },
        { 76, L"Change the map look by PLACING the tree. \nTo PLACE: LEFT-CLICK MOUSE in the world where the tile "
              L"indicator is GREEN." },
        { 77, L"LEFT-CLICKING MOUSE (and dragging) to jump to that position in the world. \nRIGHT-CLICKING MOUSE "
              L"to move bully to that position" },
    };
}

// Lists the control ids of each screen; their order is the order of creation. An id may stand in
// several screens, as 9 does in four, and then has the same place and label in each, because there
// is one description per id.
void UIState::CreateScreens()
{
    const std::map<int, std::vector<int>> table = {
        { kFirstLogoScreen, { 5 } },
        { kSecondLogoScreen, { 6 } },
        { kTitleScreen, { 2, 3, 29, 28, 31, 25, 4, 7, 36, 37, 38, 41, 42, 43, 56, 57, 58, 46, 47, 48, 60, 61, 62, 63,
                          44, 45 } },
        { kHudScreen, { 8, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 67, 68, 69, 70 } },
        { kOptionsScreen, { 0, 1, 9, 39, 12, 13, 40, 64, 65, 66, 67 } },
        { kInGameOptionsScreen, { 0, 1, 9, 11, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 67, 68, 69, 70 } },
        { kLobbyScreen, { 9, 36, 32, 33, 34, 35, 49, 50, 51, 52, 27, 38, 37, 68, 69, 70 } },
        { kCreditsScreen, { 9, 53, 54, 55 } },
    };
    // All screens point to the same dialog, which is why it has to be emptied before another
    // screen's controls go in.
    for (const auto& entry : table)
        m_screens[entry.first] = Screen{ entry.first, entry.second, &hud };
}

// Shows a screen by emptying the dialog and creating the controls afresh from their descriptions.
// Changes made to live controls are therefore lost, even when the current screen is set again.
bool UIState::SetScreen(int screenId)
{
    // The lookup comes before the clearing, so an unknown id leaves the current screen standing.
    auto found = m_screens.find(screenId);
    if (found == m_screens.end())
        return false;
    ClearScreen();
    // This is a copy, so emptying its control list in ClearScreen leaves the table entry whole for
    // the next time.
    m_currentScreen = found->second;
    AddScreenControls();
    return true;
}

void UIState::ClearScreen()
{
    // Before the first SetScreen the list is empty and the dialog pointer still null, so this
    // return also guards the call below.
    if (m_currentScreen.controls.empty())
        return;
    m_currentScreen.dialog->RemoveAllControls();
    // Only the list is emptied; the id and the dialog pointer keep their values.
    m_currentScreen.controls.clear();
}

void UIState::AddScreenControls()
{
    // An id without a description is skipped, and a control that fails to be added does not stop
    // the rest.
    for (int id : m_currentScreen.controls) {
        auto found = m_controls.find(id);
        if (found != m_controls.end())
            found->second->AddToDialog(*m_currentScreen.dialog);
    }
}

// Moves the dialog only; its controls follow, since their positions are relative to it. For the
// lobby at 1280 by 1024 the corner is 640 - 250 = 390 and 512 - 11 = 501.
void UIState::CentreMenuDialog(u32 width, u32 height)
{
    if (GetCurrentScreenId() == kLobbyScreen)
        hud.SetLocation(int(width / 2) - kLobbyHalfWidth, int(height / 2) - kLobbyHalfHeight);
    else
        hud.SetLocation(int(width / 2) - kMenuHalfWidth, int(height / 2) - kMenuHalfHeight);
}

void UIState::EnterLobby()
{
    // The location is worked out here because CentreMenuDialog goes by the current screen, which
    // is not yet the lobby.
    hud.SetLocation(int(m_backBufferWidth / 2) - kLobbyHalfWidth, int(m_backBufferHeight / 2) - kLobbyHalfHeight);
    SetScreen(kLobbyScreen);
    // Hiding has to follow SetScreen, which replaces the dialog's controls; done earlier, it would
    // be lost with the old ones.
    ShowControl(38, DXUT_CONTROL_STATIC, false);
    ShowControl(37, DXUT_CONTROL_STATIC, false);
    ShowControl(69, DXUT_CONTROL_LISTBOX, false);
    ShowControl(70, DXUT_CONTROL_EDITBOX, false);
}
