/*
 * Runs the built assetgen program through the shell and judges it by its exit status and the files
 * it leaves. Each test works in a scratch folder that the fixture creates before it and deletes
 * after it, even when an assertion ends the test early. One test compares two complete outputs,
 * the other gives the check command small hand-made folders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kAssetgen = std::string(VNH_BUILD_DIR) + "/tools/assetgen/assetgen";

std::map<std::string, std::string> FolderBytes(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            // Keys relative to the folder let trees under different roots compare equal.
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    return files;
}

int RunAssetgen(const std::string& arguments)
{
    // The shell splits this string, so callers put each path in single quotes to keep one with
    // spaces whole.
    return std::system((kAssetgen + " " + arguments + " 2>/dev/null").c_str());
}

class Assetgen : public ::testing::Test
{
protected:
    void SetUp() override { fs::create_directories(scratch); }
    void TearDown() override { fs::remove_all(scratch); }

    const fs::path scratch = fs::path(VNH_BUILD_DIR) / ("assetgen-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(Assetgen, SameSourcesGiveTheSameBytes)
{
    for (const char* run : { "one", "two" }) {
        ASSERT_EQ(RunAssetgen("archive '" + (scratch / run / "archive").string() + "'"), 0);
        ASSERT_EQ(RunAssetgen("run '" + (scratch / run / "run").string() + "'"), 0);
    }
    const auto first = FolderBytes(scratch / "one"), second = FolderBytes(scratch / "two");
    EXPECT_GT(first.size(), 60u);
    // A plain truth test, because EXPECT_EQ would print the contents of every file on a mismatch.
    EXPECT_TRUE(first == second);
}

TEST_F(Assetgen, CheckRefusesAStageThatDiffersFromTheManifest)
{
    const fs::path stage = scratch / "stage";
    fs::create_directories(stage);
    std::ofstream(scratch / "manifest.txt") << "a.png\nb.x\n";
    // The temporary stream closes at the end of its statement, so the file is complete before
    // assetgen reads it.
    std::ofstream(stage / "a.png") << "a";
    EXPECT_NE(RunAssetgen("check '" + (scratch / "manifest.txt").string() + "' '" + stage.string() + "'"), 0);   // b.x missing
    std::ofstream(stage / "b.x") << "b";
    EXPECT_EQ(RunAssetgen("check '" + (scratch / "manifest.txt").string() + "' '" + stage.string() + "'"), 0);
    std::ofstream(stage / "stray.wav") << "c";
    EXPECT_NE(RunAssetgen("check '" + (scratch / "manifest.txt").string() + "' '" + stage.string() + "'"), 0);
}

} // namespace
