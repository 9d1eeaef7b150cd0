#pragma once
// The user-interface module: the one dialog hud in which every screen is built from the control and screen
// tables, the screen images, the staged loading that it advances once per frame, the heads-up layouts, the
// minimap, and the switches and modes that other modules read and write directly.

#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/Event.h"
#include "core/Math.h"
#include "core/Singleton.h"
#include "dxut/CDXUTDialog.h"
#include "scene/Picker.h"
#include "ui/HintDialog.h"
#include "ui/MapVertex.h"
#include "ui/Screen.h"
#include "ui/ScreenSprites.h"
#include "ui/UIAudioLink.h"
#include "ui/UIInputLink.h"
#include "ui/UIPickerLink.h"

class CDXUTControl;
class ConnectionEventData;
class Object3D;
class UIControl;

// The loading step the next rendered frame runs while a game loads.
extern int g_loadStep;

// The tool modes (build tool, wall clicks and cells, flag and tree modes) are the pick handler's ToolModes,
// so that it reads and writes the same members that other modules reach through UIState::Instance.
class UIState : public Singleton<UIState>, public ToolModes
{
public:
    // Screen ids.
    static constexpr int kFirstLogoScreen = 0;
    static constexpr int kSecondLogoScreen = 1;
    static constexpr int kTitleScreen = 2;
    static constexpr int kHudScreen = 3;
    static constexpr int kOptionsScreen = 4;
    static constexpr int kInGameOptionsScreen = 5;
    static constexpr int kLobbyScreen = 6;
    static constexpr int kCreditsScreen = 8;

    // Builds hud, the screen images and the tables for the back buffer of this moment; shows no screen.
    UIState();
    // Deletes the control descriptions; hud deletes its controls.
    ~UIState() override;

    // One frame: a loading step while loading, the return to the title once a finished game asks for it,
    // otherwise the current screen's images and hud.
    void Render(float elapsedSeconds);

    // Empties hud and creates the screen's controls from their descriptions; false for an unknown id.
    bool SetScreen(int screenId);

    // Shows the lobby screen centred, without its loading texts and chat.
    void EnterLobby();

    // Registers the interface's event handlers; again after every game, once the event manager has dropped them.
    void RegisterHandlers();

    // Sets the text of the loading line (static 38), when it is shown.
    void SetLoadingText(const wchar_t* text);

    // Build-tool, flag and tree modes: each enables or disables its button and sets the hint mode.
    void SetBuildTool(bool on, int controlId);
    void SetSelectingFlag(bool on);
    void SetPlacingFlag(bool on);
    void SetSelectingTree(bool on);
    void SetPlacingTree(bool on);

    // The server address typed in the join-by-address box.
    std::string GetIPAddress() const { return m_ipAddress; }
    void SetIPAddress(const std::string& address) { m_ipAddress = address; }

    // The title screen's panels: multiplayer choices, recording choices, and the join-by-address box.
    void ShowMultiplayerPanel(bool show);
    void ShowRecordPanel(bool show);
    void ShowJoinIPPanel(bool on);
    // Shows or hides lobby row 1 to 4: the player's name and team list.
    void ShowLobbySlot(int playerNumber, bool show);
    static constexpr int kLobbyRows = 4;
    // Hides the lobby's rows, colours their names and gives each team list its one team; the chat and Begin
    // are shown when asked for (the host at once, a client once its connection is confirmed).
    void SetupLobby(bool chatAndBegin);

    // The network's notices: a server found, a player joined or left the lobby, the connection confirmed,
    // the game begins. True only when "BeginGame" starts the loading.
    bool OnNetworkEvent(Event* e);

    // Shows a notice on the title or lobby screen, in the line that shows the loading (static 38).
    void ShowNotice(const wchar_t* text);

    // Keeps a line typed here in the chat log, which holds the last kChatLogLines.
    void AddChatLine(const std::wstring& line);
    static constexpr size_t kChatLogLines = 25;
    // Puts the chat log into the chat list, oldest first, and selects the last line; an empty log changes nothing.
    void RefreshChatList();
    // Refills the track list with the jukebox's track names, in the jukebox's order, each with its playlist
    // entry as the item's data.
    void FillTrackList();

    // Adds to combo box comboId the names of the entries matching pattern that do not begin with '.', in the
    // search's order; the list is not emptied first.
    void ListFiles(const char* pattern, int comboId);
    // Refills the recorded-games list; its Ok is enabled only when the list holds a recording.
    void FillRecordedGames();
    // Refills the music sources (the three stations, music files, playlists) and enables "Load Selected".
    void FillMusicSources();
    // Hands the selected music source to the jukebox: a playlist, a music file or a station; anything else,
    // or the music switched off, does nothing.
    void LoadSelectedMusic();
    // Sets the options screen's switches from the sound and music flags; with the music on, fills its lists.
    void SetupOptionsScreen();

    // Posts "RecordGame" with the path of a new recording; a recording that cannot be made is logged and
    // shown, and false.
    bool PostRecordGame();
    // Posts "RecordGame" for the network game this machine enters: every machine records, and one whose
    // recording cannot be made plays all the same, its recorder reporting the failure.
    void PostNetworkRecording();
    // The recorder's "RecordingFailed": says so in the notice line.
    bool OnRecordingFailed(Event* e);
    // Posts "ReplayGame" with the recording chosen in the list. False when it cannot be read (logged and
    // shown), so that no game loads that would stand still; a name without 8-bit form is no playback.
    bool PostReplayGame();

