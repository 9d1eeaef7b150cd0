#pragma once
// The command line of the game driver: which side this machine plays, how long, what its player does on
// which turn, and where the results go. Every command is carried out through the interface, as a player
// would: buttons, keys, clicks into the view and the minimap.
//
//   --single | --host CLIENTS | --join ADDRESS   a game against the computer, host a network game for that
//                                                many clients, or join the host at the address
//   --replay NAME                                play back the recording of that name in "Recorded Games"
//   --games N                                    play N games one after the other, through the title (1)
//   --turns N                                    play every game's turns up to N, then leave
//   --ports FIRST                                the block of five ports the network uses instead of 8001-8005
//   --command [GAME/]TURN:WHAT                   after turn TURN of game GAME (1), do WHAT (what costs money
//                                                waits until the player has it):
//       troop:KIND            click the send button of that troop kind (33, 37, 41)
//       key:J | key:K | key:L press the troop key
//       tower:KIND:DX:DY      choose that tower kind (13, 17, 21) and click the cell DX columns and DY rows
//                             from the own base towards the middle of the map
//       wall:DX:DY:DX2:DY2    choose the wall and click its two end cells
//       flag:DX:DY            "Move Flag", click the own route's first flag, then the cell
//       tree:DX:DY            T (the key of the hidden "Move Tree"), click the tree nearest the own base
//                             (the team's second player: 20 cells along the edge from it), then the cell
//       bully:DX:DY           right-click the cell: the bully walks there
//       respawn               click "Respawn Bully"
//       pause:FRAMES          press the Pause key, and again after that many frames (0: never); in a game
//                             against the computer no turn may run in between
//       chat:TEXT             Tab, type the line and Enter, Tab
//       camera:COLUMN:ROW     click the minimap where the camera looks at that grid cell
//       leave                 "Options", then "Back to Title"
//       leave-paused          "Options", "Pause", then "Back to Title"
//   --end-turn-every FRAMES                      press Numpad 0 every that many frames of a game
//   --die-at TURN                                kill this process (SIGKILL) when that turn has run
//   --freeze-seconds S                           fail when no turn runs for this long in a game (5)
//   --expect-no-game                             the game must not start: back at the title, no world
//   --digest PATH                                one line per turn: "turn hash" (game 2: PATH with a 2)
//   --state PATH                                 the players' readable figures after turn N of --turns (or the
//                                                last turn before, in a game that ended sooner)
//   --timing PATH                                one line per turn: "turn microseconds frames", the time on
//                                                the monotonic clock and the frames run so far
//   --timeout SECONDS                            give up (and fail) after this long

#include "core/Types.h"

#include <string>
#include <vector>

struct ScriptedCommand
{
    enum Kind { kTroop, kKey, kTower, kWall, kFlag, kTree, kBully, kRespawn, kPause, kChat, kCamera, kLeave,
                kLeavePaused };
    u32 game = 1;
    u32 turn = 0;
    Kind kind = kTroop;
    s32 objectKind = 0;    // troop or tower kind, or the key's character
    s32 dx = 0, dy = 0;    // a cell from the own base, or the camera's grid cell
    s32 dx2 = 0, dy2 = 0;  // the wall's second end
    u32 frames = 0;        // how long a pause lasts
    std::string text;      // the chat line
};

struct DriverOptions
{
    enum Side { kNone, kSingle, kHost, kJoin, kPlayback };
    Side side = kNone;
    u32 clients = 0;
    std::string address;
    std::string replayName; // the recording a playback plays
    u32 games = 1;
    u32 lastTurn = 0;
    u16 firstPort = 0; // 0: the game's own ports
    std::vector<ScriptedCommand> commands;
    u32 endTurnEvery = 0; // 0: never
    u32 dieAtTurn = 0;    // 0: never
    float freezeSeconds = 5.0f;
    bool expectNoGame = false;
    std::string digestPath, statePath, timingPath;
    float timeoutSeconds = 90.0f;

    bool host() const { return side == kHost; }
    bool networked() const { return side == kHost || side == kJoin; }

    // Reads the arguments; false with a message in error when they do not make a game.
    bool Parse(int argc, char** argv, std::string& error);

    // The file of a later game: the path with the game's number before its extension.
    static std::string GamePath(const std::string& path, u32 game);

private:
    bool ParseValue(const std::string& option, const std::string& value, std::string& error);
    bool ParseCommand(const std::string& text, std::string& error);
};
