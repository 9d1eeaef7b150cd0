/*
 * Tests a store of named numbers that is loaded from "Name: value;" text, read and set by name,
 * changed by console lines starting with '~', and saved again. The fixture loads five defaults
 * into the shared instance, and TearDown deletes it so that no test sees another's values.
 * FakePlayers records what commands do to a game's players, numbered by colour from 0. Tests that
 * attach one detach it with SetPlayers(nullptr) before it goes out of scope.
 */
#include "game/ConsolePlayers.h"
#include "game/Values.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Records what the console does to the players of a game of Count() players.
class FakePlayers : public ConsolePlayers
{
public:
    FakePlayers(u32 count, u32 local) : count(count), local(local) {}

    u32 Count() override { return count; }
    u32 LocalPlayerId() override { return local; }
    void SetLives(u32 colour, s32 value) override { lives[colour] = value; }
    void SetTroopSpeed(u32 colour, float speed, int type) override { speeds.push_back({ colour, type, speed }); }
    void SetBullySpeed(u32 colour, float speed, int type) override { speeds.push_back({ colour, type, speed }); }
    void Kill(u32 colour) override { killed.push_back(colour); }

    struct Speed { u32 colour; int type; float speed; bool operator==(const Speed&) const = default; };
    u32 count, local;
    std::map<u32, s32> lives;
    std::vector<Speed> speeds;
    std::vector<u32> killed;
};

// Green has no entry here, which the lives test relies on, and later tests compare with this count
// of five names.
const char* const kDefaults = "Red Lives: 20;\r\nBlue Lives: 15;\r\nAll Lives: 10;\r\n2nd Grader Speed: 1.5;\r\n"
                              "Bully Speed: 3;\r\n";

class ValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenTestArchive({ { "defaultvalues.vnv", kDefaults } }));
        values->Init("defaultvalues.vnv");
    }
    void TearDown() override { delete Values::Instance(); }

    void Load(const std::string& text) { values->LoadText(reinterpret_cast<const u8*>(text.data()), text.size()); }

    Values* values = Values::Instance();
};

TEST(ValuesText, Entries)
{
    typedef std::vector<std::pair<std::string, float>> Entries;
    // Two characters are skipped after each ';', which fits a carriage return and newline. With a
    // lone newline the second skip takes the B of Bee and leaves ee. A repeated name is listed
    // again but keeps its first value. A number ends where it stops making sense: -2.5e1x gives
    // -25, 0x10 gives 0. Infinity, NaN and 1e39, too big for a float, also give 0.
    struct Case { std::string text; Entries entries; std::vector<std::string> names; } cases[] = {
        { "A: 1.5;\r\nB: 2;\r\n", { { "A", 1.5f }, { "B", 2.0f } }, { "A", "B" } },
        { "A: 1.5;\nBee: 2;\nCee: 3;\n", { { "A", 1.5f }, { "ee", 2.0f }, { "ee", 2.0f } }, { "A", "ee", "ee" } },
        { "A: 1;\r\nA: 2;\r\n", { { "A", 1.0f } }, { "A", "A" } },
        { "A: 7", { { "A", 7.0f } }, { "A" } },                        // no ';': the value runs to the end
        { "A 7;\r\n", {}, {} },                                        // no colon: nothing
        { "Inf: inf;\r\nNaN: nan;\r\nBig: 1e30;\r\nHuge: 1e39;\r\nHex: 0x10;\r\n",
          { { "Inf", 0.0f }, { "NaN", 0.0f }, { "Big", 1e30f }, { "Huge", 0.0f }, { "Hex", 0.0f } },
          { "Inf", "NaN", "Big", "Huge", "Hex" } },
        { "A:  -2.5e1x;\r\nB:;\r\nC: .5;\r\nD: 5.;\r\nE: 1e;\r\n",
          { { "A", -25.0f }, { "B", 0.0f }, { "C", 0.5f }, { "D", 5.0f }, { "E", 1.0f } }, { "A", "B", "C", "D", "E" } },
        { "A:", { { "A", 0.0f } }, { "A" } },
    };
    for (const Case& c : cases) {
        Values values;
        values.LoadText(reinterpret_cast<const u8*>(c.text.data()), c.text.size());
        EXPECT_EQ(values.GetNames(), c.names) << c.text;
        for (const auto& entry : c.entries) {
            EXPECT_EQ(values.Get(entry.first.c_str()), entry.second) << c.text << " " << entry.first;
            EXPECT_EQ(values.GetLoaded(entry.first.c_str()), entry.second) << c.text << " " << entry.first;
        }
    }
}

