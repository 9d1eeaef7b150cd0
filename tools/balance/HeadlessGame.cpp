/*
 * Sets up the game's singletons, steps them frame by frame and tears them down again, so that a
 * caller can play one game after another in a single process. The constructor leaves the map,
 * routes, handlers and both players ready; Play then calls Frame until OnPlayerDied has set
 * m_loser or the frames run out. The scripted human acts only on frames in which a turn ran. Wall
 * spending is gathered by two event handlers during play, while tower and troop spending is worked
 * out from purchase counts at the end.
 */
#include "tools/balance/HeadlessGame.h"

#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "core/ResourceArchive.h"
#include "game/AIPlayer.h"
#include "game/BidiPathfinder.h"
#include "game/HumanPlayer.h"
#include "game/Pathfinder.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "net/TurnManager.h"
#include "scene/Graphics.h"
#include "scene/GraphicsLink.h"
#include "scene/Physics.h"
#include "scene/Terrain.h"
#include "scene/TgaImage.h"
#include "tools/balance/ScriptedHuman.h"

#include <cstdio>

namespace {

const u32 kHumanId = 5000;
const u32 kComputerId = 5001;
const u32 kSinglePlayerColours = 2;

// What each kind costs: the bought counts tell the human's spending.
const s64 kTowerPrices[] = { kAttackTowerPrice, kSlowTowerPrice, kSplashTowerPrice };
const s64 kTroopPrices[] = { kFirstGraderPrice, kSecondGraderPrice, kThirdGraderPrice };

}

HeadlessGame::HeadlessGame(const std::string& archivePath, const std::string& valuesText, u32 seed)
{
    ResourceArchive::Instance()->Open(archivePath.c_str());
    Values* values = Values::Instance();
    if (valuesText.empty())
        values->Load("defaultvalues.vnv");
    else
        values->LoadText(reinterpret_cast<const u8*>(valuesText.data()), valuesText.size());
    // The terrain's size chooses the map; its height map is read for the size alone (no device, no mesh).
    TgaImage heights;
    heights.Load(Graphics::kHeightMapFile);
    Terrain* terrain = Terrain::Instance();
    terrain->nCellsPerSide = u32(heights.Width());
    terrain->fCellSize = 1.0f;
    Graphics::Instance();
    WorldScene::Set(&m_scene);
    GraphicsLink::Set(&m_link);
    Physics::Instance()->Init();
    if (!World::Instance()->LoadMap(kSinglePlayerColours))
        std::fprintf(stderr, "balance: no map for a terrain of %u cells\n", terrain->nCellsPerSide);
    WaypointManager::Instance()->Build();
    TurnManager::Instance();
    EventManager* events = EventManager::Instance();
    events->RegisterHandler(Events::PlayerDied, new EventHandler<HeadlessGame>(this, &HeadlessGame::OnPlayerDied));
    // The wall handler charges per cell: the money it takes is read around it.
    events->RegisterHandler(Events::BuildWall, new EventHandler<HeadlessGame>(this, &HeadlessGame::BeforeWall));
    // The human must stay first: Human() and the lives in Play's result go by index.
    m_players.emplace_back(new HumanPlayer(kHumanId, false));
    m_players.emplace_back(new AIPlayer(kComputerId, true, seed));
    for (auto& player : m_players)
        player->RegisterHandlers();
    // Registered after the players' own handlers, as BeforeWall was before them: the difference is
    // the wall's charge as long as handlers run in order of registration.
    events->RegisterHandler(Events::BuildWall, new EventHandler<HeadlessGame>(this, &HeadlessGame::AfterWall));
    World::Instance()->ClearMarks();
    for (u32 colour = 0; colour < kSinglePlayerColours; ++colour)
        MarkPathCells(colour);
    for (auto& player : m_players)
        player->UpdateHud(0.0f, TurnManager::Instance()->GetCurrentTurn());
}

