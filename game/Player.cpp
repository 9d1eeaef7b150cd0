/*
 * Keeps one player's economy, lives, units and heads-up text. Construction turns the id into a
 * colour, and that colour then selects the starting values, base corner, screen position, castle
 * and object types. UpdateHud drives the income: it counts down, raises a pay flag and pays on the
 * following call, while CanBuy spends the same money and raises later income. Lives fall through
 * ReduceLife, which queues the death event and starts the fireworks at the last one. Towers,
 * troops and the bully are held as plain pointers, updated through UpdateUnits and dropped from
 * their holders once dead.
 */
#include "game/Player.h"

#include "app/App.h"   // up: which player plays on this machine
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ProcessManager.h"
#include "game/Bully.h"
#include "scene/ObjectType.h"
#include "game/Path.h"
#include "game/PlayerDisplay.h"
#include "game/Troop.h"
#include "game/Values.h"
#include "game/WaypointManager.h"
#include "game/World.h"
#include "scene/Fireworks.h"
#include "scene/Graphics.h"
#include "scene/Terrain.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

const char* const kColourNames[kColourCount] = { "Red", "Blue", "Green", "Yellow" };

// Heads-up line colours (r, g, b, a) by colour.
const float kHudColours[kColourCount][4] = {
    { 1.0f, 0.0f, 0.0f, 1.0f }, { 0.0f, 0.5f, 1.0f, 1.0f }, { 0.0f, 1.0f, 0.0f, 1.0f }, { 1.0f, 1.0f, 0.0f, 1.0f },
};

// The corner flags stand this high, at the corners of the team's 5 × 5 base square.
const float kCornerFlagHeight = 5.0f;

// The bully starts this many cells from the colour's first route point, towards its own base.
const s32 kBullyStartOffset = 5;

// The income announcement and the connection notices.
const int kIncomeTextX = 5, kIncomeTextStartY = 200, kIncomeTextEndY = 50;
const float kIncomeTextDuration = 500.0f;
const int kNoticeX = 570, kNoticeStartY = 80, kNoticeEndY = 50;
const float kNoticeDuration = 30.0f;

// Fireworks over the castle of the player who lost: ten bursts, offset from the castle at this height.
const int kFireworkBursts = 10;
const float kFireworkHeight = 5.0f;
const float kFireworkOffset = 5.0f;

// Colours 0 and 2, Red and Green, share the far corner of the grid and the first castle; Blue and
// Yellow share the near corner and the second castle. Every choice between the two sides goes
// through this test.
bool IsRedSide(u32 colour)
{
    return colour == 0 || colour == 2;
}

// Money and income come from the values file, which may hold any number: they stop at the largest count
// instead of wrapping round to a negative one.
s32 SaturatingAdd(s32 count, s32 gain)
{
    // The sum is formed in 64 bits, where two s32 values cannot overflow, and only then clamped. A
    // count of 2147483000 with a gain of 1000 therefore stops at 2147483647.
    return s32(std::clamp<s64>(s64(count) + gain, INT32_MIN, INT32_MAX));
}

// Each kind of object occupies a run of type numbers, so a type is priced by the run it falls in,
// and its colour makes no difference. A type outside all the tested runs gets the third grader's
// price.
s32 Price(int type)
{
    if (type >= kObjectWaypointFlag && type < kObjectAttackTower)
        return kFlagMovePrice;
    if (type >= kObjectAttackTower && type < kObjectSlowTower)
        return kAttackTowerPrice;
    if (type >= kObjectSlowTower && type < kObjectSplashTower)
        return kSlowTowerPrice;
    if (type >= kObjectSplashTower && type < kObjectWall)
        return kSplashTowerPrice;
    if (type >= kObjectWall && type < kObjectBully)
        return kWallPrice;
    if (type >= kObjectBully && type < kObjectFirstGrader)
        return kBullyPrice;
    if (type >= kObjectFirstGrader && type < kObjectSecondGrader)
        return kFirstGraderPrice;
    if (type >= kObjectSecondGrader && type < kObjectThirdGrader)
        return kSecondGraderPrice;
    return kThirdGraderPrice;
}

