#pragma once
// Keeps every player of a busy game at its share of troops, towers and walls: towers and walls on free cells
// away from the routes, ring by ring out from its base, built again on their sites when they fall; troops sent
// as they finish or fall; its lives given back as troops take them, so that no side loses and the game goes on.

#include <vector>

#include "core/Types.h"

class Player;

struct ArmyShare
{
    size_t troops, towers, walls;   // a player's
    u32 troopsPerSend;              // troops a player sends on a sending turn
    u32 sendEvery;                  // turns between sending turns
};

class BusyArmies
{
public:
    BusyArmies(const std::vector<Player*>& players, const ArmyShare& share);

    // Builds every player's towers and walls; false when some player could not get its share.
    bool Build();

    // The top-ups of a turn, before the players' updates.
    void TopUp(u32 turn);

    // Whether every player has its share of each.
    bool Complete() const;

    // The totals over the players.
    size_t Troops() const;
    size_t Towers() const;
    size_t Walls() const;

private:
    // A cell that took a tower or a wall.
    struct Site {
        s32 x, y;
        bool tower;
    };

    bool HasBuildings(const Player& player) const;
    void Place(const Player& player, const Site& site) const;
    void BuildFor(size_t index);

    std::vector<Player*> m_players;
    ArmyShare m_share;
    std::vector<std::vector<Site>> m_sites;   // by player
    std::vector<s32> m_lives;                 // by player, as the game gave them
};