TEST(ValuesText, Counts)
{
    // Fractions are cut off, and negatives and NaN give 0. 2147483648 is the first float past the
    // s32 maximum, where a plain cast would be undefined, so it is capped.
    struct Case { float v; s32 count; } cases[] = {
        { 3.9f, 3 }, { -1.0f, 0 }, { 0.0f, 0 }, { 1e30f, 2147483647 }, { 2147483648.0f, 2147483647 }, { NAN, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Values::ToCount(c.v), c.count) << c.v;
}

TEST_F(ValuesTest, GetSetAndMissingNames)
{
    EXPECT_EQ(values->Get("Red Lives"), 20.0f);
    EXPECT_EQ(values->Get("red lives"), 0.0f);
    // Set changes the current value only; the loaded one stays at 20 for Default to restore. Set
    // on an unknown name adds nothing, and loading a missing file leaves the five names in place.
    values->Set("Red Lives", 4.0f);
    values->Set("Nobody", 4.0f);
    EXPECT_EQ(values->Get("Red Lives"), 4.0f);
    EXPECT_EQ(values->GetLoaded("Red Lives"), 20.0f);
    EXPECT_EQ(values->Get("Nobody"), 0.0f);
    values->Load("missing.vnv");
    EXPECT_EQ(values->GetNames().size(), 5u);
}

TEST_F(ValuesTest, SetLivesWithDefaultOrNegativeRestoresLoaded)
{
    FakePlayers players(2, 5000);
    values->SetPlayers(&players);
    // Rows run in order on one store: the second "Red 5" moves the value off 20 so that the row
    // with -3 shows a real restore. 1e30 is stored as it is, while the player gets the capped
    // count.
    struct Case { const char* line; u32 colour; s32 lives; float value; } cases[] = {
        { "~SetLives Red 5", 0, 5, 5.0f }, { "~SetLives Red Default", 0, 20, 20.0f }, { "~SetLives Red 5", 0, 5, 5.0f },
        { "~SetLives Red -3", 0, 20, 20.0f }, { "~SetLives Red 1e30", 0, 2147483647, 1e30f },
        { "~SetLives Red nan", 0, 0, 0.0f }, { "~SetLives Blue default", 1, 15, 15.0f },
    };
    const char* keys[] = { "Red Lives", "Blue Lives" };
    for (const Case& c : cases) {
        values->ExecuteCommand(c.line);
        EXPECT_EQ(players.lives[c.colour], c.lives) << c.line;
        EXPECT_EQ(values->Get(keys[c.colour]), c.value) << c.line;
    }
    values->ExecuteCommand("~SetLives Green 9");   // no Green player: only the (absent) value
    EXPECT_EQ(players.lives.count(2), 0u);
    values->ExecuteCommand("~SetLives All Default");
    EXPECT_EQ(players.lives, (std::map<u32, s32>{ { 0, 10 }, { 1, 10 } }));
    values->SetPlayers(nullptr);
}

TEST_F(ValuesTest, SpeedsOfOneColourOrAll)
{
    FakePlayers one(1, 5000), two(2, 5000);
    values->SetPlayers(&one);
    values->ExecuteCommand("~SetSpeed 2nd Blue 0.5");
    EXPECT_TRUE(one.speeds.empty());
    values->SetPlayers(&two);
    values->ExecuteCommand("~SetSpeed 2nd Blue 0.5");
    // 38 is 37, Red's second grader type, plus colour 1. A speed for one colour reaches its player
    // but not the value shared by all colours, which stays 1.5; All stores it.
    EXPECT_EQ(two.speeds, (std::vector<FakePlayers::Speed>{ { 1, 38, 0.5f } }));
    EXPECT_EQ(values->Get("2nd Grader Speed"), 1.5f);
    two.speeds.clear();
    values->ExecuteCommand("~SetSpeed Bully All 4");
    values->ExecuteCommand("~SetSpeed 2nd Red Default");
    EXPECT_EQ(two.speeds, (std::vector<FakePlayers::Speed>{ { 0, 29, 4.0f }, { 1, 30, 4.0f }, { 0, 37, 1.5f } }));
    EXPECT_EQ(values->Get("Bully Speed"), 4.0f);
    values->SetPlayers(nullptr);
}

TEST_F(ValuesTest, IWinKillsTheOtherTeam)
{
    // Existing colours of the other parity than the local player's are killed: local 5002 is
    // colour 2 and kills 1 and 3. Local 5003 still counts as colour 3 in a game of three, but 5004
    // has no colour and kills nobody.
    struct Case { u32 count, local; std::vector<u32> killed; } cases[] = {
        { 4, 5002, { 1, 3 } }, { 4, 5000, { 1, 3 } }, { 3, 5000, { 1 } }, { 2, 5001, { 0 } }, { 3, 5003, { 0, 2 } },
        { 1, 5000, {} }, { 0, 5000, {} }, { 4, 5004, {} },
    };
    for (const Case& c : cases) {
        FakePlayers players(c.count, c.local);
        values->SetPlayers(&players);
        values->ExecuteCommand("~IWin 0");
        EXPECT_EQ(players.killed, c.killed) << c.count << " " << c.local;
    }
    values->SetPlayers(nullptr);
}

TEST_F(ValuesTest, IgnoredLines)
{
    FakePlayers players(4, 5000);
    values->SetPlayers(&players);
    for (const char* line : { "~IWin", "IWin 0", "~Reset All", "~iwin 0", "~SetLives Red", "", "~", " ~IWin 0" })
        values->ExecuteCommand(line);
    EXPECT_TRUE(players.killed.empty());
    EXPECT_TRUE(players.lives.empty());
    // Had "~Reset All" run without a further word, the reload would have listed the five names
    // again, making 10.
    EXPECT_EQ(values->GetNames().size(), 5u);
    values->SetPlayers(nullptr);
}

std::string SavedFile(Values* values)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal. "~SaveFile"
    // writes to the current folder, hence the move there and back, and rmdir needs the file gone
    // first.
    char folder[] = "/tmp/vnh-values-XXXXXX";
    char* made = mkdtemp(folder);
    char previous[4096];
    if (!made || !getcwd(previous, sizeof previous) || chdir(made) != 0)
        return "";
    values->ExecuteCommand("~SaveFile 0");
    const std::string bytes = ReadBytes("newValues.vnv");
    unlink("newValues.vnv");
    if (chdir(previous) != 0)
        return "";
    rmdir(made);
    return bytes;
}

