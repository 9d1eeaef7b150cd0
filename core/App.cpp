#include "core/App.h"

#include "audio/Audio.h"
#include "core/Callback.h"
#include "core/ErrorLog.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "core/ResourceArchive.h"
#include "core/TextConversion.h"
#include "game/AI.h"
#include "game/BidiPathfinder.h"
#include "game/AIPlayer.h"
#include "game/HumanPlayer.h"
#include "game/Input.h"
#include "game/PlayerConsole.h"
#include "game/Pathfinder.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/Network.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/Physics.h"
#include "scene/Text.h"
#include "scene/TextItem.h"
#include "scene/TextureManager.h"
#include "dxut/CDXUTControl.h"
#include "ui/ControlIds.h"
#include "ui/UIGraphicsLink.h"
#include "ui/UIPlayerDisplay.h"
#include "ui/UIState.h"
#include "win32/WinTime.h"

static const char* const kArchiveName = "vnh.dll";
static const char* const kDefaultValuesFile = "defaultvalues.vnv";

// The interface images, registered with the texture manager at start in this order.
static const char* const kInterfaceImages[] = {
    "hvtsilverlogo.jpg", "vessik.png", "title1024x768.png", "hudblack1280x1024.png",
    "connectedp1.png", "connectedp2.png", "connectedp3.png", "connectedp4.png",
    "lagp1.png", "lagp2.png", "lagp3.png", "lagp4.png",
    "disconnectedp1.png", "disconnectedp2.png", "disconnectedp3.png", "disconnectedp4.png",
    "minimap.png", "minimap_flip.png",
};

// The heads-up text lines (font, x, y); the players write the first five, the last is the pause line.
struct HudLine { int font, x, y; };
// The font number is the position in kHudFontSizes: 0 is size 12, 1 is size 50. The pause line
// must stay last, because AddHudTexts keeps the index of the last line added.
static const HudLine kHudLines[] = { { 0, 5, 60 }, { 0, 5, 75 }, { 0, 5, 115 }, { 0, 5, 100 }, { 0, 0, 130 }, { 1, 440, 412 } };
static const int kHudFontSizes[] = { 12, 50 };
static const int kComicFace = 1;

// A single-player game has two colours on the map: the human's and the computer's.
static const int kSinglePlayerColours = 2;

// Deletes a module that exists. Going through the getter would first build a module that a game never made,
// only to delete it, and some constructors reach the archive or the log file.
template <class T>
static void DeleteModule()
{
    if (T::Exists())
        delete T::Instance();
}

App::App()
    : m_graphicsLink(std::make_unique<UIGraphicsLink>()), m_playerDisplay(std::make_unique<UIPlayerDisplay>())
{
    // Without the archive the set-up stops before any other module is made, which is one reason
    // why the teardown asks Exists() first.
    if (!ResourceArchive::Instance()->Open(kArchiveName)) {
        NotFound(kArchiveName);
        return;
    }
    for (const char* image : kInterfaceImages)
        TextureManager::Instance()->Register(image);
    TextureManager::Instance()->LoadAll();
    EventManager::Instance();
    UIState::Instance()->SetScreen(0);
    // The link and the display are lent as plain pointers; this object owns them, and the
    // destructor clears both pointers before they die.
    GraphicsLink::Set(m_graphicsLink.get());
    PlayerDisplay::Set(m_playerDisplay.get());
    CDXUTControl* firstLogo = UIState::Instance()->hud.GetControl(kFirstLogo, DXUT_CONTROL_BUTTON);
    if (firstLogo)
        firstLogo->SetVisible(false);
    Network::Instance()->RegisterHandlers();
    TurnManager::Instance();
    Values::Instance()->Init(kDefaultValuesFile);
    Audio::Instance()->Init();
}

App::~App()
{
    // Shutdown ends by making a turn manager for a next game, so one has to be deleted again
    // below. The event manager goes only after the modules that register handlers with it.
    Shutdown();
    GraphicsLink::Set(nullptr);
    PlayerDisplay::Set(nullptr);
    DeleteModule<TurnManager>();
    DeleteModule<Values>();
    DeleteModule<Audio>();
    DeleteModule<Network>();
    DeleteModule<UIState>();
    DeleteModule<EventManager>();
    DeleteModule<TextureManager>();
    DeleteModule<ResourceArchive>();
}

bool App::LoadStep(int* step)
{
    if (*step == 0)
        m_loadError.clear();
    if (*step > kLastLoadStep || !m_loadError.empty())
        return true;
    RunLoadStep(*step);
    ++*step;
    return false;
}

