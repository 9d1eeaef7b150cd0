#pragma once
// The quit message: posted by the game from any thread, taken by the framework's main loop.

// Marks the quit message as posted with its exit code and wakes SDL's event loop, if it runs.
void PostQuitMessage(int exitCode);

// Takes a posted quit message: true with its exit code (when exitCode is not null) once per post, else false.
bool PeekQuitMessage(int* exitCode);