HeadlessGame::~HeadlessGame()
{
    delete TurnManager::Instance();
    // Left to the member destructors, the players would go after this body, when the singletons
    // deleted below are already gone.
    m_players.clear();
    delete EventManager::Instance();
    delete ProcessManager::Instance();
    delete Physics::Instance();
    delete WaypointManager::Instance();
    delete Graphics::Instance();
    delete World::Instance();
    delete Pathfinder::Instance();
    delete BidiPathfinder::Instance();
    delete Terrain::Instance();
    delete Values::Instance();
    delete ResourceArchive::Instance();
    // m_link and m_scene are members that die after this body, so the global pointers to them are
    // cleared first.
    GraphicsLink::Set(nullptr);
    WorldScene::Set(nullptr);
}

void HeadlessGame::Issue(Event* e)
{
    // The command is queued, not run here, so the human's money does not fall at once;
    // ScriptedHuman sets the cost aside meanwhile.
    TurnManager::Instance()->QueueLocalEvent(e);
}

HeadlessGame::Result HeadlessGame::Play(ScriptedHuman& human, float maxMinutes)
{
    // 30 minutes come to about 108000 frames, or 36000 turns at one in three.
    const u64 maxFrames = u64(maxMinutes * 60.0f / kFrameSeconds);
    u64 frame = 0;
    while (m_loser == 0 && frame < maxFrames) {
        ++frame;
        if (Frame())
            human.Act(TurnManager::Instance()->GetCurrentTurn(), Human());
    }
    // The last turn's "PlayerDied" is queued: one more dispatch names the loser.
    EventManager::Instance()->Tick(1.0e9f);
    Result result;
    result.winner = m_loser == 0 ? 0 : m_loser == kHumanId ? kComputerId : kHumanId;
    result.endTurn = TurnManager::Instance()->GetCurrentTurn();
    result.endMinutes = float(frame) * kFrameSeconds / 60.0f;
    result.humanLives = m_players[0]->GetLives();
    result.computerLives = m_players[1]->GetLives();
    const Player& me = Human();
    for (int kind = 0; kind < 3; ++kind) {
        // Price tables and bought kinds must run in the same order: kind 1 pairs kSlowTowerPrice
        // with the count at kBoughtAttackTower + 1, and kSecondGraderPrice with the one at
        // kBoughtFirstGrader + 1.
        result.towerSpend += kTowerPrices[kind] * me.GetBought(BoughtKind(kBoughtAttackTower + kind));
        result.troopSpend += kTroopPrices[kind] * me.GetBought(BoughtKind(kBoughtFirstGrader + kind));
    }
    result.wallSpend = m_wallSpend;
    return result;
}

// One frame as App::Update runs it unpaused; true when a turn ran. Effects are dropped as a lost device drops
// them, since nothing draws them here.
bool HeadlessGame::Frame()
{
    EventManager::Instance()->Tick(1.0e9f);
    Physics* physics = Physics::Instance();
    // With this frame length the scale comes to about 1.67.
    physics->SetStepScale(kFrameSeconds * 100.0f);
    physics->Update(kFrameSeconds);
    ProcessManager::Instance()->UpdateProcesses(kFrameSeconds);
    if (!TurnManager::Instance()->Update(kFrameSeconds))
        return false;
    const u32 turn = TurnManager::Instance()->GetCurrentTurn();
    for (auto& player : m_players)
        player->Update(TurnManager::kTurnLength, turn);
    // A second loop, so that both players have finished the turn before either prunes.
    for (auto& player : m_players)
        player->PruneDead();
    Graphics::Instance()->RemoveDeadObjects();
    Graphics::Instance()->OnLostDevice();
    return true;
}

bool HeadlessGame::OnPlayerDied(Event* e)
{
    // The first death stands: if both players die in one dispatch, the later event does not change
    // the result.
    if (m_loser == 0)
        m_loser = e->GetValue();
    return false;
}

bool HeadlessGame::BeforeWall(Event*)
{
    m_moneyBeforeWall = Human().GetMoney();
    return false;
}

bool HeadlessGame::AfterWall(Event*)
{
    // If the human's money goes from 500 to 470, this adds 30; an event that leaves it alone adds
    // 0.
    m_wallSpend += m_moneyBeforeWall - Human().GetMoney();
    return false;
}
