// A recorded single-player game played back: the human's scripted commands come back from the recording, the
// computer plays again from the seed the recording kept, and every turn's world state matches the original game.

#include "core/EventHandler.h"
#include "game/AIPlayer.h"
#include "game/HumanPlayer.h"
#include "net/TextEventData.h"
#include "tests/core/ScratchFolder.h"
#include "tests/game/PlayerFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const char* const kRecording = "Assets\\Recorded Games\\replay.vnp";
const char* const kRecordingFile = "Assets/Recorded Games/replay.vnp";
constexpr u32 kTurns = 600;

// The computer player's commands, "turn command fields", as they are dispatched.
class ComputerCommands
{
public:
    void Listen()
    {
        IEventHandler* handler = new EventHandler<ComputerCommands>(this, &ComputerCommands::Note);
        for (const EventType& type : { Events::SendTroop, Events::BuildTower })
            EventManager::Instance()->RegisterHandler(type, handler);
    }

    bool Note(Event* e)
    {
        std::ostringstream line;
        line << TurnManager::Instance()->GetCurrentTurn() << ' ';
        if (const auto* troop = dynamic_cast<const SendTroopData*>(e->GetData()); troop && troop->playerId == kComputer)
            line << "troop " << troop->troopKind;
        else if (const auto* tower = dynamic_cast<const BuildTowerData*>(e->GetData()); tower && tower->playerId == kComputer)
            line << "tower " << tower->towerKind << ' ' << tower->x << ',' << tower->y;
        else
            return false;
        lines.push_back(line.str());
        return false;
    }

    static constexpr u32 kComputer = kRedPlayerId + 1;
    std::vector<std::string> lines;
};

class ReplayGameTest : public PlayerFixture
{
protected:
    void SetUp() override { std::filesystem::create_directories("Assets/Recorded Games"); }

    // A castle game with a fresh turn manager, recording or playing back when asked (as the interface asks
    // before the game loads), then the human and the computer, which starts at the clock given.
    void StartPlayers(const EventType* recording, u32 clockSeed)
    {
        EndGame();
        StartCastleGame("");
        TurnManager::Instance();
        if (recording)
            Post(*recording);
        human = AddPlayer<HumanPlayer>(kRedPlayerId);
        computer = new AIPlayer(kRedPlayerId + 1, true, AIPlayer::ChooseSeed(clockSeed));
        computer->RegisterHandlers();
        players.emplace_back(computer);
        commands = ComputerCommands();
        commands.Listen();
    }

    // Plays the scripted game recorded, ends it (which writes the recording) and returns its digests.
    std::vector<std::string> PlayRecorded(u32 clockSeed)
    {
        StartPlayers(&Events::RecordGame, clockSeed);
        std::vector<std::string> digests = Play(true);
        EndGame();
        return digests;
    }

    // Plays the recording back at another clock; returns its digests.
    std::vector<std::string> PlayBack(u32 clockSeed)
    {
        StartPlayers(&Events::ReplayGame, clockSeed);
        EXPECT_TRUE(TurnManager::Instance()->IsPlayingBack());
        return Play(false);
    }

    static std::string Recording()
    {
        std::ifstream in(kRecordingFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void ExpectSameTurns(const std::vector<std::string>& replayed, const std::vector<std::string>& recorded)
    {
        ASSERT_EQ(replayed.size(), recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i)
            ASSERT_EQ(replayed[i], recorded[i]) << "turn " << i + 2;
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
    ComputerCommands commands;
};

// A clock that is not the fallback seed: the computer plays its own game, and playback at another clock
// plays that game again.
TEST_F(ReplayGameTest, ClockSeededGamePlaysBackEveryTurn)
{
    const u32 clock = 0x2545F491;
    StartPlayers(&Events::RecordGame, clock);
    const std::vector<std::string> recorded = Play(true);
    ASSERT_EQ(recorded.size(), kTurns);
    const std::vector<std::string> computerCommands = commands.lines;
    const u32 humanTroops = human->GetBought(kBoughtFirstGrader) + human->GetBought(kBoughtSecondGrader);
    const u32 humanTowers = human->GetBought(kBoughtAttackTower);
    ASSERT_GT(humanTroops, 0u);
    ASSERT_GT(humanTowers, 0u);
    EndGame();
    EXPECT_EQ(Recording().rfind("GameTurn: 0 EventID: " + std::to_string(Events::AISeed.Value()) + " Data: " +
                                std::to_string(clock) + "\n", 0), 0u) << Recording().substr(0, 200);

    ExpectSameTurns(PlayBack(7), recorded);
    EXPECT_EQ(commands.lines, computerCommands);
    EXPECT_EQ(human->GetBought(kBoughtFirstGrader) + human->GetBought(kBoughtSecondGrader), humanTroops);
    EXPECT_EQ(human->GetBought(kBoughtAttackTower), humanTowers);
}

TEST_F(ReplayGameTest, GamesAtDifferentClocksDifferInTheComputersCommands)
{
    std::vector<std::vector<std::string>> games;
    for (u32 clock : { 1000u, 1001u }) {
        StartPlayers(nullptr, clock);
        Play(true);
        ASSERT_GT(commands.lines.size(), 50u);
        games.push_back(commands.lines);
    }
    EXPECT_NE(games[0], games[1]);
}

// A recording made before the seed was kept: the computer starts at the seed every game had then.
TEST_F(ReplayGameTest, RecordingWithoutItsSeedPlaysBackAtTheFallbackSeed)
{
    const std::vector<std::string> recorded = PlayRecorded(kAIRandomSeed);
    std::string file = Recording();
    const size_t lineFeed = file.find('\n');
    ASSERT_EQ(file.rfind("GameTurn: 0 EventID: " + std::to_string(Events::AISeed.Value()) + " ", 0), 0u);
    std::ofstream(kRecordingFile, std::ios::binary) << file.erase(0, lineFeed + 1);

    ExpectSameTurns(PlayBack(5555), recorded);
}

}
