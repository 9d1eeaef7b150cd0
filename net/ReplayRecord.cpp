/*
 * Converts player commands between three forms: a game event with its payload, a ReplayRecord
 * whose fields are plain 32-bit slots, and one line of text. Two constant tables drive it:
 * kCommands maps an event id to a payload kind, and kLayouts tells what that kind's slots hold and
 * in which order the file gives them. Recording goes through FromEvent and then ToLine; playback
 * goes through Parse, which also checks the values, and then MakeEvent. Setup records stay outside
 * both tables and are recognised by id alone.
 */
#include "net/ReplayRecord.h"

#include "core/EventNames.h"
#include "game/BuildTowerData.h"
#include "game/BuildWallData.h"
#include "game/BullyCommandData.h"
#include "game/ObjectType.h"
#include "game/PickData.h"
#include "game/SendTroopData.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

// Cells of a command must lie in the largest map's grid ("map256.vnh").
constexpr s32 kLargestGridSide = 256;

// "GameTurn:", the turn, "EventID:", the id and "Data:" come before the fields.
constexpr size_t kLeadingWords = 5;
// One more than the longest record has, so that a line with extra words is seen.
constexpr size_t kMaxWords = kLeadingWords + ReplayRecord::kMaxFields + 1;

// What a field holds decides how it is written, read and checked.
enum class Field : u8 { Player, Cell, Kind, Float };

// The value is used as an index into kLayouts, so the enumerators and the rows there must keep the
// same order.
enum class Payload : u8 { Tower, Wall, Troop, Pick, Bully };

// Describes one payload kind. Slot order is what CopyPayload and MakePayload use; changing it in a
// row means changing both of them too.
struct PayloadLayout
{
    u32 fieldCount;
    Field fields[ReplayRecord::kMaxFields]; // record order
    u8 fileOrder[ReplayRecord::kMaxFields]; // record slots in the order the file gives them
    // IsAllowedKind compares with all three entries, so a command with a single kind repeats it.
    // The pick row has no Kind field, and its zeros are never consulted.
    s32 kinds[3];                           // the Red kinds the command allows
};

// Short names keep each layout on one line.
constexpr Field kP = Field::Player, kC = Field::Cell, kK = Field::Kind, kF = Field::Float;

// Indexed by Payload.
const PayloadLayout kLayouts[] = {
    { 4, { kC, kC, kP, kK }, { 2, 0, 1, 3 }, { kObjectAttackTower, kObjectSlowTower, kObjectSplashTower } },
    { 6, { kC, kC, kC, kC, kP, kK }, { 0, 1, 2, 3, 4, 5 }, { kObjectWall, kObjectWall, kObjectWall } },
    { 2, { kP, kK }, { 0, 1 }, { kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader } },
    { 3, { kF, kF, kP }, { 2, 0, 1 }, {} },
    { 4, { kP, kC, kC, kK }, { 0, 1, 2, 3 }, { kObjectBully, kObjectBully, kObjectBully } },
};

struct Command
{
    u32 id;
    Payload payload;
};

// An id that is not listed here is neither recorded by FromEvent nor accepted by Parse. Several
// ids may share a payload, since the record keeps the id itself.
const Command kCommands[] = {
    { Events::BuildTower.Value(), Payload::Tower },  { Events::BuildWall.Value(), Payload::Wall },
    { Events::SendTroop.Value(), Payload::Troop },   { Events::SelectWYP.Value(), Payload::Pick },
    { Events::PlaceWYP.Value(), Payload::Pick },     { Events::SelectTree.Value(), Payload::Pick },
    { Events::PlaceTree.Value(), Payload::Pick },    { Events::MoveBully.Value(), Payload::Bully },
    { Events::CreateBully.Value(), Payload::Bully },
};

// Records that describe the game; each holds one unsigned value and belongs to turn 0.
const u32 kSetupIds[] = { Events::AISeed.Value(), Events::PlayerCount.Value() };

