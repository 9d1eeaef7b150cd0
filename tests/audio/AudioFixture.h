#pragma once
// The audio module on a loopback sound device, with an archive holding its two effects (tones of their own
// length) and a stand-in for the interface's sound switch and track list.

#include "audio/Audio.h"
#include "core/EventManager.h"
#include "core/ResourceArchive.h"
#include "tests/core/ZipBytes.h"
#include "tests/platform/fmod/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

class TestUiLink : public AudioUiLink
{
public:
    bool IsSoundOn() const override { return soundOn; }
    bool TrackListContains(const std::wstring& name) const override
    {
        return std::find(items.begin(), items.end(), name) != items.end();
    }
    void AddToTrackList(const std::wstring& name, u32) override { items.push_back(name); }

    bool soundOn = true;
    std::vector<std::wstring> items;
};

class AudioFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteTone(folder / "boom.wav", kWavFormat, 1, 0.3));
        ZipBytes zip;
        zip.Add("bigboom2.wav", FileBytes(folder / "boom.wav"), true);
        zip.Add("firework.wav", FileBytes(folder / "boom.wav"), false);
        std::ofstream(folder / "vnh.dll", std::ios::binary) << zip.Finish();
        ASSERT_TRUE(ResourceArchive::Instance()->Open((folder / "vnh.dll").c_str()));
        FmodTesting::UseLoopbackDevice(kLoopbackRate);
        FmodTesting::SetStreamTimeouts(2000, 1);
        audio = Audio::Instance();
        audio->SetUiLink(&ui);
    }

    void TearDown() override
    {
        delete Audio::Instance();
        EventManager::Instance()->Clear();
        delete ResourceArchive::Instance();
        FmodTesting::UseLoopbackDevice(0);
        FmodTesting::SetStreamTimeouts(5000, 10);
    }

    // Writes a short tone file at folder/name and returns its path.
    std::string Tone(const std::string& name, double seconds = 0.2)
    {
        std::filesystem::create_directories(std::filesystem::path(folder / name).parent_path());
        EXPECT_TRUE(WriteTone(folder / name, kWavFormat, 2, seconds));
        return folder / name;
    }

    // Runs frames of a loaded game: 20 ms of mixing, time for the stream worker, then the audio update.
    std::vector<float> Frames(int count, Vector3 listener = Vector3())
    {
        std::vector<float> mixed;
        for (int i = 0; i < count; ++i) {
            std::vector<float> piece(size_t(kLoopbackRate / 50) * 2);
            FmodTesting::RenderLoopback(piece.data(), int(piece.size() / 2));
            mixed.insert(mixed.end(), piece.begin(), piece.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
            audio->Update(&listener);
        }
        return mixed;
    }

    bool IsPlaying(const std::string& key)
    {
        FMOD::Channel* channel = audio->GetTrackChannel(key);
        bool playing = false;
        if (channel)
            channel->isPlaying(&playing);
        return playing;
    }

    TempFolder folder;
    TestUiLink ui;
    Audio* audio = nullptr;
};
