#pragma once
// One colour in a game: its lunch money, income and countdown, lives, build radius, the towers, troops and
// walls it built, its bully, the flag and tree it selected, its connection marks and its heads-up lines.
// The human and the computer player derive from it; the application updates every player once per turn.

#include "core/Types.h"
#include "scene/ObjectType.h"
#include "core/PlayerIds.h"

#include <string>
#include <vector>

class Bully;
class Event;
class Object3D;

// Turn updates from one income to the next.
constexpr s32 kIncomeTurns = 100;

// The build radius at the start of a game and at its largest.
constexpr s32 kStartBuildRadius = 20;
constexpr s32 kMaxBuildRadius = 200;

// Prices of what a player buys, by object type group.
constexpr s32 kFlagMovePrice = 50;
constexpr s32 kAttackTowerPrice = 5;
constexpr s32 kSlowTowerPrice = 15;
constexpr s32 kSplashTowerPrice = 20;
constexpr s32 kWallPrice = 3;
constexpr s32 kBullyPrice = 100;
constexpr s32 kFirstGraderPrice = 10;
constexpr s32 kSecondGraderPrice = 15;
constexpr s32 kThirdGraderPrice = 20;

// Indices of Player::GetBought.
enum BoughtKind { kBoughtAttackTower, kBoughtSlowTower, kBoughtSplashTower, kBoughtFirstGrader,
                  kBoughtSecondGrader, kBoughtThirdGrader, kBoughtKinds };

// Marks in the world grid the cells of every path segment of the colour's route.
void MarkPathCells(u32 colour);

class Player
{
public:
    typedef std::vector<Object3D*> ObjectList;   // not owned: the renderer owns every scene object

    // Takes the colour's lives, money and income from the tuning values and makes its two corner flags, its
    // heads-up lines and its bully. An id outside 5000 to 5003 makes a player of no colour with nothing else.
    Player(u32 id, bool computer);

    // Frees the lists, not the objects in them.
    virtual ~Player();

    // Drops the towers, troops and walls that are no longer alive, keeping the others' order.
    virtual void PruneDead();

    // Updates every live tower, dropping dead ones.
    virtual void UpdateTowers(float dt);

    // Updates every live troop, dropping dead ones.
    virtual void UpdateTroops(float dt);

    // Updates the bully while its scene object lives; forgets it once it does not.
    virtual void UpdateBully(float dt);

    // The player's turn update with the turn's elapsed seconds.
    virtual void Update(float dt, u32 turn) = 0;

    // Moves the heads-up lines to their places for the current back-buffer width.
    virtual void PlaceHudText() = 0;

    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Returns the id, 5000 to 5003.
    u32 GetId() const { return m_id; }

    // Returns the colour index 0 to 3 (id - 5000).
    u32 GetColour() const { return m_colour; }

    // True when money covers the price of the type's group; with charge, pays it and counts the purchase
    // (graders also raise the income).
    bool CanBuy(int type, bool charge);

    // Returns the distance of cell (x, y) from the colour's base cell; 0 for a player of no colour.
    float DistanceFromBase(int x, int y) const;

    // True when cell (x, y) lies within the build radius of the base (the radius itself included).
    bool InBuildRadius(int x, int y) const;

    // Widens the build radius after a tower on (x, y): the farther out, the more, up to kMaxBuildRadius.
    void GrowBuildRadius(int x, int y);

    // Sets the lives; a negative number gives 0.
    void SetLives(s32 lives);

    // Takes one life; the last one posts "PlayerDied" and starts fireworks at the colour's castle.
    void ReduceLife();

    // Leaves one life and takes it.
    void Kill();

    // The per-turn heads-up update and income countdown.
    void UpdateHud(float dt, u32 turn);

    // Adds the income to the money, announcing it to the local player.
    void PayIncome();

    // Marks the player as gone from a network game: it earns nothing from now on.
    void SetDisconnected();

    // Shows or hides the player's lag mark.
    void SetLagging(bool on);

    // With attribute "Speed": sets the speed of every troop of exactly the type.
    void SetTroopSpeed(float speed, int type, const std::string& attribute);

    // With attribute "Speed": sets the bully's speed.
    void SetBullySpeed(float speed, int type, const std::string& attribute);

    // Registers the ten command handlers with the event manager, which owns them.
    void RegisterHandlers();

    // The command handlers: each acts only on its own event type carrying this player's id.
    bool OnBuildTower(Event* e);
    bool OnBuildWall(Event* e);
    bool OnSendTroop(Event* e);
    bool OnBullyCommand(Event* e);
    bool OnSelectWaypoint(Event* e);
    bool OnPlaceWaypoint(Event* e);
    bool OnReduceLife(Event* e);
    bool OnSelectTree(Event* e);
    bool OnPlaceTree(Event* e);

