/*
 * Turns the command line into the settings of a driver run and a list of scripted commands. Parse
 * walks the arguments, handles the two bare flags itself and gives every other option with its
 * value to ParseValue, which hands commands on to ParseCommand. A repeated setting replaces the
 * earlier one, while commands add up in the order given. The error text has a meaning only when
 * Parse returns false, and options read before the failure stay applied. GamePath stands apart and
 * derives a file name for each game of a run.
 */
#include "tests/net/driver/DriverOptions.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Empty parts in the middle are kept, but an empty part at the end is not: "1::2" gives three
// parts, "5:" gives one and an empty text gives none. The counts checked in ParseCommand rest on
// this.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// A whole decimal number, or false.
bool ToLong(const std::string& text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the terminator, which refuses "12x". An empty text needs
    // its own test, because there the pointer stands on the terminator without a digit having been
    // read.
    return !text.empty() && *end == '\0';
}

struct CommandForm
{
    ScriptedCommand::Kind kind;
    size_t numbers; // numbers after the name
};

// The names a command may have in the script. Key and chat are listed with 0 numbers, but
// ParseCommand handles them before it compares counts, since what follows their names is not a
// number.
const std::map<std::string, CommandForm> kCommandForms = {
    { "troop", { ScriptedCommand::kTroop, 1 } },   { "key", { ScriptedCommand::kKey, 0 } },
    { "tower", { ScriptedCommand::kTower, 3 } },   { "wall", { ScriptedCommand::kWall, 4 } },
    { "flag", { ScriptedCommand::kFlag, 2 } },     { "tree", { ScriptedCommand::kTree, 2 } },
    { "bully", { ScriptedCommand::kBully, 2 } },   { "respawn", { ScriptedCommand::kRespawn, 0 } },
    { "pause", { ScriptedCommand::kPause, 1 } },   { "chat", { ScriptedCommand::kChat, 0 } },
    { "camera", { ScriptedCommand::kCamera, 2 } }, { "leave", { ScriptedCommand::kLeave, 0 } },
    { "leave-paused", { ScriptedCommand::kLeavePaused, 0 } },
};

}

bool DriverOptions::Parse(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--single") {
            side = kSingle;
            continue;
        }
        if (option == "--expect-no-game") {
            expectNoGame = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // Steps over the value as well, so a value that itself begins with "--" is not taken for
        // an option.
        if (!ParseValue(option, argv[++i], error))
            return false;
    }
    // Checked only after all the arguments are read, so the options may come in any order.
    if (side == kNone) {
        error = "give --single, --replay, --host or --join";
        return false;
    }
    if (lastTurn == 0) {
        error = "give --turns";
        return false;
    }
    return true;
}

// Each branch tests the name together with the range of its number, so a known option with an
// unfit value falls through to the last branch: "--host 4" gives "bad option --host 4". Options
// that take text ignore whether the value is numeric. The highest first port accepted is 65529,
// which leaves six more below the 16-bit limit.
bool DriverOptions::ParseValue(const std::string& option, const std::string& value, std::string& error)
{
    long number = 0;
    const bool numeric = ToLong(value, number);
    if (option == "--host" && numeric && number >= 1 && number <= 3) {
        side = kHost;
        clients = u32(number);
    } else if (option == "--join") {
        side = kJoin;
        address = value;
    } else if (option == "--replay") {
        side = kPlayback;
        replayName = value;
    } else if (option == "--games" && numeric && number > 0)
        games = u32(number);
    else if (option == "--turns" && numeric && number > 0)
        lastTurn = u32(number);
    else if (option == "--ports" && numeric && number > 0 && number < 65530)
        firstPort = u16(number);
    else if (option == "--command")
        return ParseCommand(value, error);
    else if (option == "--end-turn-every" && numeric && number > 0)
        endTurnEvery = u32(number);
    else if (option == "--die-at" && numeric && number > 1)
        dieAtTurn = u32(number);
    else if (option == "--freeze-seconds" && numeric && number > 0)
        freezeSeconds = float(number);
    else if (option == "--digest")
        digestPath = value;
    else if (option == "--state")
        statePath = value;
    else if (option == "--timing")
        timingPath = value;
    else if (option == "--timeout" && numeric && number > 0)
        timeoutSeconds = float(number);
    else {
        error = "bad option " + option + " " + value;
        return false;
    }
    return true;
}

