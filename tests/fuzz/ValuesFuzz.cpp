// Fuzzes the values file and the "~" console as a game uses them. The input is a values file, then, after its
// first zero byte, console lines, one per line feed. Its values (the defaults fill in the names it lacks) make
// two players on the archive's 64-cell map; the console lines then reach them, and the players send every
// grader and play past their first income, buying what they can afford, then lose a life.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "game/HumanPlayer.h"
#include "scene/ObjectType.h"
#include "game/PlayerConsole.h"
#include "core/SendTroopData.h"
#include "game/Values.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GameWorld.h"

namespace {

const u32 kTurns = kIncomeTurns + 20;
const float kTurnSeconds = 0.03f;
const u32 kPurchaseTurns = 10;

void RunConsole(const std::string& lines)
{
    for (size_t at = 0; at < lines.size();) {
        const size_t lineFeed = std::min(lines.find('\n', at), lines.size());
        Values::Instance()->ExecuteCommand(lines.substr(at, lineFeed - at));
        at = lineFeed + 1;
    }
}

void SendEveryGrader(const Player& player)
{
    for (int grader : { kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader }) {
        SendTroopData* troop = new SendTroopData;
        troop->playerId = player.GetId();
        troop->troopKind = grader;
        Event* e = new Event(Events::SendTroop, troop, 0);
        EventManager::Instance()->Trigger(e);
        Event::Free(e);
    }
}

// Every player buys one of everything it can afford every kPurchaseTurns turns, income paid in between.
void Play(const std::vector<std::unique_ptr<Player>>& players)
{
    for (const auto& player : players)
        SendEveryGrader(*player);
    for (u32 turn = 1; turn <= kTurns; ++turn)
        for (const auto& player : players) {
            if (turn % kPurchaseTurns == 1)
                for (int type = kObjectWaypointFlag; type < kObjectBall; ++type)
                    player->CanBuy(type, true);
            player->Update(kTurnSeconds, turn);
            player->PruneDead();
        }
    for (const auto& player : players) {
        player->ReduceLife();
        if (player->GetMoney() < 0 || player->GetIncome() < 0 || player->GetLives() < 0)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static const bool opened = (fuzz::Folder(), fuzz::OpenGameArchive(), true);
    (void)opened;
    const u8* end = static_cast<const u8*>(std::memchr(data, 0, size));
    const size_t fileSize = end ? size_t(end - data) : size;
    Values* values = Values::Instance();
    values->LoadText(data, fileSize);
    values->Init("defaultvalues.vnv");

    if (fuzz::StartWorld()) {
        std::vector<std::unique_ptr<Player>> players;
        std::vector<Player*> list;
        for (u32 id : { kRedPlayerId, kRedPlayerId + 1 }) {
            players.emplace_back(new HumanPlayer(id, false));
            players.back()->RegisterHandlers();
            list.push_back(players.back().get());
        }
        const int localId = kRedPlayerId;
        PlayerConsole console(list, localId);
        values->SetPlayers(&console);
        RunConsole(std::string(reinterpret_cast<const char*>(data) + fileSize, size - fileSize));
        Play(players);
        values->SetPlayers(nullptr);
    }
    delete EventManager::Instance();
    delete ProcessManager::Instance();
    DeleteGameWorld();
    delete values;
    return 0;
}
