#pragma once
// The framework's command-line options, "-name" or "-name:value" (a leading '/' works too), names in any
// case. Every option of the framework is accepted; unknown words and malformed values are ignored.

#include <string>

#include "win32/WinTypes.h"

// The frame time that "-constantframetime" without a value gives.
const float kDefaultConstantFrameTime = 0.0333f;

struct CommandLineOptions {
    int adapter = -1;   // -adapter:N; -1 when not given
    bool windowed = false, fullScreen = false;
    bool forceHAL = false, forceREF = false;
    bool forcePureHWVP = false, forceHWVP = false, forceSWVP = false;
    int width = 0, height = 0;   // 0 when not given
    bool haveStartX = false, haveStartY = false;
    int startX = 0, startY = 0;
    bool constantFrameTime = false;
    float frameTime = kDefaultConstantFrameTime;
    int quitAfterFrame = 0;   // 0: never
    bool noErrorMsgBoxes = false;

    // Applies every option found in the text on top of the values already held.
    void Parse(const std::wstring& commandLine);

private:
    // Applies one option; false when the name is none of the framework's or its value is malformed.
    bool ApplyOption(const std::wstring& name, const std::wstring& value);
};

// Returns the process's arguments after the program name, joined with blanks.
std::wstring ProcessCommandLine();