    // Device loss releases the sprite interface; reset makes it again, reads the new back-buffer size and
    // lays out the game screen that is shown.
    void OnLostDevice();
    void OnResetDevice();

    // Centres the dialog of a menu screen on a back buffer of that size: the lobby by its own width, every
    // other menu screen by the menu buttons'.
    void CentreMenuDialog(u32 width, u32 height);
    // Takes the back-buffer size from the framework's description of it.
    void ReadBackBufferSize();

    // Place the controls, images and texts of the heads-up display (screen 3) and in-game options (screen 5).
    void LayoutHud();
    void LayoutInGameOptions();

    // The minimap image and cell mirror of the local player's side: Blue and Yellow see the map turned.
    void SetMinimapSide(int playerId);
    // The map diamond as a box in rotated coordinates (u = x + y, v = x - y); nothing without the image.
    void GetMinimapBounds(Vector3* lo, Vector3* hi);
    // A world position to its minimap point in rotated coordinates, in place (z kept).
    void MinimapWorldToMap(Vector3& p);
    // True when the screen point lies on the map diamond; then the cell under it, when asked for. centre takes
    // the point under the camera frame.
    bool MinimapHitTest(float x, float y, int* cellX, int* cellY, bool centre);
    // The minimap vertices of a scene object: true when it wrote a dot, false when it wrote four outline corners.
    bool MinimapObjectGeometry(Object3D* object, mapVertex* dot, mapVertex* outline);
    // The four corners of the camera frame, clockwise from the top left as lines are drawn.
    void MinimapViewFrame(mapVertex* out, float halfHeight, float halfWidth, D3DCOLOR colour);
    // Collects this frame's troop dots and the outlines of towers, walls, bullies and the camera frame.
    void UpdateMinimap(std::vector<mapVertex>& dots, std::vector<mapVertex>& outlines);
    // Draws the minimap's dots and outlines over the image.
    void DrawMinimap();

    // Shows the help of the visible button of the current screen under the window point and answers true
    // (its clicks are not the world's); elsewhere shows the hint of the current mode and answers false.
    bool ShowHelpAt(float x, float y);

    // The id of the screen shown (-1 before the first).
    int GetCurrentScreenId() const { return m_currentScreen.controls.empty() ? -1 : m_currentScreen.id; }
    // 0 to 5: which default hint the hint bar shows.
    int GetHintMode() const { return m_hintMode; }
    // The live control of hud with this id and type, or null.
    CDXUTControl* GetControl(int id, UINT type) { return hud.GetControl(id, type); }
    // Shows or hides, enables or disables the live control, when it is in hud.
    void ShowControl(int id, UINT type, bool show);
    void EnableControl(int id, UINT type, bool enable);
    // Moves the live control and recomputes its rectangles, when it is in hud.
    void PlaceControl(int id, UINT type, int x, int y);
    // The help text of a control id or hint, empty when there is none.
    const std::wstring& GetHelpText(int id) const;

    std::map<int, Screen> m_screens;
    std::map<int, UIControl*> m_controls;       // owned
    std::map<int, std::wstring> m_helpTexts;
    std::list<std::wstring> m_chatLog;
    bool m_loading = false;
    bool m_musicOn = true;
    bool m_soundOn = true;
    bool m_returnToTitle = false;
    bool m_edgeScroll = false;
    UINT m_backBufferHeight = 0;
    UINT m_backBufferWidth = 0;
    Screen m_currentScreen;
    CDXUTDialog hud;
    std::string m_ipAddress;
    HintDialog m_hintDialog;
    int m_hintMode = 0;
    ScreenSprites m_screenSprites;

private:
    void CreateControls();
    void CreateHelpTexts();
    void CreateScreens();
    void ClearScreen();
    void AddScreenControls();
    void FinishLoading();
    void AbandonLoading(const std::wstring& error);
    void SetHintMode(int mode) { m_hintMode = mode; }
    void SetFlagOrTreeMode(bool& mode, bool on, const bool& partner, int buttonId, int onHint);
    void LayoutCommonControls();
    void LayoutHintBar();
    bool OnPlayerDied(Event* e);
    // Ends the game as a finished game ends: the line rises and fades, then the title comes back.
    void FadeToTitle(const char* line);
    bool OnChatText(Event* e);
    void OnServerFound(Event* e);
    bool OnBeginGame(const ConnectionEventData* game);
    void OnConnectedToServer();
    void OnNewConnection(const ConnectionEventData* player);
    void OnUpdateConnections(const ConnectionEventData* player);
    void OnPlayerDisconnect(u32 playerId);
    static int LobbyNameId(int playerNumber);
    static int LobbyTeamListId(int playerNumber);
    void FillLobbyRow(int playerNumber, const std::wstring& name);
    void EmptyLobbyRow(int playerNumber);
    bool IsLobbyRowShown(int playerNumber);

    UIAudioLink m_audioLink;
    UIInputLink m_inputLink;
    UIPickerLink m_pickerLink;
    float m_inverseWorldWidth = 0.0f;    // 1 / grid width, kept from the first minimap point on
    float m_inverseWorldHeight = 0.0f;
};
