/*
 * Boils the players' world down to a number or to text. Hash feeds one running FNV-1a state,
 * player by player and object by object, through Add, so the order of the calls is part of the
 * result. Describe reads the players directly and leaves the hash state alone.
 */
#include "tests/net/driver/WorldDigest.h"

#include "game/Bully.h"
#include "game/Player.h"
#include "game/Unit.h"

#include <bit>
#include <sstream>

namespace {

const u64 kFnvPrime = 0x100000001b3ull;

}

u64 WorldDigest::Hash(const std::vector<Player*>& players)
{
    WorldDigest digest;
    // Empty player slots are skipped and leave no mark in the hash.
    for (const Player* player : players)
        if (player)
            digest.AddPlayer(*player);
    return digest.m_hash;
}

std::string WorldDigest::Describe(const std::vector<Player*>& players)
{
    std::ostringstream out;
    for (const Player* player : players) {
        if (!player)
            continue;
        out << player->GetId() << ' ' << player->GetMoney() << ' ' << player->GetIncome() << ' '
            << player->GetLives() << ' ' << player->GetBuildRadius() << ' ' << player->GetTowers().size() << ' '
            << player->GetTroops().size() << ' ' << player->GetWalls().size();
        for (int kind = 0; kind < kBoughtKinds; ++kind)
            out << ' ' << player->GetBought(BoughtKind(kind));
        out << '\n';
    }
    return out.str();
}

// FNV-1a over the value's eight bytes.
void WorldDigest::Add(u64 value)
{
    for (int byte = 0; byte < 8; ++byte) {
        // Taking the bytes by shifting, lowest first, makes the result independent of the
        // machine's byte order.
        m_hash ^= (value >> (8 * byte)) & 0xff;
        m_hash *= kFnvPrime;
    }
}

// By its bits: machines that agree agree exactly.
void WorldDigest::AddFloat(float value)
{
    // Comparing bits also tells 0.0 from -0.0.
    Add(std::bit_cast<u32>(value));
}

void WorldDigest::AddPlayer(const Player& player)
{
    Add(player.GetId());
    // Going through s64 extends the sign, so -1 enters as eight 0xff bytes.
    Add(u64(s64(player.GetMoney())));
    Add(u64(s64(player.GetIncome())));
    Add(u64(s64(player.GetLives())));
    Add(u64(s64(player.GetBuildRadius())));
    Add(u64(s64(player.GetIncomeCountdown())));
    for (int kind = 0; kind < kBoughtKinds; ++kind)
        Add(player.GetBought(BoughtKind(kind)));
    for (const Player::ObjectList* list : { &player.GetTowers(), &player.GetTroops(), &player.GetWalls() }) {
        // The length goes in first, so an object at the end of one list hashes differently from
        // the same object at the start of the next.
        Add(list->size());
        for (const Object3D* object : *list)
            AddObject(object);
    }
    AddObject(player.GetBully());
}

void WorldDigest::AddObject(const Object3D* object)
{
    if (!object) {
        // A missing object still adds a zero, which keeps its place in the sequence.
        Add(0);
        return;
    }
    Add(u64(s64(object->GetType())));
    Add(object->GetOwner());
    const Vector3& position = object->GetBody().position;
    AddFloat(position.x);
    AddFloat(position.y);
    AddFloat(position.z);
    // Objects that are not units end with their position.
    if (const Unit* unit = dynamic_cast<const Unit*>(object)) {
        Add(u64(s64(unit->GetGridCell().x)));
        Add(u64(s64(unit->GetGridCell().y)));
        Add(u64(s64(unit->GetVitality())));
    }
}