// Null is how the callers learn that an id is no command; setup ids are tested separately through
// IsSetupId.
const Command* FindCommand(u32 id)
{
    for (const Command& command : kCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}

const PayloadLayout& LayoutOf(const Command& command)
{
    return kLayouts[size_t(command.payload)];
}

// Keeps the bit pattern instead of converting the number: 1.5 becomes 0x3FC00000, whereas a plain
// cast to u32 would give 1 and lose the fraction.
u32 FloatBits(float f)
{
    return std::bit_cast<u32>(f);
}

float BitsFloat(u32 bits)
{
    return std::bit_cast<float>(bits);
}

// Fills from slot 0 without a bounds check, so a caller may pass at most kMaxFields values, in the
// order of the payload's kLayouts row.
void SetFields(ReplayRecord& record, std::initializer_list<u32> values)
{
    size_t slot = 0;
    for (u32 value : values)
        record.fields[slot++] = value;
}

// Copies the payload's fields in record order; false when the payload is not the command's class.
bool CopyPayload(Payload payload, const EventData* data, ReplayRecord& record)
{
    switch (payload) {
    case Payload::Tower:
        // The cast tests the real class of the payload. It also yields null for an event without
        // data, so such an event is turned down instead of read.
        if (auto* p = dynamic_cast<const BuildTowerData*>(data)) {
            // Signed values survive the trip through u32: -1 is stored as 4294967295 and s32()
            // turns it back into -1.
            SetFields(record, { u32(p->x), u32(p->y), p->playerId, u32(p->towerKind) });
            return true;
        }
        return false;
    case Payload::Wall:
        if (auto* p = dynamic_cast<const BuildWallData*>(data)) {
            SetFields(record, { u32(p->x0), u32(p->y0), u32(p->x1), u32(p->y1), p->playerId, u32(p->wallKind) });
            return true;
        }
        return false;
    case Payload::Troop:
        if (auto* p = dynamic_cast<const SendTroopData*>(data)) {
            SetFields(record, { p->playerId, u32(p->troopKind) });
            return true;
        }
        return false;
    case Payload::Pick:
        if (auto* p = dynamic_cast<const PickData*>(data)) {
            SetFields(record, { FloatBits(p->x), FloatBits(p->y), p->playerId });
            return true;
        }
        return false;
    case Payload::Bully:
        if (auto* p = dynamic_cast<const BullyCommandData*>(data)) {
            SetFields(record, { p->playerId, u32(p->x), u32(p->y), u32(p->bullyKind) });
            return true;
        }
        return false;
    }
    return false;
}

// The inverse of CopyPayload: f is read in slot order, which need not be the constructor's order;
// a tower's player, for instance, sits in slot 2 but is passed first. The caller receives a newly
// allocated payload.
EventData* MakePayload(Payload payload, const u32* f)
{
    switch (payload) {
    case Payload::Tower:
        return new BuildTowerData(f[2], s32(f[0]), s32(f[1]), s32(f[3]));
    case Payload::Wall:
        return new BuildWallData(s32(f[0]), s32(f[1]), s32(f[2]), s32(f[3]), f[4], s32(f[5]));
    case Payload::Troop: {
        SendTroopData* troop = new SendTroopData;
        troop->playerId = f[0];
        troop->troopKind = s32(f[1]);
        return troop;
    }
    case Payload::Pick: {
        PickData* pick = new PickData;
        pick->x = BitsFloat(f[0]);
        pick->y = BitsFloat(f[1]);
        pick->playerId = f[2];
        return pick;
    }
    case Payload::Bully:
        return new BullyCommandData(f[0], s32(f[1]), s32(f[2]), s32(f[3]));
    }
    return nullptr;
}

std::string FormatField(Field field, u32 value)
{
    char text[32];
    switch (field) {
    case Field::Player:
        snprintf(text, sizeof text, "%u", value);
        break;
    case Field::Cell:
    case Field::Kind:
        snprintf(text, sizeof text, "%d", s32(value));
        break;
    case Field::Float:
        snprintf(text, sizeof text, "%g", double(BitsFloat(value)));
        break;
    }
    return text;
}

// Succeeds only when the whole word is a number that fits T. "12x" stops before the end, "-1" does
// not parse as unsigned, and 4294967296 overflows a u32; all three give false. Since out may
// already hold 12 after "12x", callers must not use it on failure.
template <class T>
bool ParseNumber(std::string_view word, T& out)
{
    const char* end = word.data() + word.size();
    const std::from_chars_result result = std::from_chars(word.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// A setup record's one value, on turn 0 only.
bool ParseSetup(const ReplayRecord& leading, std::string_view value, ReplayRecord& out)
{
    // Works on a copy, so that out keeps its old content when the line is refused.
    ReplayRecord record = leading;
    if (record.turn != 0 || !ParseNumber(value, record.fields[0]))
        return false;
    out = record;
    return true;
}

// Reads what FormatField wrote and returns it as slot bits. It checks the form of the number only;
// ranges are left to HasValidPayload.
bool ParseField(Field field, std::string_view word, u32& out)
{
    switch (field) {
    case Field::Player:
        return ParseNumber(word, out);
    case Field::Cell:
    case Field::Kind: {
        s32 value;
        if (!ParseNumber(word, value))
            return false;
        out = u32(value);
        return true;
    }
    case Field::Float: {
        float value;
        if (!ParseNumber(word, value))
            return false;
        out = FloatBits(value);
        return true;
    }
    }
    return false;
}

// Counting the carriage return as blank lets lines that end in CR LF parse like those that end in
// LF.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits the line at blanks into at most kMaxWords words and returns how many it found.
size_t SplitWords(std::string_view line, std::string_view (&words)[kMaxWords])
{
    size_t count = 0;
    size_t at = 0;
    while (count < kMaxWords) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at == line.size())
            break;
        const size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        // The words are views into the line, valid only as long as its text is.
        words[count++] = line.substr(start, at - start);
    }
    return count;
}

bool IsAllowedKind(const PayloadLayout& layout, s32 kind)
{
    for (s32 allowed : layout.kinds)
        if (kind == allowed)
            return true;
    return false;
}

}

