#include "tests/net/driver/DriverOptions.h"

#include <cstdlib>
#include <sstream>

namespace {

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
    return !text.empty() && *end == '\0';
}

}

bool DriverOptions::Parse(int argc, char** argv, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        long number = 0;
        const bool numeric = ToLong(value, number);
        if (option == "--host" && numeric && number >= 1 && number <= 3) {
            host = true;
            clients = u32(number);
        } else if (option == "--join")
            address = value;
        else if (option == "--replay")
            replayName = value;
        else if (option == "--turns" && numeric && number > 0)
            lastTurn = u32(number);
        else if (option == "--ports" && numeric && number > 0 && number < 65530)
            firstPort = u16(number);
        else if (option == "--command") {
            if (!ParseCommand(value, error))
                return false;
        } else if (option == "--digest")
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
    }
    if (int(host) + int(!address.empty()) + int(!replayName.empty()) != 1) {
        error = "give one of --host, --join and --replay";
        return false;
    }
    if (lastTurn == 0) {
        error = "give --turns";
        return false;
    }
    return true;
}

bool DriverOptions::ParseCommand(const std::string& text, std::string& error)
{
    const std::vector<std::string> parts = Split(text, ':');
    std::vector<long> numbers;
    for (size_t i = 0; i < parts.size(); ++i) {
        long number = 0;
        if (i != 1 && !ToLong(parts[i], number)) {
            error = "bad command " + text;
            return false;
        }
        numbers.push_back(number);
    }
    ScriptedCommand command;
    if (parts.size() == 3 && parts[1] == "troop")
        command.kind = ScriptedCommand::kTroop;
    else if (parts.size() == 5 && parts[1] == "tower") {
        command.kind = ScriptedCommand::kTower;
        command.dx = s32(numbers[3]);
        command.dy = s32(numbers[4]);
    } else {
        error = "bad command " + text;
        return false;
    }
    command.turn = u32(numbers[0]);
    command.objectKind = s32(numbers[2]);
    commands.push_back(command);
    return true;
}