// Builds the key of a starting value, for example "Red Lives" from colour 0 and " Lives". The
// second part must bring its own leading space.
std::string ValueName(u32 colour, const char* what)
{
    return std::string(kColourNames[colour]) + what;
}

}

// Applies the colour's mark to every cell of its route segments, the same MarkCell operation
// Path's constructor uses for a route square. A colour without routes and a segment without a path
// are passed over.
void MarkPathCells(u32 colour)
{
    WaypointManager::Routes& routes = WaypointManager::Instance()->GetPaths();
    if (colour >= routes.size())
        return;
    World* world = World::Instance();
    for (const Waypoint& segment : routes[colour])
        if (segment.path)
            for (const PathNode* node = segment.path->GetFirstNode(); node; node = node->next)
                world->MarkCell(u32(node->x), u32(node->y), colour);
}

Player::Player(u32 id, bool computer) : m_id(id), m_computer(computer)
{
    // An id without a colour stops here, keeping the member defaults: it gets no starting values,
    // flags, lines, icons or bully.
    if (!HasColour())
        return;
    // This must come before everything below, since the value keys, corner flags, text lines, icon
    // names and bully type are all derived from m_colour.
    m_colour = id - kRedPlayerId;
    Values* values = Values::Instance();
    m_lives = Values::ToCount(values->Get(ValueName(m_colour, " Lives").c_str()));
    m_income = Values::ToCount(values->Get(ValueName(m_colour, " Income").c_str()));
    m_money = Values::ToCount(values->Get(ValueName(m_colour, " Money").c_str()));
    m_moneyInterval = values->Get(ValueName(m_colour, " Money Time").c_str());
    MakeCornerFlags();
    MakeHudLines();
    const std::string n = std::to_string(m_colour + 1);
    m_disconnectedIcon = "disconnectedp" + n + ".png";
    m_connectedIcon = "connectedp" + n + ".png";
    m_lagIcon = "lagp" + n + ".png";
    MakeBully();
    PlayerDisplay::Get()->ShowSprite(m_connectedIcon, true);
}

Player::~Player()
{
}

void Player::MakeCornerFlags()
{
    // The grid's height serves both axes here, so the corners come out right on a square grid.
    const s32 w = s32(World::Instance()->GetHeight());
    static const s32 kCorners[kColourCount][4] = {
        { -5, -5, -1, -1 }, { 0, 0, 4, 4 }, { -5, -1, -1, -5 }, { 4, 0, 0, 4 },
    };
    // On a grid of 40, Red's entries become (35, 35) and (39, 39), and Green's (35, 39) and (39,
    // 35). Team mates thus take opposite diagonals of one base square, and together they flag its
    // four corners.
    const s32* corners = kCorners[m_colour];
    const Terrain* terrain = Terrain::Instance();
    for (int i = 0; i < 2; ++i) {
        // Negative entries count back from the far side of the grid.
        const s32 x = corners[2 * i] < 0 ? w + corners[2 * i] : corners[2 * i];
        const s32 y = corners[2 * i + 1] < 0 ? w + corners[2 * i + 1] : corners[2 * i + 1];
        // The flags are created with no out pointer and owner 0, so the player keeps no hold on
        // them.
        Graphics::Instance()->CreateObject(terrain->CellCenter(x), kCornerFlagHeight, terrain->FlippedCellCenter(y),
                                           kObjectWaypointFlag + int(m_colour), false, nullptr, 0);
    }
}

void Player::MakeHudLines()
{
    // The returned line handles are kept because UpdateHud and WriteHudLines later rewrite the
    // text through them.
    PlayerDisplay* display = PlayerDisplay::Get();
    const float* c = kHudColours[m_colour];
    m_moneyLine = display->AddLine(5, 0, c[0], c[1], c[2], c[3]);
    m_radiusLine = display->AddLine(5, 20, c[0], c[1], c[2], c[3]);
    m_incomeLine = display->AddLine(200, 0, c[0], c[1], c[2], c[3]);
    m_nextIncomeLine = display->AddLine(190, 20, c[0], c[1], c[2], c[3]);
    m_unitsLine = display->AddLine(5, 40, c[0], c[1], c[2], c[3]);
    int x = 0, y = 0;
    LivesLinePlace(display->BackBufferWidth(), &x, &y);
    m_livesLine = display->AddLine(x, y, c[0], c[1], c[2], c[3]);
}