// [GAME/]TURN:NAME[:NUMBERS...]; a chat command's text is all that follows its name.
bool DriverOptions::ParseCommand(const std::string& text, std::string& error)
{
    // Set in advance, so that every early return below already has its message. ParseCommand
    // therefore leaves a text here even when it succeeds.
    error = "bad command " + text;
    ScriptedCommand command;
    std::string rest = text;
    long number = 0;
    const size_t slash = rest.find('/');
    // Only a slash before the first colon ends a game number. In "5:chat:a/b" the slash belongs to
    // the text and must stay.
    if (slash != std::string::npos && slash < rest.find(':')) {
        if (!ToLong(rest.substr(0, slash), number) || number < 1)
            return false;
        command.game = u32(number);
        rest = rest.substr(slash + 1);
    }
    std::vector<std::string> parts = Split(rest, ':');
    if (parts.size() < 2 || !ToLong(parts[0], number) || number < 0)
        return false;
    command.turn = u32(number);
    const auto form = kCommandForms.find(parts[1]);
    if (form == kCommandForms.end())
        return false;
    command.kind = form->second.kind;
    if (command.kind == ScriptedCommand::kChat) {
        // The text is cut from the whole string and not from the parts, so that its own colons
        // survive. For "12:chat:hi: all" the start is 2 + 4 + 2 = 8, which gives "hi: all"; the 2
        // counts the colons after the turn and the name.
        const size_t start = parts[0].size() + parts[1].size() + 2;
        command.text = start < rest.size() ? rest.substr(start) : std::string();
        commands.push_back(command);
        return !command.text.empty();
    }
    if (command.kind == ScriptedCommand::kKey) {
        // A key is exactly one character, and its character code is kept in objectKind.
        if (parts.size() != 3 || parts[2].size() != 1)
            return false;
        command.objectKind = parts[2][0];
        commands.push_back(command);
        return true;
    }
    // The 2 stands for the turn and the name, so "8:wall:1:2:3:4" must have six parts. The switch
    // below relies on this count when it indexes the numbers.
    if (parts.size() != 2 + form->second.numbers)
        return false;
    std::vector<long> numbers;
    for (size_t i = 2; i < parts.size(); ++i) {
        if (!ToLong(parts[i], number))
            return false;
        numbers.push_back(number);
    }
    switch (command.kind) {
    case ScriptedCommand::kTroop: command.objectKind = s32(numbers[0]); break;
    case ScriptedCommand::kTower:
        command.objectKind = s32(numbers[0]);
        command.dx = s32(numbers[1]);
        command.dy = s32(numbers[2]);
        break;
    case ScriptedCommand::kPause:
        // The frame count is unsigned, so a negative number would turn into a huge pause.
        if (numbers[0] < 0)
            return false;
        command.frames = u32(numbers[0]);
        break;
    default:
        // Serves the commands with no numbers, with two and with four. A wall passes both tests:
        // 1:2:3:4 gives dx 1, dy 2, dx2 3 and dy2 4.
        if (numbers.size() >= 2) {
            command.dx = s32(numbers[0]);
            command.dy = s32(numbers[1]);
        }
        if (numbers.size() == 4) {
            command.dx2 = s32(numbers[2]);
            command.dy2 = s32(numbers[3]);
        }
    }
    commands.push_back(command);
    return true;
}

// Puts the game's number before the last dot, so that later games do not overwrite the first one's
// file: "out.txt" becomes "out3.txt" for game 3, and "out" becomes "out3". The first game keeps
// the plain name, and an empty path stays empty.
std::string DriverOptions::GamePath(const std::string& path, u32 game)
{
    if (game <= 1 || path.empty())
        return path;
    const size_t dot = path.rfind('.');
    const std::string number = std::to_string(game);
    return dot == std::string::npos ? path + number : path.substr(0, dot) + number + path.substr(dot);
}
