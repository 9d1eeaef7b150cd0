#pragma once
// What a machine's game world holds after a turn, in two forms: a 64-bit hash of every player's figures and
// units (for comparing machines turn by turn) and a readable line per player (for checking what the commands
// did). Players go in id order and units in their lists' order, so no pointer decides anything.

#include "core/Types.h"

#include <string>
#include <vector>

class Object3D;
class Player;

class WorldDigest
{
public:
    // The hash of the players' money, income, lives, build radius, purchases and each unit's type, owner,
    // cell, vitality and position.
    static u64 Hash(const std::vector<Player*>& players);

    // One line per player: "id money income lives radius towers troops walls bought..." with the counts of
    // its lists and of every kind it bought.
    static std::string Describe(const std::vector<Player*>& players);

private:
    void Add(u64 value);
    void AddFloat(float value);
    void AddPlayer(const Player& player);
    void AddObject(const Object3D* object);

    u64 m_hash = 0xcbf29ce484222325ull; // FNV-1a offset basis
};