// Teams are split by column and pairs of colours by row. With a back buffer 1000 wide, Red goes to
// (545, 0), Blue to (720, 0), Green to (545, 15) and Yellow to (720, 15).
void Player::LivesLinePlace(int b, int* x, int* y) const
{
    *x = m_colour == 0 || m_colour == 2 ? b - 455 : b - 280;
    *y = m_colour < 2 ? 0 : 15;
}

// The bully's cell beside the first route point, clamped into the grid; false without a route point.
bool Player::BullyCell(s32* x, s32* y) const
{
    const World* world = World::Instance();
    const std::vector<MapPoint>& points = world->GetMapPoints()[m_colour];
    // Without a point there is nothing to read at points[0], and a side of 0 would give std::clamp
    // an upper bound below its lower one, which is undefined.
    if (points.empty() || world->GetWidth() == 0 || world->GetHeight() == 0)
        return false;
    // The same offset goes on both axes, so the shift is diagonal. A Red point at (30, 30) gives
    // (25, 25), while one at (2, 3) is clamped to (0, 0).
    const s32 offset = IsRedSide(m_colour) ? -kBullyStartOffset : kBullyStartOffset;
    *x = std::clamp(points[0].x + offset, 0, s32(world->GetWidth()) - 1);
    *y = std::clamp(points[0].y + offset, 0, s32(world->GetHeight()) - 1);
    return true;
}

// Without a route point m_bully stays null, which is why the other methods test it before use.
void Player::MakeBully()
{
    s32 x = 0, y = 0;
    if (BullyCell(&x, &y))
        m_bully = dynamic_cast<Bully*>(MakeOnCell(x, y, kObjectBully + int(m_colour), m_id));
}

// The factory's object on the cell's centre at the type's height, with its cell set.
Object3D* Player::MakeOnCell(s32 x, s32 y, int type, u32 owner)
{
    const Terrain* terrain = Terrain::Instance();
    const float wx = terrain->CellCenter(x), wz = terrain->FlippedCellCenter(y);
    Object3D* object = nullptr;
    Graphics::Instance()->CreateObject(wx, terrain->GetObjectHeight(wx, wz, type), wz, type, false, &object, owner);
    if (object)
        object->SetCell(u32(x), u32(y));
    // This is null when the factory set no object, so callers have to allow for that.
    return object;
}

// Without the application (a tool or a test driving players alone) the single-player human plays here.
bool Player::IsLocal() const
{
    const u32 local = App::Exists() ? u32(App::Instance()->GetLocalPlayerId()) : u32(kFirstPlayerId);
    return m_id == local;
}

// Tests the price and, with charge set, also completes the purchase. Without charge nothing
// changes, so it can be used as a plain query. First, second and third graders raise the income by
// 1, 3 and 2; flags, walls and bullies only cost money.
bool Player::CanBuy(int type, bool charge)
{
    const s32 price = Price(type);
    if (m_money < price)
        return false;
    if (!charge)
        return true;
    m_money -= price;
    if (type >= kObjectAttackTower && type < kObjectSlowTower)
        ++m_bought[kBoughtAttackTower];
    else if (type >= kObjectSlowTower && type < kObjectSplashTower)
        ++m_bought[kBoughtSlowTower];
    else if (type >= kObjectSplashTower && type < kObjectWall)
        ++m_bought[kBoughtSplashTower];
    else if (type >= kObjectFirstGrader && type < kObjectSecondGrader) {
        m_income = SaturatingAdd(m_income, 1);
        ++m_bought[kBoughtFirstGrader];
    } else if (type >= kObjectSecondGrader && type < kObjectThirdGrader) {
        m_income = SaturatingAdd(m_income, 3);
        ++m_bought[kBoughtSecondGrader];
    } else if (type >= kObjectThirdGrader && type < kObjectBall) {
        m_income = SaturatingAdd(m_income, 2);
        ++m_bought[kBoughtThirdGrader];
    }
    return true;
}

