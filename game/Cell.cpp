#include "game/Cell.h"

#include "scene/ObjectType.h"

int MapCodeToObjectType(u32 code)
{
    switch (code) {
    case 1: return kObjectCone;
    case 2: return kObjectBall;
    case 3: case 4: case 5: case 6: return kObjectWaypointFlag + int(code - 3);
    case 7: return kObjectHelmet;
    case 8: return kObjectCastle;
    case 9: return kObjectTree;
    default: return kObjectNone;
    }
}

u32 ObjectTypeToMapCode(int type)
{
    if (type == kObjectTree)
        return 9;
    if (type >= kObjectWaypointFlag && type < kObjectWaypointFlag + kColourCount)
        return u32(type - kObjectWaypointFlag) + 3;
    return 0;
}

u32 CellMarkColour(u32 marks)
{
    // Indexed by the four route bits; each combination has exactly one row of the colour table.
    static const u32 kRouteColours[16] = {
        kNoCellColour, // none
        0xFF0000,      // R
        0x0000FF,      // B
        0xFF00FF,      // R B
        0x00FF00,      // G
        0xFFFF00,      // R G
        0x00FFFF,      // B G
        0x808080,      // R B G
        0xFFFF00,      // Y
        0xFF8000,      // R Y
        0x8080FF,      // B Y
        0x808080,      // R B Y
        0x80FF00,      // G Y
        0xFFFF80,      // R G Y
        0x80FFFF,      // B G Y
        0xFFFFFF,      // R B G Y
    };
    const u32 routes = marks & kMarkRoutes;
    if (routes == 0 && (marks & kMarkHighlight))
        return 0x00FF00;
    return kRouteColours[routes];
}
