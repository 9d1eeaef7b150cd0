/*
 * Runs console commands through Values against a PlayerConsole and checks which of two human
 * players each one changes. The fixture attaches the console in SetUp and detaches it in TearDown.
 */
#include "game/HumanPlayer.h"
#include "game/PlayerConsole.h"
#include "tests/game/PlayerFixture.h"

namespace {

class PlayerConsoleTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        red = AddPlayer<HumanPlayer>(5000);
        blue = AddPlayer<HumanPlayer>(5001);
        list = { red, blue };
        // The test archive has no values file: this only registers the console's commands.
        Values::Instance()->Init("defaultvalues.vnv");
        Values::Instance()->SetPlayers(&console);
    }

    void TearDown() override
    {
        // Detach first: the base TearDown deletes the Values instance.
        Values::Instance()->SetPlayers(nullptr);
        PlayerFixture::TearDown();
    }

    Player* red = nullptr;
    Player* blue = nullptr;
    std::vector<Player*> list;
    int localId = 5000;
    // Built while list is still empty; SetUp fills it later, and the console sees that and later
    // changes to localId.
    PlayerConsole console{ list, localId };
};

TEST_F(PlayerConsoleTest, ConsoleCommandsReachThePlayers)
{
    Values* values = Values::Instance();
    EXPECT_EQ(console.Count(), 2u);
    values->ExecuteCommand("~SetLives Blue 7");
    EXPECT_EQ(blue->GetLives(), 7);
    EXPECT_EQ(red->GetLives(), 20);
    // Nobody plays Yellow here, so this changes no one: Red still has 20 lives below.
    values->ExecuteCommand("~SetLives Yellow 3");
    values->ExecuteCommand("~SetSpeed Bully Red 2");
    EXPECT_EQ(red->GetBully()->GetSpeed(), 2.0f);
    EXPECT_EQ(blue->GetBully()->GetSpeed(), 7.5f);

    values->ExecuteCommand("~IWin 1");
    EXPECT_EQ(blue->GetLives(), 0);
    EXPECT_EQ(red->GetLives(), 20);

    // The id is read where it lives: a client playing Blue wins against Red.
    localId = 5001;
    EXPECT_EQ(console.LocalPlayerId(), 5001u);
    values->ExecuteCommand("~IWin 1");
    EXPECT_EQ(red->GetLives(), 0);
}

TEST_F(PlayerConsoleTest, HugeLivesFromTheConsoleSaturate)
{
    // 1e38 is far beyond an s32, so the count stops at INT32_MAX, and losing a life then subtracts
    // one as usual.
    Values::Instance()->ExecuteCommand("~SetLives All 1e38");
    EXPECT_EQ(red->GetLives(), INT32_MAX);
    EXPECT_EQ(blue->GetLives(), INT32_MAX);
    blue->ReduceLife();
    EXPECT_EQ(blue->GetLives(), INT32_MAX - 1);
}

}