float Player::DistanceFromBase(int x, int y) const
{
    if (!HasColour())
        return 0.0f;
    const int w = int(World::Instance()->GetWidth());
    // This is the centre cell of the 5 × 5 base square, on both axes. On a grid 40 wide it is 37
    // for Red and Green and 2 for Blue and Yellow, so cell (37, 33) lies 4 from Red's base.
    const int base = IsRedSide(m_colour) ? w - 3 : 2;
    const float dx = float(x - base), dy = float(y - base);
    return std::sqrt(dx * dx + dy * dy);
}

bool Player::InBuildRadius(int x, int y) const
{
    return DistanceFromBase(x, y) <= float(m_buildRadius);
}

void Player::GrowBuildRadius(int x, int y)
{
    const float d = DistanceFromBase(x, y);
    const float r = float(m_buildRadius);
    static const struct { float share; s32 growth; } kSteps[] = {
        { 0.9f, 5 }, { 0.6f, 4 }, { 0.4f, 3 }, { 0.2f, 2 }, { 0.1f, 1 },
    };
    // The shares run from largest to smallest, and the first match ends the loop, so one call
    // grows the radius once at most. With a radius of 20, a distance of 13 misses 18 but reaches
    // 12 and adds 4. Below a tenth of the radius nothing is added.
    for (const auto& step : kSteps)
        if (d >= step.share * r) {
            m_buildRadius += step.growth;
            break;
        }
    m_buildRadius = std::min(m_buildRadius, kMaxBuildRadius);
}

// Negative counts become 0. Setting 0 here queues no death event; that happens only in ReduceLife.
void Player::SetLives(s32 lives)
{
    m_lives = std::max(lives, 0);
}

void Player::ReduceLife()
{
    // The test comes before the subtraction, so the event marks the step from 1 to 0. Further
    // calls at 0 neither repeat it nor take the count below 0.
    if (m_lives == 1) {
        EventManager::Instance()->QueueEvent(new Event(Events::PlayerDied, nullptr, m_id));
        StartFireworks();
    }
    m_lives = std::max(m_lives - 1, 0);
}

// Red and Green lose at the first castle the map made, Blue and Yellow at the second; without it, no fireworks.
void Player::StartFireworks()
{
    if (!Graphics::Exists())
        return;
    Graphics::ObjectSet::iterator first, last;
    Graphics::Instance()->FindObjectsOfType(kObjectCastle, &first, &last);
    const bool redSide = IsRedSide(m_colour);
    // Stepping on only when there is a castle keeps the iterator within the range. With a single
    // castle, Blue and Yellow reach the end here and the next test returns.
    if (first != last && !redSide)
        ++first;
    if (first == last)
        return;
    const Vector3 c = (*first)->GetBody().position;
    const float dx = redSide ? kFireworkOffset : -kFireworkOffset;
    ProcessManager::Instance()->Attach(new FireworksProcess(c.x + dx, kFireworkHeight, c.z - dx, kFireworkBursts));
}

void Player::Kill()
{
    // Setting one life first makes ReduceLife take its death branch whatever the count was, even
    // when it was already 0.
    SetLives(1);
    ReduceLife();
}

void Player::UpdateHud(float, u32)
{
    PlayerDisplay* display = PlayerDisplay::Get();
    display->SetLine(m_livesLine, "Player " + std::to_string(m_colour + 1) + " Lives : " + std::to_string(m_lives));
    // A leave reaches each machine on a turn of its own, so it must not change the game: a player who left
    // keeps its income turn by turn on every machine alike, and can never spend it.
    if (IsLocal() && !m_disconnected)
        WriteHudLines();
    // The paying call returns before the countdown, so a full cycle takes kIncomeTurns + 1 calls.
    // If that constant were 10, ten calls would count down and the eleventh would pay.
    if (m_payDue) {
        PayIncome();
        return;
    }
    if (--m_incomeCountdown <= 0) {
        m_incomeCountdown = kIncomeTurns;
        m_payDue = 1;
    }
}

