#pragma once
// The per-type tables of the renderer: the model file of each of the 48 object types, what the object factory
// gives an object of the type (scale, physical values, first animation set), how the outline pass enlarges it,
// and which types are toon-shaded.

#include "scene/ObjectType.h"

// What the factory sets on a new object of one type.
struct ObjectTraits
{
    bool scaled;           // false keeps the identity scale
    float sx, sy, sz;
    float radius;
    float mass;
    bool resting;
    bool immovable;
    int animationSet;
    bool unit;             // made by the game's unit classes (towers, walls, troops, bullies)
};

// How the outline pass draws the shell of one type: grow is added to each diagonal scale entry, lift to y.
struct OutlineShell
{
    float grow;
    float lift;
};

class ModelList
{
public:
    // True for 0 <= type < 48.
    static bool IsValidType(int type) { return type >= 0 && type < kObjectTypeCount; }

    // The archive name of the type's model; the type must be valid.
    static const char* FileName(int type);

    // The factory's values for the type; the type must be valid.
    static const ObjectTraits& Traits(int type);

    // The outline shell of the type; the type must be valid.
    static const OutlineShell& Outline(int type);

    // The castle, bullies, graders and helmet are drawn by the toon shader; the rest by the fixed pipeline.
    static bool IsToonShaded(int type);
};
