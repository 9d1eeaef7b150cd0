#pragma once
// The tuning values: named floats read from "defaultvalues.vnv" and the "~" console that changes them, and the
// players' units, while the program runs.

#include "core/Singleton.h"
#include "core/Types.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class ConsolePlayers;

class Values : public Singleton<Values>
{
public:
    // Loads the file and registers the console's commands; "~Reset All" reloads this same file.
    void Init(const char* file);

    // Adds the values of the archive entry; a name already present keeps its value. A missing file adds nothing.
    void Load(const char* file);

    // Adds the values of a values text of size bytes ("name: value;" entries ended by CR LF).
    void LoadText(const u8* bytes, size_t size);

    // Returns the current value of the name; 0 when it is absent.
    float Get(const char* name) const;

    // Returns the value the file gave the name; 0 when it is absent.
    float GetLoaded(const char* name) const;

    // Sets the current value of a name that exists; an absent name is not added.
    void Set(const char* name, float v);

    // Runs one console line: "~", the command, a blank and the argument; anything else is ignored.
    void ExecuteCommand(const std::string& line);

    // Gives the console the running game's players; null while no game runs.
    void SetPlayers(ConsolePlayers* players) { m_players = players; }

    // Returns every name read, in reading order, repeats included.
    const std::vector<std::string>& GetNames() const { return m_names; }

    // Converts [begin, end) as a decimal number (blanks, sign, point, exponent; the rest ignored); text without
    // a number, and a number that is not a finite float, give 0.
    static float ParseNumber(const char* begin, const char* end);

    // Truncates a value to a count (lives, money, income), clamped to 0 ... 2147483647.
    static s32 ToCount(float v);

private:
    typedef void (Values::*Command)(float);

    void RegisterCommands();
    float ValueOrLoaded(float v, const char* key) const;

    void IWin(float);
    void SetAllLives(float v);
    template <u32 Colour> void SetColourLives(float v);
    template <int Grader> void SetAllTroopSpeed(float v);
    template <int Grader, u32 Colour> void SetColourTroopSpeed(float v);
    void SetAllBullySpeed(float v);
    template <u32 Colour> void SetColourBullySpeed(float v);
    void ResetAll(float);
    void SaveFile(float);

    std::map<std::string, Command> m_commands;
    std::map<std::string, std::pair<float, float>> m_values;   // name -> (current, loaded)
    std::vector<std::string> m_names;
    std::string m_defaultsFile;
    ConsolePlayers* m_players = nullptr;
};
