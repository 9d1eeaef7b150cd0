#pragma once
// The command line of the network-game driver: which side this machine plays, how long, what its player
// does on which turn, and where the results go.
//
//   --host CLIENTS | --join ADDRESS      host a game for that many clients, or join the host at the address,
//   | --replay NAME                      or play back the recording of that name in "Assets/Recorded Games"
//                                        as a single-player game (digesting its turns as a machine does)
//   --turns N                            play turns up to N, then leave
//   --ports FIRST                        the block of five ports the network uses instead of 8001 to 8005
//   --command TURN:troop:KIND            after turn TURN, send a troop of that kind (33, 37, 41)
//   --command TURN:tower:KIND:DX:DY      after turn TURN, build a tower of that kind (13, 17, 21) DX columns
//                                        and DY rows from the own base towards the middle of the map
//   --digest PATH                        one line per turn: "turn hash"
//   --state PATH                         the players' readable figures at the last turn
//   --timing PATH                        one line per turn: "turn microseconds frames", the time on the
//                                        monotonic clock and the frames run so far
//   --timeout SECONDS                    give up (and fail) after this long

#include "core/Types.h"

#include <string>
#include <vector>

struct ScriptedCommand
{
    enum Kind { kTroop, kTower };
    u32 turn = 0;
    Kind kind = kTroop;
    s32 objectKind = 0;
    s32 dx = 0, dy = 0;
};

struct DriverOptions
{
    bool host = false;
    u32 clients = 0;
    std::string address;
    std::string replayName; // a recording to play back instead of a network game
    u32 lastTurn = 0;
    u16 firstPort = 0; // 0: the game's own ports
    std::vector<ScriptedCommand> commands;
    std::string digestPath, statePath, timingPath;
    float timeoutSeconds = 90.0f;

    // Reads the arguments; false with a message in error when they do not make a game.
    bool Parse(int argc, char** argv, std::string& error);

private:
    bool ParseCommand(const std::string& text, std::string& error);
};
