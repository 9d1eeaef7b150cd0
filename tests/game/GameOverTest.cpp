// A whole single-player game without a window: the human's troops and towers come from a script of commands,
// the computer plays by itself, and the game runs turn by turn as the application runs it until one side's
// lives are gone.

#include "core/EventNames.h"
#include "game/AIPlayer.h"
#include "game/HumanPlayer.h"
#include "core/PositionEventData.h"
#include "tests/game/PlayerFixture.h"

#include <gmock/gmock.h>

namespace {

// Counts the events of one type and remembers their values.
struct EventCounter : IEventHandler
{
    std::vector<u32>* values;
    bool HandleEvent(Event* e) override
    {
        values->push_back(e->GetValue());
        return false;
    }
};

class GameOverTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        StartCastleGame("Red Lives: 3;\r\nBlue Lives: 3;\r\n");
        human = AddPlayer<HumanPlayer>(5000);
        computer = AddPlayer<AIPlayer>(5001);
        Count(Events::PlayerDied, &died);
        Count(Events::Fireworks, &fireworks);
    }

    void Count(EventType type, std::vector<u32>* values)
    {
        EventCounter* counter = new EventCounter;
        counter->values = values;
        EventManager::Instance()->RegisterHandler(type, counter);
    }

    // One executed turn as the application runs it: the frame's dispatch, the players, then the dead go.
    void RunTurn(u32 turn)
    {
        DispatchQueued();
        for (Event* command : ScriptedHumanCommands(turn))
            Send(command);
        ProcessManager::Instance()->UpdateProcesses(kTurnSeconds);
        for (auto& player : players)
            player->Update(kTurnSeconds, turn);
        for (auto& player : players)
            player->PruneDead();
        Graphics::Instance()->RemoveDeadObjects();
    }

    static constexpr float kTurnSeconds = 0.03f;

    Player* human = nullptr;
    Player* computer = nullptr;
    std::vector<u32> died;
    std::vector<u32> fireworks;
};

TEST_F(GameOverTest, PlaysItselfToTheEnd)
{
    u32 turn = 1;
    for (; turn < 60000 && died.empty(); ++turn)
        RunTurn(turn);
    ASSERT_EQ(died.size(), 1u) << "no side lost in " << turn << " turns";
    const u32 loser = died[0];
    EXPECT_TRUE(loser == 5000 || loser == 5001);
    EXPECT_EQ((loser == 5000 ? human : computer)->GetLives(), 0);
    EXPECT_GT((loser == 5000 ? computer : human)->GetLives(), 0);
    EXPECT_GT(human->GetBought(kBoughtFirstGrader), 0u);
    EXPECT_GT(computer->GetBought(kBoughtAttackTower) + computer->GetBought(kBoughtSlowTower) +
                  computer->GetBought(kBoughtSplashTower),
              0u);

    // The game goes on a little: the fireworks go off and nobody dies twice.
    for (u32 more = 0; more < 300; ++more)
        RunTurn(turn++);
    EXPECT_EQ(died.size(), 1u);
    EXPECT_FALSE(fireworks.empty());
}

}
