/*
 * Reads named floats from a text, keeps a current and a loaded number for each name, and lets
 * console lines change the current ones. Init loads the file and fills the command table, in which
 * ExecuteCommand finds the handler for a line. The lives and speed handlers turn a negative
 * argument into the loaded value and pass the result to the players, if SetPlayers has given any.
 * SaveFile writes the current numbers in the format LoadText reads.
 */
#include "game/Values.h"

#include "core/ResourceArchive.h"
#include "game/ConsolePlayers.h"
#include "scene/ObjectType.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char* const kSavedValuesFile = "newValues.vnv";

// The console's "Default" argument: any negative value means "use the loaded value".
const float kDefaultArgument = -20.0f;

// After a value's semicolon come the CR LF that end its entry.
const size_t kEntryEnd = 3;
// The value text starts after the colon and its blank.
const size_t kValueStart = 2;

const char* const kColourNames[4] = { "Red", "Blue", "Green", "Yellow" };
const char* const kLivesKeys[4] = { "Red Lives", "Blue Lives", "Green Lives", "Yellow Lives" };

const char* GraderSpeedKey(int grader)
{
    switch (grader) {
    case kObjectFirstGrader: return "1st Grader Speed";
    case kObjectSecondGrader: return "2nd Grader Speed";
    default: return "3rd Grader Speed";
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(const char* p, const char* end)
{
    return p < end && *p >= '0' && *p <= '9';
}

const char* SkipDigits(const char* p, const char* end)
{
    while (IsDigit(p, end))
        ++p;
    return p;
}

const char* Find(const char* from, const char* end, char c)
{
    const void* found = from < end ? memchr(from, c, size_t(end - from)) : nullptr;
    return found ? static_cast<const char*>(found) : end;
}

}

// Cuts out the longest prefix that forms a number and hands only that to from_chars. For "
// -1.5e2x" the sign is noted apart, "1.5e2" is converted to 150 and the result is -150.
float Values::ParseNumber(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && IsBlank(*p))
        ++p;
    // from_chars takes no leading plus, so the sign is consumed here and applied at the end.
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    const char* number = p;
    const char* mantissaEnd = SkipDigits(p, end);
    bool digits = mantissaEnd > p;
    if (mantissaEnd < end && *mantissaEnd == '.') {
        const char* fractionEnd = SkipDigits(mantissaEnd + 1, end);
        digits = digits || fractionEnd > mantissaEnd + 1;
        mantissaEnd = fractionEnd;
    }
    // One digit on either side of the point is enough, so ".5" and "5." go on, while "." and "abc"
    // end here.
    if (!digits)
        return 0.0f;
    const char* numberEnd = mantissaEnd;
    if (numberEnd < end && (*numberEnd == 'e' || *numberEnd == 'E')) {
        const char* exponent = numberEnd + 1;
        if (exponent < end && (*exponent == '+' || *exponent == '-'))
            ++exponent;
        // An exponent counts only with a digit after it: "3e" and "3e+" both read as 3.
        if (IsDigit(exponent, end))
            numberEnd = SkipDigits(exponent, end);
    }
    // from_chars reads the same text the same way on every machine, whatever the locale.
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(number, numberEnd, value, std::chars_format::general);
    // The FLT_MAX test comes before the narrowing to float, so "1e39", which fits a double, gives
    // 0 rather than an infinity.
    if (read.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return 0.0f;
    return float(negative ? -value : value);
}

s32 Values::ToCount(float v)
{
    // The negated comparison also catches NaN, for which v > 0 is false.
    if (!(v > 0.0f))
        return 0;
    // 2147483647 has no exact float; the next one up is 2147483648, so everything below this bound
    // fits the cast.
    if (v >= 2147483648.0f)
        return INT_MAX;
    return s32(v);
}

void Values::Init(const char* file)
{
    m_defaultsFile = file;
    Load(file);
    RegisterCommands();
}

void Values::Load(const char* file)
{
    u32 size = 0;
    const u8* data = ResourceArchive::Instance()->GetFile(file, &size);
    if (!data)
        return;
    // The archive buffer has no terminator and holds leftovers of larger entries: read exactly the entry.
    const std::vector<u8> bytes(data, data + size);
    LoadText(bytes.data(), bytes.size());
}

// In "Red Lives: 20;" the name runs to the colon, the value starts two bytes after it, and the
// next entry starts three bytes after the semicolon, past CR LF. Reading stops when no colon is
// left; a last value without a semicolon runs to the end.
void Values::LoadText(const u8* bytes, size_t size)
{
    const char* text = reinterpret_cast<const char*>(bytes);
    const char* end = text + size;
    const char* pos = text;
    while (pos < end) {
        const char* colon = Find(pos, end, ':');
        if (colon == end)
            return;
        const char* semicolon = Find(pos, end, ';');
        const std::string name(pos, colon);
        const char* valueStart = size_t(end - colon) > kValueStart ? colon + kValueStart : end;
        const float value = valueStart < semicolon ? ParseNumber(valueStart, semicolon) : 0.0f;
        // emplace leaves an existing name untouched, so the first value read wins, while the names
        // list still grows.
        m_values.emplace(name, std::make_pair(value, value));
        m_names.push_back(name);
        if (size_t(end - semicolon) <= kEntryEnd)
            return;
        pos = semicolon + kEntryEnd;
    }
}

float Values::Get(const char* name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? 0.0f : found->second.first;
}

float Values::GetLoaded(const char* name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? 0.0f : found->second.second;
}

void Values::Set(const char* name, float v)
{
    const auto found = m_values.find(name);
    if (found != m_values.end())
        found->second.first = v;
}

// Splits at the last blank, because command names contain blanks themselves: "~SetLives Red 5"
// becomes "~SetLives Red" and 5. The argument is required even by commands that ignore it, so
// "~Reset All 0" runs, while "~Reset All" is looked up as "~Reset" and does nothing.
void Values::ExecuteCommand(const std::string& line)
{
    if (line.empty() || line[0] != '~')
        return;
    const size_t blank = line.rfind(' ');
    if (blank == std::string::npos)
        return;
    const auto command = m_commands.find(line.substr(0, blank));
    if (command == m_commands.end())
        return;
    const std::string argument = line.substr(blank + 1);
    const float v = argument == "Default" || argument == "default"
        ? kDefaultArgument : ParseNumber(argument.data(), argument.data() + argument.size());
    (this->*command->second)(v);
}

void Values::RegisterCommands()
{
    m_commands["~IWin"] = &Values::IWin;
    m_commands["~SetLives All"] = &Values::SetAllLives;
    m_commands["~SetLives Red"] = &Values::SetColourLives<0>;
    m_commands["~SetLives Blue"] = &Values::SetColourLives<1>;
    m_commands["~SetLives Green"] = &Values::SetColourLives<2>;
    m_commands["~SetLives Yellow"] = &Values::SetColourLives<3>;

    // A handler takes only a float, so grade and colour are bound as template arguments. The
    // colour arrays must follow the order of kColourNames, which supplies the last word of
    // "~SetSpeed 2nd Green".
    struct Grader { const char* name; Command all; Command colours[4]; };
    const Grader graders[] = {
        { "1st", &Values::SetAllTroopSpeed<kObjectFirstGrader>,
          { &Values::SetColourTroopSpeed<kObjectFirstGrader, 0>, &Values::SetColourTroopSpeed<kObjectFirstGrader, 1>,
            &Values::SetColourTroopSpeed<kObjectFirstGrader, 2>, &Values::SetColourTroopSpeed<kObjectFirstGrader, 3> } },
        { "2nd", &Values::SetAllTroopSpeed<kObjectSecondGrader>,
          { &Values::SetColourTroopSpeed<kObjectSecondGrader, 0>, &Values::SetColourTroopSpeed<kObjectSecondGrader, 1>,
            &Values::SetColourTroopSpeed<kObjectSecondGrader, 2>, &Values::SetColourTroopSpeed<kObjectSecondGrader, 3> } },
        { "3rd", &Values::SetAllTroopSpeed<kObjectThirdGrader>,
          { &Values::SetColourTroopSpeed<kObjectThirdGrader, 0>, &Values::SetColourTroopSpeed<kObjectThirdGrader, 1>,
            &Values::SetColourTroopSpeed<kObjectThirdGrader, 2>, &Values::SetColourTroopSpeed<kObjectThirdGrader, 3> } },
        { "Bully", &Values::SetAllBullySpeed,
          { &Values::SetColourBullySpeed<0>, &Values::SetColourBullySpeed<1>,
            &Values::SetColourBullySpeed<2>, &Values::SetColourBullySpeed<3> } },
    };
    for (const Grader& grader : graders) {
        const std::string prefix = std::string("~SetSpeed ") + grader.name + " ";
        m_commands[prefix + "All"] = grader.all;
        for (u32 colour = 0; colour < 4; ++colour)
            m_commands[prefix + kColourNames[colour]] = grader.colours[colour];
    }

    m_commands["~Reset All"] = &Values::ResetAll;
    m_commands["~SaveFile"] = &Values::SaveFile;
}

float Values::ValueOrLoaded(float v, const char* key) const
{
    return v < 0.0f ? GetLoaded(key) : v;
}

// The local player's team wins: every opponent present loses its last life.
void Values::IWin(float)
{
    if (!m_players)
        return;
    const u32 count = m_players->Count();
    const u32 local = m_players->LocalPlayerId();
    if (count == 0)
        return;
    // Players 0 and 2 stand against 1 and 3, and the count tests skip players who are not in the
    // game: with three players, id 5000 kills only player 1, id 5001 kills 0 and 2.
    if (local == 5000 || local == 5002) {
        if (count >= 2)
            m_players->Kill(1);
        if (count == 4)
            m_players->Kill(3);
    } else if (local == 5001 || local == 5003) {
        if (count >= 2)
            m_players->Kill(0);
        if (count >= 3)
            m_players->Kill(2);
    }
}

void Values::SetAllLives(float v)
{
    // For "Default" v arrives as -20 and is replaced by the loaded number before it is stored and
    // sent on.
    v = ValueOrLoaded(v, "All Lives");
    Set("All Lives", v);
    const u32 count = m_players ? m_players->Count() : 0;
    for (u32 colour = 0; colour < count && colour < 4; ++colour)
        m_players->SetLives(colour, ToCount(v));
}

template <u32 Colour>
void Values::SetColourLives(float v)
{
    v = ValueOrLoaded(v, kLivesKeys[Colour]);
    Set(kLivesKeys[Colour], v);
    if (m_players && m_players->Count() > Colour)
        m_players->SetLives(Colour, ToCount(v));
}

template <int Grader>
void Values::SetAllTroopSpeed(float v)
{
    v = ValueOrLoaded(v, GraderSpeedKey(Grader));
    Set(GraderSpeedKey(Grader), v);
    const u32 count = m_players ? m_players->Count() : 0;
    // A grade's four types are consecutive in colour order, so adding the colour to the grade's
    // base type names that player's troops.
    for (u32 colour = 0; colour < count && colour < 4; ++colour)
        m_players->SetTroopSpeed(colour, v, Grader + int(colour));
}

// A colour's own speed changes its units only; the shared value stays for the other colours.
template <int Grader, u32 Colour>
void Values::SetColourTroopSpeed(float v)
{
    v = ValueOrLoaded(v, GraderSpeedKey(Grader));
    if (m_players && m_players->Count() > Colour)
        m_players->SetTroopSpeed(Colour, v, Grader + int(Colour));
}

void Values::SetAllBullySpeed(float v)
{
    v = ValueOrLoaded(v, "Bully Speed");
    Set("Bully Speed", v);
    const u32 count = m_players ? m_players->Count() : 0;
    for (u32 colour = 0; colour < count && colour < 4; ++colour)
        m_players->SetBullySpeed(colour, v, kObjectBully + int(colour));
}

template <u32 Colour>
void Values::SetColourBullySpeed(float v)
{
    v = ValueOrLoaded(v, "Bully Speed");
    if (m_players && m_players->Count() > Colour)
        m_players->SetBullySpeed(Colour, v, kObjectBully + int(Colour));
}

// The names list is kept, so a save after a reset writes every name twice, as the format's reader expects.
void Values::ResetAll(float)
{
    // Load never replaces a present name, so without clearing first the reload would change
    // nothing. Players keep the lives and speeds they already have, since only the table is
    // refilled.
    m_values.clear();
    Load(m_defaultsFile.c_str());
}

void Values::SaveFile(float)
{
    // Binary mode keeps the CR LF as written, which the three-byte step in LoadText relies on.
    FILE* file = fopen(kSavedValuesFile, "wb");
    if (!file)
        return;
    for (const std::string& name : m_names) {
        const auto found = m_values.find(name);
        const float value = found == m_values.end() ? 0.0f : found->second.first;
        char text[64];
        // The colon and blank before the number and the three bytes after it are the layout
        // LoadText steps over. %g keeps six significant digits, so 1234567 is saved as
        // 1.23457e+06.
        const int length = snprintf(text, sizeof text, ": %g;\r\n", double(value));
        fwrite(name.data(), 1, name.size(), file);
        fwrite(text, 1, size_t(length), file);
    }
    fclose(file);
}
