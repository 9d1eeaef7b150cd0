#pragma once
// Object type ids shared by the map, the model list, the object factory, the players and the heads-up display.
// A group of four runs Red, Blue, Green, Yellow: a colour's type is the group's first id + colour index.

enum ObjectType : int
{
    kObjectNone = 0,
    kObjectColourBox = 0,
    kObjectBox = 1,
    kObjectCastle = 2,
    kObjectProjectile = 3,
    kObjectTree = 4,
    kObjectRouteSquare = 5,   // 5 to 8
    kObjectWaypointFlag = 9,  // 9 to 12
    kObjectAttackTower = 13,  // 13 to 16
    kObjectSlowTower = 17,    // 17 to 20
    kObjectSplashTower = 21,  // 21 to 24
    kObjectWall = 25,         // 25 to 28
    kObjectBully = 29,        // 29 to 32
    kObjectFirstGrader = 33,  // 33 to 36
    kObjectSecondGrader = 37, // 37 to 40
    kObjectThirdGrader = 41,  // 41 to 44
    kObjectBall = 45,
    kObjectCone = 46,
    kObjectHelmet = 47,
    kObjectTypeCount = 48
};

// Number of colours, and of types in each colour group.
constexpr int kColourCount = 4;
