#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kContactSheet = VNH_BUILD_DIR "/tools/contactsheet/vnh_contactsheet";

// Runs the program and returns its exit status, with what it printed in *output.
int RunContactSheet(const std::string& arguments, std::string* output)
{
    FILE* pipe = popen((kContactSheet + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
        *output += buffer;
    return pclose(pipe);
}

// The first bytes of a file.
std::string Head(const fs::path& path, size_t count)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

}

// One model on the command line: its sheet and the interface images are written, the model is reported
// standing on the ground, and no sheet of another model is made.
TEST(ContactSheet, RendersTheNamedModelAndTheInterfaceImages)
{
    const fs::path out = fs::path(VNH_BUILD_DIR) / ("contact-sheet-test-" + std::to_string(getpid()));
    fs::remove_all(out);
    std::string output;
    ASSERT_EQ(RunContactSheet(std::string(VNH_RUN_DIR) + " " + out.string() + " ball.x", &output), 0) << output;
    for (const char* sheet : { "scenery", "skin", "minimap", "minimap_flip", "title" }) {
        const fs::path png = out / (std::string(sheet) + ".png");
        ASSERT_TRUE(fs::exists(png)) << sheet << "\n" << output;
        EXPECT_EQ(Head(png, 8), "\x89PNG\r\n\x1a\n") << sheet;
        EXPECT_GT(fs::file_size(png), 1000u) << sheet;
    }
    EXPECT_NE(output.find("ball.x  front"), std::string::npos) << output;
    EXPECT_EQ(output.find("FLOATS"), std::string::npos) << output;
    EXPECT_EQ(output.find("SINKS"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(out / "units.png")) << "only the named model is drawn";
    fs::remove_all(out);
}

TEST(ContactSheet, AMissingRunFolderFailsWithAMessage)
{
    std::string output;
    EXPECT_NE(RunContactSheet("/nonexistent-run-folder /tmp/unused-contact-sheet", &output), 0);
    EXPECT_NE(output.find("no built run folder"), std::string::npos) << output;
}