void Player::WriteHudLines()
{
    PlayerDisplay* display = PlayerDisplay::Get();
    display->SetLine(m_moneyLine, "My Lunch Money : $" + std::to_string(m_money));
    display->SetLine(m_incomeLine, "My Income : $" + std::to_string(m_income));
    display->SetLine(m_radiusLine, m_buildRadius >= kMaxBuildRadius
                                       ? std::string("My Build Radius : MAX ")
                                       : "My Build Radius : " + std::to_string(m_buildRadius));
    display->SetLine(m_nextIncomeLine, "Next Income In : " + std::to_string(m_incomeCountdown));
    std::ostringstream units;
    units << "Number of Units : " << m_troops.size() << "    Number of Towers : " << m_towers.size();
    display->SetLine(m_unitsLine, units.str());
}

void Player::PayIncome()
{
    m_payDue = 0;
    // Only the announcement depends on the machine. The money below must be added for every player
    // everywhere, or the machines' games would drift apart.
    if (IsLocal())
        PlayerDisplay::Get()->AddFloatingText("$" + std::to_string(m_income) + " added to your lunch money!!!",
                                              kIncomeTextX, kIncomeTextStartY, kIncomeTextEndY,
                                              kIncomeTextDuration);
    m_money = SaturatingAdd(m_money, m_income);
}

void Player::SetDisconnected()
{
    // The flag stops the player's own text lines in UpdateHud; money, income, lives and units are
    // left as they are.
    m_disconnected = 1;
    PlayerDisplay* display = PlayerDisplay::Get();
    display->ShowSprite(m_connectedIcon, false);
    display->ShowSprite(m_disconnectedIcon, true);
    display->AddFloatingText("Player " + std::to_string(m_colour + 1) + ": Disconnected", kNoticeX, kNoticeStartY,
                             kNoticeEndY, kNoticeDuration);
}

void Player::SetLagging(bool on)
{
    m_lagging = on;
    PlayerDisplay* display = PlayerDisplay::Get();
    display->ShowSprite(m_connectedIcon, !on);
    display->ShowSprite(m_lagIcon, on);
    if (on)
        display->AddFloatingText("Player " + std::to_string(m_colour + 1) + " is Lagging.", kNoticeX,
                                 kNoticeStartY, kNoticeEndY, kNoticeDuration);
}

void Player::SetTroopSpeed(float speed, int type, const std::string& attribute)
{
    if (attribute != "Speed")
        return;
    // Only troops already in the list with exactly this type are changed; troops added later are
    // not affected by this call.
    for (Object3D* object : m_troops)
        if (object->GetType() == type)
            if (Troop* troop = dynamic_cast<Troop*>(object))
                troop->SetSpeed(speed);
}

void Player::SetBullySpeed(float speed, int, const std::string& attribute)
{
    if (attribute == "Speed" && m_bully)
        m_bully->SetSpeed(speed);
}

void Player::PruneDead()
{
    // Only the pointers are removed, in one pass that keeps the order of the living; the objects
    // are not deleted here.
    for (ObjectList* list : { &m_towers, &m_troops, &m_walls })
        list->erase(std::remove_if(list->begin(), list->end(), [](Object3D* o) { return !o->IsAlive(); }),
                    list->end());
}

// A unit's update can kill others, not itself out of the list: dead ones are dropped as the walk meets them.
void Player::UpdateList(ObjectList& list, float dt)
{
    // The index and the freshly read size stay usable if an update adds units to this list, where
    // an iterator could be invalidated. After an erase the index stays put, because the next unit
    // has moved into that slot.
    for (size_t i = 0; i < list.size();) {
        Object3D* object = list[i];
        if (!object->IsAlive()) {
            list.erase(list.begin() + ptrdiff_t(i));
            continue;
        }
        object->Update(dt);
        ++i;
    }
}

void Player::UpdateTowers(float dt)
{
    UpdateList(m_towers, dt);
}

void Player::UpdateTroops(float dt)
{
    UpdateList(m_troops, dt);
}

void Player::UpdateBully(float dt)
{
    if (!m_bully)
        return;
    // The qualified call runs Object3D's own test and bypasses any override in Bully. Once it
    // fails the pointer is cleared, and later calls return at the top.
    if (m_bully->Object3D::IsAlive())
        m_bully->Update(dt);
    else
        m_bully = nullptr;
}

void Player::UpdateUnits(float dt)
{
    // Troops go first, so towers and then the bully act on the positions and deaths the troops'
    // updates have just produced.
    UpdateTroops(dt);
    UpdateTowers(dt);
    UpdateBully(dt);
}
