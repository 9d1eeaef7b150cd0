/*
 * Measures what the build left behind: sounds, shader sources and the demo playlist. ReadWave
 * turns a file's bytes into a Wave for the sound test, while the other two tests search text
 * directly and look paths up under the run folder. Archive entries come through built::Entry and
 * loose files through built::RunFile, and the tests share no state.
 */
#include "tests/assets/BuiltAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// The effects play in 3-D, which needs mono; they are heard from 20 units and more, so they are loud.
struct Wave
{
    u32 channels = 0, rate = 0, bits = 0, samples = 0, peak = 0;
};

// Takes only PCM whose "data" chunk starts at byte 36 and runs to the end of the file. The length
// test comes first because the others read fixed offsets. Anything else returns a Wave of zeros,
// which fails the caller's first check.
Wave ReadWave(const std::string& bytes)
{
    Wave wave;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 8, "WAVEfmt ") || built::Le16(bytes, 20) != 1 ||
        bytes.compare(36, 4, "data") || built::Le32(bytes, 40) + 44 != bytes.size())
        return wave;
    wave.channels = built::Le16(bytes, 22);
    wave.rate = built::Le32(bytes, 24);
    wave.bits = built::Le16(bytes, 34);
    // Two bytes a sample, which holds for 16-bit mono: 1.2 s at 22050 Hz is 26460 samples in 52920
    // bytes.
    wave.samples = built::Le32(bytes, 40) / 2;
    // Widening to int before taking the absolute value lets the lowest sample, -32768, count as
    // 32768.
    for (size_t at = 44; at + 1 < bytes.size(); at += 2)
        wave.peak = std::max<u32>(wave.peak, u32(std::abs(int(s16(built::Le16(bytes, at))))));
    return wave;
}

TEST(RunFolder, SoundsArePcmMonoAtTheirLengths)
{
    const struct { std::string bytes; float seconds; u32 loudest; } sounds[] = {
        { built::Entry("bigboom2.wav"), 0.35f, 31000 },
        { built::Entry("firework.wav"), 1.2f, 31000 },
        { built::RunFile("Assets/Music/schoolyard.wav"), 20.0f, 20000 },
    };
    for (const auto& sound : sounds) {
        const Wave wave = ReadWave(sound.bytes);
        EXPECT_EQ(wave.channels, 1u);
        EXPECT_EQ(wave.rate, 22050u);
        EXPECT_EQ(wave.bits, 16u);
        EXPECT_NEAR(wave.samples / 22050.0f, sound.seconds, 0.01f);
        EXPECT_GE(wave.peak, sound.loudest);
    }
}

TEST(RunFolder, ShadersNameTheirEntryPointAndConstants)
{
    const struct { const char* file; std::vector<const char*> uniforms; } shaders[] = {
        { "Assets/Effects/toon.fx", { "WorldViewMatrix", "WorldViewProjMatrix", "Color", "LightDirection" } },
        { "Assets/Effects/newOutline.fx", { "WorldViewProjMatrix" } },
    };
    for (const auto& shader : shaders) {
        const std::string text = built::RunFile(shader.file);
        EXPECT_NE(text.find("void Main()"), std::string::npos) << shader.file;
        EXPECT_EQ(text.find("void main("), std::string::npos) << shader.file;
        // The space before and the semicolon after match a whole declared name: "BaseColor;" would
        // not pass for "Color".
        for (const char* uniform : shader.uniforms)
            EXPECT_NE(text.find(std::string(" ") + uniform + ";"), std::string::npos) << shader.file << " " << uniform;
    }
}

TEST(RunFolder, PlaylistTracksExistAndRecordingsHaveAFolder)
{
    const std::string run = VNH_RUN_DIR;
    EXPECT_TRUE(std::filesystem::is_directory(run + "/Assets/Recorded Games"));
    const std::string playlist = built::RunFile("Assets/Music/Playlists/demo.m3u");
    ASSERT_FALSE(playlist.empty());
    // Lines are split at '\n' alone, so a '\r' would stay on the path and no file would match.
    EXPECT_EQ(playlist.find('\r'), std::string::npos);
    size_t tracks = 0;
    for (size_t start = 0, end; start < playlist.size(); start = end + 1) {
        // A last line without a newline ends at the text's size; start then passes it and the loop
        // stops.
        end = std::min(playlist.find('\n', start), playlist.size());
        std::string line = playlist.substr(start, end - start);
        if (line.empty() || line[0] == '#')
            continue;
        // The game's paths use backslashes; a path without one gets no display name.
        EXPECT_NE(line.find('\\'), std::string::npos) << line;
        std::replace(line.begin(), line.end(), '\\', '/');
        EXPECT_TRUE(std::filesystem::is_regular_file(run + "/" + line)) << line;
        ++tracks;
    }
    EXPECT_GE(tracks, 1u);
}

} // namespace
