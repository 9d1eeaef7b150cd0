// A recorded single-player game played back: the human's scripted commands come back from the recording, the
// computer plays again by its own seeded generator, and every turn's world state matches the original game.

#include "game/AIPlayer.h"
#include "game/HumanPlayer.h"
#include "net/TextEventData.h"
#include "tests/core/ScratchFolder.h"
#include "tests/game/PlayerFixture.h"

#include <filesystem>
#include <sstream>

namespace {

const char* const kRecording = "Assets\\Recorded Games\\replay.vnp";
constexpr u32 kTurns = 600;

class ReplayGameTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories("Assets/Recorded Games");
        StartPlayers();
    }

    // A castle game with the human and the computer and a fresh turn manager.
    void StartPlayers()
    {
        StartCastleGame("");
        human = AddPlayer<HumanPlayer>(kRedPlayerId);
        computer = AddPlayer<AIPlayer>(kRedPlayerId + 1);
        TurnManager::Instance();
    }

    // Ends the game, which writes its recording, and starts another that plays the recording back.
    void RestartAsPlayback()
    {
        EndGame();
        StartPlayers();
        Post(Events::ReplayGame);
    }

    void Post(const EventType& type)
    {
        EventManager::Instance()->QueueEvent(new Event(type, new TextEventData(kRecording), 0));
        DispatchQueued();
    }

    // Runs frames of one turn's length as the application runs them until the turn manager has run the turn
    // after the last one; returns the digest of every turn. A scripted human files its commands after each turn.
    std::vector<std::string> Play(bool scriptedHuman)
    {
        std::vector<std::string> digests;
        TurnManager* turns = TurnManager::Instance();
        // A turn runs every other frame; a turn manager that stalls ends the loop with too few digests.
        const u32 frameLimit = 4 * kTurns;
        for (u32 frame = 0; turns->GetCurrentTurn() <= kTurns && frame < frameLimit; ++frame) {
            DispatchQueued();
            ProcessManager::Instance()->UpdateProcesses(TurnManager::kTurnLength);
            if (!turns->Update(TurnManager::kTurnLength))
                continue;
            const u32 turn = turns->GetCurrentTurn();
            for (auto& player : players)
                player->Update(TurnManager::kTurnLength, turn);
            for (auto& player : players)
                player->PruneDead();
            Graphics::Instance()->RemoveDeadObjects();
            digests.push_back(Digest());
            if (scriptedHuman)
                for (Event* command : ScriptedHumanCommands(turn))
                    turns->QueueLocalEvent(command);
        }
        return digests;
    }

    // Every player's money, income and lives, then each of its units' type, cell and vitality in list order.
    std::string Digest() const
    {
        std::ostringstream out;
        for (const auto& player : players) {
            out << player->GetId() << ": " << player->GetMoney() << ' ' << player->GetIncome() << ' '
                << player->GetLives();
            for (const Player::ObjectList* list : { &player->GetTowers(), &player->GetTroops(), &player->GetWalls() })
                for (const Object3D* object : *list)
                    Describe(out, object);
            Describe(out, player->GetBully());
            out << '\n';
        }
        return out.str();
    }

    static void Describe(std::ostringstream& out, const Object3D* object)
    {
        if (const Unit* unit = dynamic_cast<const Unit*>(object))
            out << " [" << unit->GetType() << ' ' << unit->GetGridCell().x << ',' << unit->GetGridCell().y << ' '
                << unit->GetVitality() << ']';
    }

    ScratchFolder scratch;  // made before the fixture's SetUp runs
    Player* human = nullptr;
    Player* computer = nullptr;
};

TEST_F(ReplayGameTest, PlaybackReproducesEveryTurn)
{
    Post(Events::RecordGame);
    const std::vector<std::string> recorded = Play(true);
    ASSERT_EQ(recorded.size(), kTurns);
    const u32 humanTroops = human->GetBought(kBoughtFirstGrader) + human->GetBought(kBoughtSecondGrader);
    const u32 humanTowers = human->GetBought(kBoughtAttackTower);
    ASSERT_GT(humanTroops, 0u);
    ASSERT_GT(humanTowers, 0u);

    RestartAsPlayback();
    ASSERT_TRUE(TurnManager::Instance()->IsPlayingBack());
    const std::vector<std::string> replayed = Play(false);
    ASSERT_EQ(replayed.size(), recorded.size());
    for (size_t i = 0; i < recorded.size(); ++i)
        ASSERT_EQ(replayed[i], recorded[i]) << "turn " << i + 2;
    EXPECT_EQ(human->GetBought(kBoughtFirstGrader) + human->GetBought(kBoughtSecondGrader), humanTroops);
    EXPECT_EQ(human->GetBought(kBoughtAttackTower), humanTowers);
}

}