// The record is built locally and copied to out only on success, so a refused event leaves out
// untouched.
bool ReplayRecord::FromEvent(const Event& e, u32 turn, ReplayRecord& out)
{
    const Command* command = FindCommand(e.GetType());
    if (!command)
        return false;
    ReplayRecord record;
    record.turn = turn;
    record.eventId = command->id;
    if (!CopyPayload(command->payload, e.GetData(), record))
        return false;
    out = record;
    return true;
}

bool ReplayRecord::Parse(std::string_view line, ReplayRecord& out)
{
    std::string_view words[kMaxWords];
    const size_t count = SplitWords(line, words);
    if (count < kLeadingWords || words[0] != "GameTurn:" || words[2] != "EventID:" || words[4] != "Data:")
        return false;
    ReplayRecord record;
    if (!ParseNumber(words[1], record.turn) || !ParseNumber(words[3], record.eventId))
        return false;
    // Has to come before the command lookup, which would refuse these ids. A setup line has
    // exactly six words: the five leading ones and its value.
    if (IsSetupId(record.eventId))
        return count == kLeadingWords + 1 && ParseSetup(record, words[kLeadingWords], out);
    const Command* command = FindCommand(record.eventId);
    if (!command)
        return false;
    const PayloadLayout& layout = LayoutOf(*command);
    // Demands the exact number, so both missing and extra words refuse the line; a tower line has
    // 5 + 4 = 9 words.
    if (count != kLeadingWords + layout.fieldCount)
        return false;
    for (u32 i = 0; i < layout.fieldCount; ++i) {
        // The file's order is mapped to slots here. For a tower, "Data: 1 5 7" and a kind gives
        // player 1 in slot 2, x 5 in slot 0, y 7 in slot 1 and the kind in slot 3.
        const u8 slot = layout.fileOrder[i];
        if (!ParseField(layout.fields[slot], words[kLeadingWords + i], record.fields[slot]))
            return false;
    }
    if (!record.HasValidPayload())
        return false;
    out = record;
    return true;
}

