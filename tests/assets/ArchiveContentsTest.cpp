#include "game/Values.h"
#include "tests/assets/BuiltAssets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ArchiveContents, HoldsExactlyTheManifestEntries)
{
    const std::set<std::string> listed = built::ManifestNames();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(built::ZipEntryNames(built::ReadFile(built::ArchivePath())), listed);
    for (const std::string& name : listed) {
        EXPECT_TRUE(built::Archive().Contains(name.c_str())) << name;
        // Flat lower-case names: the game asks for nothing else.
        EXPECT_EQ(name.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ/\\"), std::string::npos) << name;
    }
}

TEST(ArchiveContents, MessageTablesHaveTheirLines)
{
    // The logs index their tables by line number: font and terrain use codes up to 2 and 5.
    const struct { const char* name; size_t lines; } tables[] = {
        { "text.txt", 1 }, { "font.txt", 3 }, { "terrain.txt", 6 }, { "tga.txt", 1 }, { "renderstate.txt", 1 }, { "graphics.txt", 1 },
    };
    for (const auto& table : tables) {
        const std::string text = built::Entry(table.name);
        EXPECT_GE(size_t(std::count(text.begin(), text.end(), '\n')), table.lines) << table.name;
        // A CR would become part of every message.
        EXPECT_EQ(text.find('\r'), std::string::npos) << table.name;
        EXPECT_EQ(text.find("\n\n"), std::string::npos) << table.name;
    }
}

TEST(ArchiveContents, ValuesFileGivesEveryNameThatThePlayersAndUnitsRead)
{
    const std::string text = built::Entry("defaultvalues.vnv");
    ASSERT_FALSE(text.empty());
    Values values;
    values.LoadText(reinterpret_cast<const u8*>(text.data()), text.size());
    const char* names[] = {
        "Red Lives", "Blue Lives", "Green Lives", "Yellow Lives", "Red Money", "Blue Money", "Green Money",
        "Yellow Money", "Red Income", "Blue Income", "Green Income", "Yellow Income", "Red Money Time",
        "Blue Money Time", "Green Money Time", "Yellow Money Time", "1st Grader Speed", "2nd Grader Speed",
        "3rd Grader Speed", "Bully Speed", "All Lives",
    };
    for (const char* name : names)
        EXPECT_GT(values.Get(name), 0.0f) << name;
    EXPECT_EQ(values.GetNames().size(), std::size(names));
    // Enough to send a 1st grader at once, and the game can end.
    EXPECT_GE(values.Get("Red Money"), 10.0f);
    EXPECT_GE(values.Get("Red Lives"), 1.0f);
}

} // namespace