    // Pays kWallPrice for each cell of the line from (x0, y0) to (x1, y1), ends included, and builds a wall of
    // the type on each one that is free and in reach; stops at the first cell it cannot pay for.
    void BuildWallLine(int x0, int y0, int x1, int y1, int type, u32 owner);

    // Moves the flag at route point (fromX, fromY) of the colour to (toX, toY) with new paths for the two
    // segments that meet there, and re-paths the troops walking them; false, with the route unchanged, when
    // either new segment cannot be walked.
    bool MoveWaypointFlag(int fromX, int fromY, int toX, int toY, int flagType, int squareType);

    s32 GetMoney() const { return m_money; }
    s32 GetIncome() const { return m_income; }
    s32 GetLives() const { return m_lives; }
    s32 GetBuildRadius() const { return m_buildRadius; }
    s32 GetIncomeCountdown() const { return m_incomeCountdown; }
    bool IsPayDue() const { return m_payDue != 0; }
    bool IsComputer() const { return m_computer != 0; }
    bool IsDisconnected() const { return m_disconnected != 0; }
    bool IsLagging() const { return m_lagging != 0; }
    float GetMoneyInterval() const { return m_moneyInterval; }
    u32 GetBought(BoughtKind kind) const { return m_bought[kind]; }

    const ObjectList& GetTowers() const { return m_towers; }
    const ObjectList& GetTroops() const { return m_troops; }
    const ObjectList& GetWalls() const { return m_walls; }

    // The bully, or null once its scene object is gone (or when the factory made none).
    Bully* GetBully() const { return m_bully; }

    // The flag or tree selected by the last select command, and its cell; null and -1 when none is.
    Object3D* GetSelectedFlag() const { return m_selectedFlag; }
    Object3D* GetSelectedTree() const { return m_selectedTree; }
    s32 GetSelectedX() const { return m_selectedX; }
    s32 GetSelectedY() const { return m_selectedY; }

    // The sprite texture names of the connection icons.
    const std::string& GetConnectedIcon() const { return m_connectedIcon; }
    const std::string& GetDisconnectedIcon() const { return m_disconnectedIcon; }
    const std::string& GetLagIcon() const { return m_lagIcon; }

protected:
    // True for the player that plays on this machine.
    bool IsLocal() const;

    // The troops, the towers and the bully, in that order: the second half of every turn update.
    void UpdateUnits(float dt);

    // The heads-up line of the lives, which every player fills.
    int GetLivesLine() const { return m_livesLine; }

    // The lives line's place for back-buffer width b.
    void LivesLinePlace(int b, int* x, int* y) const;

private:
    bool HasColour() const { return m_id >= kRedPlayerId && m_id < kRedPlayerId + kColourCount; }
    void MakeCornerFlags();
    void MakeHudLines();
    void MakeBully();
    void StartFireworks();
    void WriteHudLines();
    void ClearSelection();
    bool BullyCell(s32* x, s32* y) const;
    Object3D* MakeOnCell(s32 x, s32 y, int type, u32 owner);
    void UpdateList(ObjectList& list, float dt);
    bool IsValidCommand(const Event* e, u32 type, u32 playerId) const;
    bool IsInGrid(s32 x, s32 y) const;
    bool IsFreeForBuilding(s32 x, s32 y) const;
    bool PickedCell(float x, float z, s32* column, s32* row) const;
    void RepathTroops(u32 segment, s32 goalX, s32 goalY);
    void RemarkRoutes();

    u32 m_id;
    u32 m_colour = 0;
    u32 m_computer;
    u8 m_payDue = 0;
    s32 m_incomeCountdown = kIncomeTurns;
    float m_moneyInterval = 0.0f;
    u32 m_bought[kBoughtKinds] = {};
    std::string m_disconnectedIcon, m_connectedIcon, m_lagIcon;
    s32 m_selectedX = -1, m_selectedY = -1;
    Object3D* m_selectedFlag = nullptr;
    Object3D* m_selectedTree = nullptr;
    ObjectList m_towers, m_troops, m_walls;
    Bully* m_bully = nullptr;
    s32 m_lives = 0;
    u8 m_disconnected = 0, m_lagging = 0;
    s32 m_money = 0;
    s32 m_income = 0;
    s32 m_buildRadius = kStartBuildRadius;
    int m_moneyLine = -1, m_incomeLine = -1, m_livesLine = -1, m_unitsLine = -1, m_radiusLine = -1,
        m_nextIncomeLine = -1;
};