// True means that the line carries the final-turn label, even if its number is unusable, so the
// caller stops reading there either way.
bool ReplayRecord::ParseFinalTurn(std::string_view line, u32& finalTurn)
{
    std::string_view words[kMaxWords];
    const size_t count = SplitWords(line, words);
    if (count == 0 || words[0] != "FinalGameTurn:")
        return false;
    // The reset is needed because ParseNumber may already have stored part of a bad word: "12x"
    // would otherwise leave 12. With 0, Playback reports the end at once.
    if (count != 2 || !ParseNumber(words[1], finalTurn))
        finalTurn = 0;
    return true;
}

// Counts command fields only; a setup id gives 0 although its record holds one value.
u32 ReplayRecord::FieldCount(u32 eventId)
{
    const Command* command = FindCommand(eventId);
    return command ? LayoutOf(*command).fieldCount : 0;
}

// Leaves the turn at its default. ToLine writes the value only if the name is one of kSetupIds.
ReplayRecord ReplayRecord::Setup(const EventType& name, u32 value)
{
    ReplayRecord record;
    record.eventId = name.Value();
    record.fields[0] = value;
    return record;
}

bool ReplayRecord::IsSetupId(u32 eventId)
{
    for (u32 id : kSetupIds)
        if (id == eventId)
            return true;
    return false;
}

// Has no line feed, which the reader accepts for this line, unlike for a record.
std::string ReplayRecord::FinalTurnLine(u32 finalTurn)
{
    return "FinalGameTurn: " + std::to_string(finalTurn);
}

std::string ReplayRecord::ToLine() const
{
    std::string line = "GameTurn: " + std::to_string(turn) + " EventID: " + std::to_string(eventId) + " Data:";
    if (const Command* command = FindCommand(eventId)) {
        const PayloadLayout& layout = LayoutOf(*command);
        // Walks the same fileOrder as Parse, so that a written line reads back into the same
        // slots.
        for (u32 i = 0; i < layout.fieldCount; ++i) {
            const u8 slot = layout.fileOrder[i];
            line += ' ';
            line += FormatField(layout.fields[slot], fields[slot]);
        }
    } else if (IsSetupId(eventId)) {
        line += ' ' + std::to_string(fields[0]);
    }
    // The reader refuses a record line that lacks its line feed, taking it for one cut short.
    line += '\n';
    return line;
}

// Null for a setup record or an unknown id, which the replay then skips without scheduling
// anything.
Event* ReplayRecord::MakeEvent() const
{
    const Command* command = FindCommand(eventId);
    if (!command)
        return nullptr;
    EventData* data = MakePayload(command->payload, fields);
    Event* e = new Event(EventType::FromId(eventId), data, 0);
    if (!e)
        delete data;
    return e;
}

// Searches by field type because the slot differs by payload: 2 for a tower, 4 for a wall, 0 for a
// troop.
u32 ReplayRecord::PlayerId() const
{
    const Command* command = FindCommand(eventId);
    if (!command)
        return 0;
    const PayloadLayout& layout = LayoutOf(*command);
    for (u32 slot = 0; slot < layout.fieldCount; ++slot)
        if (layout.fields[slot] == Field::Player)
            return fields[slot];
    return 0;
}

bool ReplayRecord::HasValidPayload() const
{
    const Command* command = FindCommand(eventId);
    if (!command)
        return false;
    const PayloadLayout& layout = LayoutOf(*command);
    for (u32 slot = 0; slot < layout.fieldCount; ++slot) {
        const u32 value = fields[slot];
        switch (layout.fields[slot]) {
        case Field::Player:
            if (value < kRedPlayerId || value >= kRedPlayerId + kColourCount)
                return false;
            break;
        case Field::Cell:
            // Compared as signed, so a stored -1 is caught as negative. Cells 0 to 255 pass and
            // 256 is refused.
            if (s32(value) < 0 || s32(value) >= kLargestGridSide)
                return false;
            break;
        case Field::Kind:
            if (!IsAllowedKind(layout, s32(value)))
                return false;
            break;
        case Field::Float:
            // Needed because number parsing accepts the words "inf" and "nan".
            if (!std::isfinite(BitsFloat(value)))
                return false;
            break;
        }
    }
    return true;
}
