#pragma once
// The physical side of a scene object: its bounding sphere, orientation, mass and motion. Every Object3D
// embeds one; the object factory sets radius, mass, resting and immovable per object type.

#include "core/Math.h"
#include "core/Types.h"

struct PhysicsBody
{
    u8 resting = 1;           // physics neither integrates it nor tests it as a flying projectile
    u8 immovable = 0;         // keeps its velocity in collision responses and stays out of the dynamic quadtree
    Vector3 position;         // world x, y, z; with the radius, the sphere of culling and collisions
    float radius = 1.0f;
    Quaternion orientation;   // turned while a projectile flies; becomes its rotation
    float mass = 0.05f;
    Vector3 heading;          // a projectile's velocity, or a unit's direction of travel
    Vector3 acceleration;     // a projectile's acceleration (its shooter sets gravity)
};