// "~Reset All" reloads the file that Init read, and keeps the names read before, so a save writes them twice.
TEST_F(ValuesTest, ResetAndSaveFile)
{
    // Red Lives is already known, so it keeps 20 and is only listed again; Extra is new. The save
    // then writes seven names, each with its current value.
    Load("Red Lives: 99;\r\nExtra: 0.125;\r\n");
    values->Set("Blue Lives", 7.25f);
    EXPECT_EQ(SavedFile(values), "Red Lives: 20;\r\nBlue Lives: 7.25;\r\nAll Lives: 10;\r\n2nd Grader Speed: 1.5;\r\n"
                                 "Bully Speed: 3;\r\nRed Lives: 20;\r\nExtra: 0.125;\r\n");
    values->ExecuteCommand("~Reset anything");
    EXPECT_EQ(values->Get("Blue Lives"), 7.25f);
    values->ExecuteCommand("~Reset All anything");
    EXPECT_EQ(values->Get("Blue Lives"), 15.0f);
    EXPECT_EQ(values->Get("Extra"), 0.0f);
    const std::string saved = SavedFile(values);
    // The reset adds the five default names to the seven, 12 in all. Extra is not in the default
    // file, so it is saved as 0.
    EXPECT_EQ(saved, "Red Lives: 20;\r\nBlue Lives: 15;\r\nAll Lives: 10;\r\n2nd Grader Speed: 1.5;\r\n"
                     "Bully Speed: 3;\r\nRed Lives: 20;\r\nExtra: 0;\r\n" + std::string(kDefaults));

    // Read back, the first of each name wins.
    Values reread;
    reread.LoadText(reinterpret_cast<const u8*>(saved.data()), saved.size());
    EXPECT_EQ(reread.Get("Red Lives"), 20.0f);
    EXPECT_EQ(reread.GetNames().size(), 12u);
}

// The module outlives a game: what the console set is what the next game's players read.
TEST_F(ValuesTest, ConsoleValuesOutliveTheGame)
{
    FakePlayers game(2, 5000);
    values->SetPlayers(&game);
    values->ExecuteCommand("~SetLives All 3");
    values->SetPlayers(nullptr);
    // With no players attached this command reaches nobody, yet 2.5 is stored for the next game.
    values->ExecuteCommand("~SetSpeed 2nd All 2.5");
    EXPECT_EQ(Values::Instance()->Get("All Lives"), 3.0f);
    EXPECT_EQ(Values::Instance()->Get("2nd Grader Speed"), 2.5f);
}

}