// Each step does its work and then names the next stage on the loading screen.
void App::RunLoadStep(int step)
{
    UIState* ui = UIState::Instance();
    switch (step) {
    case 0:
        ProcessManager::Instance();
        TurnManager::Instance();
        ui->SetLoadingText(L"Texture Module");
        break;
    case 1:
        TextureManager::Instance()->Register("terrain.png");
        ui->SetLoadingText(L"Text Module");
        break;
    case 2:
        Text::Instance()->CreateSprite(DXUTGetD3DDevice());
        ui->SetLoadingText(L"Graphics Module");
        break;
    case 3:
        Graphics::Instance()->Init(DXUTGetD3DDevice());
        ui->SetLoadingText(L"AI Module");
        break;
    case 4:
        Pathfinder::Instance();
        ui->SetLoadingText(L"Initializing AI");
        BidiPathfinder::Instance();
        AI::Instance();
        ui->SetLoadingText(L"World Module");
        break;
    case 5:
        ui->SetLoadingText(L"Initializing World");
        // A game without its map would be an empty world: loading stops here (the world has said why).
        if (!World::Instance()->LoadMap(m_playerCount > 1 ? m_playerCount : kSinglePlayerColours)) {
            m_loadError = L"The map could not be loaded: " + StringToWide(World::Instance()->GetLoadError()) + L".";
            break;
        }
        ui->SetLoadingText(L"Waypoint Module");
        break;
    case 6:
        ui->SetLoadingText(L"Initializing Waypoints");
        WaypointManager::Instance()->Build();
        ui->SetLoadingText(L"Input Module");
        break;
    case 7:
        Input::Instance()->ResetViewport(DXUTGetD3DDevice());
        ui->SetLoadingText(L"Physics Module");
        break;
    case 8:
        Physics::Instance()->Init();
        Physics::Instance()->SetStepScale(1.0f);
        ui->SetLoadingText(L"Audio Module");
        break;
    case 9:
        if (ui->m_musicOn)
            Audio::Instance()->PlayTrackAt(0);
        else
            Audio::Instance()->StopMusic();
        ui->SetLoadingText(L"Initializing Text Module");
        break;
    case 10:
        AddHudTexts();
        ui->SetLoadingText(L"Initializing Players");
        break;
    case 11:
        CreatePlayers();
        StartScene();
        break;
    case kLastLoadStep:
        TextureManager::Instance()->LoadAll();
        if (DXUTGetD3DDevice())
            DXUTGetD3DDevice()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        g_gameLoaded = true;
        break;
    }
}

// Players must be added in ascending id order, starting at 5000, to keep the rule that the index
// is the id minus 5000.
void App::AddPlayer(Player* player)
{
    player->RegisterHandlers();
    m_players.push_back(player);
}

void App::CreatePlayers()
{
    u32 recordedPlayers = 0;
    TurnManager::Instance()->GetPlaybackSetup(Events::PlayerCount, recordedPlayers);
    if (m_playerCount == 1 && recordedPlayers > 1 && recordedPlayers <= u32(kColourCount)) {
        // A recorded network game: every player is human, driven by the records, and this machine watches Red.
        m_playerCount = int(recordedPlayers);
        AddHumanPlayers();
        SetLocalPlayerId(kFirstPlayerId);
        m_localPlayer = m_players.front();
    } else if (m_playerCount == 1) {
        AddPlayer(new HumanPlayer(kFirstPlayerId, false));
        m_localPlayer = m_players.front();
        SetLocalPlayerId(kFirstPlayerId);
        m_playerCount = 2;
        for (int id = kFirstPlayerId + 1; id < kFirstPlayerId + m_playerCount; ++id)
            AddPlayer(new AIPlayer(id, true, AIPlayer::ChooseSeed(timeGetTime())));
    } else if (m_playerCount > 1 && Network::Instance()->IsRunning()) {
        AddHumanPlayers();
        m_localPlayer = m_players[m_localPlayerId - kFirstPlayerId];
        TurnManager::Instance()->RecordSetup(Events::PlayerCount, u32(m_playerCount));
    }
    m_console = std::make_unique<PlayerConsole>(m_players, m_localPlayerId);
    Values::Instance()->SetPlayers(m_console.get());
}

void App::AddHumanPlayers()
{
    for (int id = kFirstPlayerId; id < kFirstPlayerId + m_playerCount; ++id)
        AddPlayer(new HumanPlayer(id, false));
}

void App::StartScene()
{
    Graphics::Instance()->FillQuadTrees();
    Graphics::Instance()->GetCamera().SetStartView();
    if (Graphics::Instance()->GetTerrain())
        Graphics::Instance()->GetTerrain()->ResetCellColours();
    // Old marks go first, then each player's path is marked with its index as the colour, and only
    // then are the cells repainted to show them.
    World::Instance()->ClearMarks();
    for (size_t i = 0; i < m_players.size(); ++i)
        MarkPathCells(u32(i));
    World::Instance()->RepaintCells();
    UIState::Instance()->SetLoadingText(L"Loading Complete");
    // Fills the heads-up lines once with no time elapsed, so that they are not blank until the
    // first turn.
    for (Player* player : m_players)
        player->UpdateHud(0.0f, TurnManager::Instance()->GetCurrentTurn());
}

