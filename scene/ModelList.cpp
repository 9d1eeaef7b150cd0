/*
 * Answers questions about an object type from constant tables. File names are indexed directly by
 * type id, while traits and outline shells are stored once per run of consecutive ids and found by
 * a shared scan. Nothing is written at run time, so the returned pointers and references stay
 * valid for the whole run.
 */
#include "scene/ModelList.h"

#include <cstddef>

// The position is the type id, so entries can't be reordered or inserted without shifting the
// later ones. Units whose four colours share a model repeat its name: ids 29 to 32 are all
// bully.x.
static const char* const kModelFiles[kObjectTypeCount] = {
    "colorbox.x", "box.x", "castle.x", "sphere.x", "tree.x",
    "squarered.x", "squareblue.x", "squaregreen.x", "squareyellow.x",
    "flagred.x", "flagblue.x", "flaggreen.x", "flagyellow.x",
    "towerred.x", "towerblue.x", "towergreen.x", "toweryellow.x",
    "slowtowerred.x", "slowtowerblue.x", "slowtowergreen.x", "slowtoweryellow.x",
    "splashtowerred.x", "splashtowerblue.x", "splashtowergreen.x", "splashtoweryellow.x",
    "wallred.x", "wallblue.x", "wallgreen.x", "wallyellow.x",
    "bully.x", "bully.x", "bully.x", "bully.x",
    "1stgrader.x", "1stgrader.x", "1stgrader.x", "1stgrader.x",
    "2ndgrader.x", "2ndgrader.x", "2ndgrader.x", "2ndgrader.x",
    "3rdgrader.x", "3rdgrader.x", "3rdgrader.x", "3rdgrader.x",
    "ball.x", "cone.x", "helmet.x",
};

// One row per group of types; the groups cover 0 to 47 in order.
struct TraitsRow
{
    // The last id of the group, inclusive; the group begins one past the previous row's last.
    int last;
    ObjectTraits traits;
};

// Rows must stay in ascending order of last, because the first match wins. Type 14 passes the rows
// ending at 1, 2, 3, 4, 8 and 12 and stops at 24, the towers.
static const TraitsRow kTraits[] = {
    { 1, { false, 1, 1, 1, 2.0f, 500, true, true, 0, false } },            // colour box, box
    { 2, { true, 5, 5, 5, 2.5f, 50000, true, true, 0, false } },           // castle
    { 3, { true, 0.5f, 0.5f, 0.5f, 0.125f, 0.05f, false, false, 0, false } },  // projectile
    { 4, { true, 1, 1, 1, 2.0f, 500, true, true, 0, false } },             // tree
    { 8, { false, 1, 1, 1, 0.5f, 500, true, true, 0, false } },            // route squares
    { 12, { false, 1, 1, 1, 2.0f, 500, true, true, 0, false } },           // waypoint flags
    { 24, { true, 1, 2, 1, 1.0f, 500, true, false, 0, true } },            // towers
    { 28, { true, 1, 4, 1, 1.0f, 100, true, false, 0, true } },            // walls
    { 32, { true, 0.02f, 0.02f, 0.02f, 1.0f, 5000, false, false, 3, true } },  // bullies
    { 36, { true, 0.03f, 0.03f, 0.03f, 1.0f, 5, false, false, 0, true } },     // 1st graders
    { 40, { true, 0.1f, 0.1f, 0.1f, 1.0f, 5, false, false, 0, true } },        // 2nd graders
    { 44, { true, 0.02f, 0.02f, 0.02f, 1.0f, 5, false, false, 0, true } },     // 3rd graders
    { 45, { true, 0.2f, 0.2f, 0.2f, 2.0f, 500, true, true, 0, false } },   // ball
    { 46, { true, 0.5f, 0.5f, 0.5f, 2.0f, 500, true, true, 0, false } },   // cone
    { 47, { true, 0.4f, 0.4f, 0.4f, 2.0f, 500, true, true, 0, false } },   // helmet
};

struct OutlineRow
{
    int last;
    OutlineShell shell;
};

// Grouped separately from the traits: type 20 uses the traits row ending at 24 but the outline row
// ending at 28, which towers and walls share.
static const OutlineRow kOutlines[] = {
    { 1, { 0.08f, 0.1f } },      // colour box, box
    { 2, { 0.25f, -0.14f } },    // castle
    { 3, { 0.08f, 0.0f } },      // projectile
    { 4, { 0.15f, -0.14f } },    // tree
    { 8, { 0.08f, 0.1f } },      // route squares
    { 12, { 0.15f, -0.24f } },   // flags
    { 28, { 0.08f, 0.1f } },     // towers, walls
    { 32, { 0.002f, -0.12f } },  // bullies
    { 36, { 0.005f, -0.02f } },  // 1st graders
    { 40, { 0.02f, -0.22f } },   // 2nd graders
    { 44, { 0.002f, -0.12f } },  // 3rd graders
    { 45, { 0.05f, -0.02f } },   // ball
    { 47, { 0.04f, -0.01f } },   // cone, helmet
};

// Works for both tables, since it needs only a row's last member; the array length is deduced from
// the argument.
template <class Row, std::size_t N>
static const Row& RowOf(const Row (&rows)[N], int type)
{
    for (const Row& row : rows)
        if (type <= row.last)
            return row;
    // A type above the final row falls back to that row, so 60 would get the helmet's values; a
    // negative type matches the first row.
    return rows[N - 1];
}

const char* ModelList::FileName(int type)
{
    // Unlike the two row lookups, this has no fallback: type must be from 0 to 47.
    return kModelFiles[type];
}

const ObjectTraits& ModelList::Traits(int type)
{
    return RowOf(kTraits, type).traits;
}

const OutlineShell& ModelList::Outline(int type)
{
    return RowOf(kOutlines, type).shell;
}

bool ModelList::IsToonShaded(int type)
{
    // The upper bound is exclusive: adding the colour count to the first third grader id takes in
    // one id per colour and stops before the next type.
    return type == kObjectCastle || type == kObjectHelmet
        || (type >= kObjectBully && type < kObjectThirdGrader + kColourCount);
}
