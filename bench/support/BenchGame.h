#pragma once
// The game as a player starts it, for the benchmarks that measure it as played: window, device and application
// through the framework, past the logos into "Single Player" with the recording choice as it stands, up to the
// loaded game; and frames as DXUTMainLoop runs them, without the frame cap. It plays in a working folder of its
// own (links to the run folder's archive and assets, a folder for its recordings), removed when it goes.

#include <filesystem>

#include "d3d9/d3d9.h"

class BenchGame
{
public:
    BenchGame() = default;
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // Starts the game at width x height and loads a single-player game; false when some step failed.
    bool Start(int width, int height);

    // One pass of the main loop: messages, the frame move, the frame render and the swap.
    void Frame();

    // The frame render and the swap alone: the world stands still.
    void Render();

    IDirect3DDevice9* Device() const { return m_device; }

    // The game's own clock, in seconds: the timer's reading at the last frame (the frames' times added up).
    double Time() const { return m_time; }

    // Troops, towers and walls whose bounding spheres the camera's view touches.
    static int UnitsInView();

private:
    void EnterFolder();

    std::filesystem::path m_start;    // the working folder before
    std::filesystem::path m_folder;   // the game's own
    IDirect3DDevice9* m_device = nullptr;
    double m_time = 0.0;              // the timer's reading at the last frame
};
