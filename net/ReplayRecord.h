#pragma once
// One recorded game command: the turn on which it runs, its event type id and the fields of its payload.
// This is also the one place that knows how each of the nine commands' payloads is laid out, so the
// recorder's file lines and the host's copies of scheduled commands are both made here.

#include "core/Event.h"
#include "core/Types.h"

#include <string>
#include <string_view>

// Player ids are this plus the colour index (Red 0, Blue 1, Green 2, Yellow 3).
constexpr u32 kRedPlayerId = 5000;

struct ReplayRecord
{
    static constexpr int kMaxFields = 6;

    // Fills out with the command e for the turn; false when e is not one of the nine commands with its payload.
    static bool FromEvent(const Event& e, u32 turn, ReplayRecord& out);

    // Reads one line of a recorded-game file (without its line feed); false when the line is not exactly
    // "GameTurn: t EventID: id Data: fields" of one of the nine commands with numbers that parse and a payload
    // that HasValidPayload accepts, or "GameTurn: 0 EventID: id Data: value" of a setup record.
    static bool Parse(std::string_view line, ReplayRecord& out);

    // Reads the file's last line, "FinalGameTurn: n"; false when its first word is not "FinalGameTurn:".
    // finalTurn gets n, or 0 when n does not parse or more words follow.
    static bool ParseFinalTurn(std::string_view line, u32& finalTurn);

    // Returns how many 32-bit fields the command's payload has; 0 when the id is none of the nine commands.
    static u32 FieldCount(u32 eventId);

    // A turn-0 record that describes the game (Events::AISeed, Events::PlayerCount) with its one value.
    static ReplayRecord Setup(const EventType& name, u32 value);

    // True for the type id of a record that describes the game rather than a command.
    static bool IsSetupId(u32 eventId);

    // Returns the file's last line, "FinalGameTurn: " and the turn, without a line feed.
    static std::string FinalTurnLine(u32 finalTurn);

    // Returns the record as one file line, fields in file order, with its line feed.
    std::string ToLine() const;

    // Returns a new pooled event of the command with a new payload of the fields and value 0; null when the
    // id is none of the nine commands (a setup record included) or the pool is empty.
    Event* MakeEvent() const;

    // Returns the player id field of the command; 0 when the id is none of the nine commands.
    u32 PlayerId() const;

    // True when the player id is 5000 to 5003, the kind is one of its command's Red kinds, cells lie in the
    // largest grid and pick positions are finite. The receiving player still checks cells against its grid.
    bool HasValidPayload() const;

    u32 turn = 0;
    u32 eventId = 0;
    u32 fields[kMaxFields] = {}; // record order; pick positions hold the bits of their floats; a setup's value first
};