// Input, camera and listener come before the pause test and so keep working in a paused game. A
// frame of 0.016 seconds gives a physics step scale of 1.6. At most one turn of player updates
// runs in a frame.
void App::Update(float elapsedSeconds)
{
    Input::Instance()->Update();
    if (UIState::Instance()->m_edgeScroll)
        Graphics::Instance()->GetCamera().EdgeScroll();
    Vector3 listener(Graphics::Instance()->GetCamera().GetPosition());
    Audio::Instance()->Update(&listener);
    if (m_paused)
        return;
    // The physics step is measured in hundredths of a second.
    Physics::Instance()->SetStepScale(elapsedSeconds * 100.0f);
    Physics::Instance()->Update(elapsedSeconds);
    ProcessManager::Instance()->UpdateProcesses(elapsedSeconds);
    if (!TurnManager::Instance()->Update(elapsedSeconds))
        return;
    // Every machine, and a played-back game, moves its units by the same step in a turn: the turn's
    // length, never the time of the frame in which the turn happened to run.
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    for (Player* player : m_players)
        player->Update(TurnManager::kTurnLength, turn);
    // Pruning waits until every player has updated, so a unit that falls during the turn stays in
    // its player's list while the others still move.
    for (Player* player : m_players)
        player->PruneDead();
    Graphics::Instance()->RemoveDeadObjects();
}

void App::PlacePlayerHudTexts()
{
    for (Player* player : m_players)
        player->PlaceHudText();
}

// The fonts come first because the lines refer to them by number. Each pass overwrites the pause
// index, which leaves that of the last line.
void App::AddHudTexts()
{
    Text* text = Text::Instance();
    for (int size : kHudFontSizes)
        text->AddFont(size, kComicFace);
    for (const HudLine& line : kHudLines)
        m_pauseTextIndex = text->AddStaticText(TextItem(line.font, line.x, line.y));
}

void App::Pause()
{
    TextItem* line = Text::Instance()->GetStaticText(m_pauseTextIndex);
    if (line) {
        const UIState* ui = UIState::Instance();
        line->SetText("Game Paused");
        // Computed at each pause, so it follows the current screen size: 1024 × 768 gives (312,
        // 284).
        line->SetPosition(int(ui->m_backBufferWidth / 2) - 200, int(ui->m_backBufferHeight / 2) - 100);
    }
    m_paused = true;
}

// The text is blanked, not removed, so the index stays good for the next pause.
void App::Unpause()
{
    TextItem* line = Text::Instance()->GetStaticText(m_pauseTextIndex);
    if (line)
        line->SetText(" ");
    m_paused = false;
}

void App::Shutdown()
{
    DeletePlayers();
    // A pause belongs to the game it was pressed in: the next game, network games included (where Pause is
    // refused), starts running.
    m_paused = false;
    if (EventManager::Exists())
        EventManager::Instance()->Clear();
    if (UIState::Exists())
        UIState::Instance()->RegisterHandlers();
    g_gameLoaded = false;
    if (Audio::Exists()) {
        Audio::Instance()->StopMusic();
        Audio::Instance()->RegisterHandlers();
    }
    if (Network::Exists())
        Network::Instance()->RegisterHandlers();
    DeleteGameModules();
    // The interface queues "RecordGame" and "ReplayGame" before the next game's first loading step:
    // the next turn manager must be there to hear them.
    if (EventManager::Exists())
        TurnManager::Instance();
}

// Values must let go of the console before it is deleted, and the console before the players it
// views. The count falls to 0, with which CreatePlayers would make nobody, so a next game must set
// it before loading.
void App::DeletePlayers()
{
    if (Values::Exists())
        Values::Instance()->SetPlayers(nullptr);
    m_console.reset();
    for (Player* player : m_players)
        delete player;
    m_players.clear();
    m_playerCount = 0;
    m_localPlayer = nullptr;
}

// Loading steps 0 to 8 bring all of these back, so a module added here also needs its place there.
void App::DeleteGameModules()
{
    DeleteModule<Physics>();
    DeleteModule<Input>();
    DeleteModule<WaypointManager>();
    DeleteModule<Pathfinder>();
    DeleteModule<BidiPathfinder>();
    DeleteModule<AI>();
    DeleteModule<Graphics>();
    DeleteModule<World>();
    DeleteModule<Text>();
    DeleteModule<ProcessManager>();
    DeleteModule<TurnManager>();
}

// Text and Graphics exist only within a game; asking for them outside one would build them. The
// interface outlasts games and is always told.
void App::OnLostDevice()
{
    if (g_gameLoaded) {
        Text::Instance()->ReleaseSprite();
        Graphics::Instance()->OnLostDevice();
    }
    UIState::Instance()->OnLostDevice();
}

void App::OnResetDevice()
{
    if (g_gameLoaded) {
        Text::Instance()->CreateSprite(DXUTGetD3DDevice());
        Input::Instance()->ResetViewport(DXUTGetD3DDevice());
    }
    UIState::Instance()->OnResetDevice();
}

// Change the id through here, not by writing the public member, or the minimap keeps the former
// player's side.
void App::SetLocalPlayerId(int id)
{
    m_localPlayerId = id;
    UIState::Instance()->SetMinimapSide(id);
}
