#pragma once
// A scripted human player for the balance report: after every turn it spends its money as its plan says, on
// towers beside the route the computer's troops walk to its base (nearest the base first), on troops, and on
// short walls across that route, issuing its commands as the keys and clicks would.

#include "core/Types.h"

#include <deque>
#include <string>
#include <vector>

class Player;

class ScriptedHuman
{
public:
    struct Plan
    {
        const char* name;
        u32 openingTowers; // towers bought before anything else
        float towerShare;  // after the opening, the share of all spending that goes to towers
        float wallShare;   // and to walls
        bool troops;       // the rest goes to troops
    };

    // The strategies of the report: passive, towers only, troops only, balanced.
    static const std::vector<Plan>& Plans();

    explicit ScriptedHuman(const Plan& plan) : m_plan(plan) {}

    // Called after every turn the game runs, with the human's player.
    void Act(u32 turn, Player& me);

private:
    enum Purchase { kNothing, kTower, kTroop, kWall };

    struct Cell { s32 x, y; };
    struct Pending { u32 runTurn; s64 cost; };

    void FindSites(const Player& me);
    Purchase Choose() const;
    s64 BuyTower(Player& me, s64 available);
    s64 BuyTroop(Player& me, s64 available);
    s64 BuyWall(Player& me, s64 available);

    Plan m_plan;
    bool m_sitesFound = false;
    std::vector<Cell> m_towerSites; // free cells beside the enemy's route in the build area, nearest first
    std::vector<Cell> m_wallSites;  // cells of that route a wall may cross, nearest first
    size_t m_nextTowerSite = 0, m_nextWallSite = 0;
    u32 m_towersOrdered = 0;
    s64 m_towerSpend = 0, m_troopSpend = 0, m_wallSpend = 0; // ordered, whether or not the game took them
    std::deque<Pending> m_pending;  // orders not yet run: their money is spoken for
};
