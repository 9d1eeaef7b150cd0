/*
 * Holds an eye point and three axes over the map and derives from them a view matrix and six
 * frustum planes. Reset, Move, Pitch, JumpToCell and SetStartView change the eye or axes and end
 * in Update, which squares up the axes and rebuilds matrix and planes together. EdgeScroll first
 * runs Clamp, which sets the move step and pulls the eye and look into the local side's limits,
 * and scrolls only when nothing had to be corrected. SphereInFrustum and IsCulled read the planes
 * of the last Update.
 */
#include "scene/Camera.h"

#include <algorithm>

#include "core/PlayerIds.h"
#include "app/Callback.h"   // up: the projection the program builds at start
#include "scene/CameraLink.h"
#include "scene/Object3D.h"
#include "scene/Terrain.h"

namespace {

const float kDefaultStep = 0.5f;
const float kDegreesToRadians = 0.0174533f;
const float kStartHeight = 20.0f;
const float kMapCellsPerMoveUnit = 1024.0f;   // the move step is the map side over this
const int kCornerZone = 30;                   // pixels from two edges that scroll diagonally
const int kEdgeZone = 10;                     // pixels from one edge that scroll straight

// Both ends are allowed values; low must not exceed high, as std::clamp requires.
struct Range {
    float low, high;
};

// The local player's slot, 0 to 3 for players 5000 to 5003.
int LocalSlot()
{
    return CameraLink::Get()->LocalPlayerId() - kFirstPlayerId;
}

// Gives 0 without a terrain, a size that SetStartView does not know and so leaves the eye where it
// is.
u32 CellsPerSide()
{
    return Terrain::Exists() ? Terrain::Instance()->nCellsPerSide : 0;
}

// True when value had to be pulled into range.
bool ClampInto(float& value, Range range)
{
    if (value >= range.low && value <= range.high)
        return false;
    value = std::clamp(value, range.low, range.high);
    return true;
}

}

Camera::Camera()
{
    Reset();
}

void Camera::Reset()
{
    ResetSpeeds();
    m_sideFlag = false;
    m_look = D3DXVECTOR3(-0.5f, -0.5f, 0.5f);
    m_eye = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_right = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    m_up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    Update();
}

void Camera::ResetSpeeds()
{
    m_moveStep = kDefaultStep;
    m_rotateStep = kDefaultStep;
}

// Look keeps its direction and up only gives a hint: right is rebuilt from the two, then up from
// look and right, so rounding from repeated rotations cannot skew the axes. Up must not be
// parallel to look, or the cross product has no direction.
void Camera::Update()
{
    D3DXVec3Normalize(&m_look, &m_look);
    D3DXVec3Cross(&m_right, &m_up, &m_look);
    D3DXVec3Normalize(&m_right, &m_right);
    D3DXVec3Cross(&m_up, &m_look, &m_right);
    D3DXVec3Normalize(&m_up, &m_up);

    // The axes form the columns and the last row moves the eye to the origin, for row vectors
    // multiplied from the left.
    m_view = D3DXMATRIX(m_right.x, m_up.x, m_look.x, 0.0f,
                        m_right.y, m_up.y, m_look.y, 0.0f,
                        m_right.z, m_up.z, m_look.z, 0.0f,
                        -D3DXVec3Dot(&m_eye, &m_right), -D3DXVec3Dot(&m_eye, &m_up), -D3DXVec3Dot(&m_eye, &m_look),
                        1.0f);
    BuildFrustum(m_view);
}

// The Blue/Yellow side looks at the map from the opposite corner, so every move turns round.
void Camera::Move(float dx, float dz)
{
    const float side = m_sideFlag ? -1.0f : 1.0f;
    m_eye.x += side * dx * m_moveStep;
    m_eye.z += side * dz * m_moveStep;
    Update();
}

void Camera::MoveUp() { Move(-1.0f, 1.0f); }
void Camera::MoveDown() { Move(1.0f, -1.0f); }
void Camera::MoveLeft() { Move(-1.0f, -1.0f); }
void Camera::MoveRight() { Move(1.0f, 1.0f); }

// Turns by m_rotateStep degrees, 0.5 after a reset. Up turns along with look, so Update gets back
// the same right axis. Nothing limits the angle here; ClampSide bounds look.
void Camera::Pitch(bool negative)
{
    const float angle = m_rotateStep * kDegreesToRadians * (negative ? -1.0f : 1.0f);
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &m_right, angle);
    D3DXVec3TransformCoord(&m_look, &m_look, &rotation);
    D3DXVec3TransformCoord(&m_up, &m_up, &rotation);
    Update();
}

// Needs an existing terrain. Height and direction stay as they are.
void Camera::JumpToCell(u32 column, u32 row)
{
    const Terrain* terrain = Terrain::Instance();
    m_eye.x = terrain->CellCenter(int(column));
    m_eye.z = terrain->FlippedCellCenter(terrain->FlipIndex(int(row)));
    Update();
}

void Camera::SetStartView()
{
    const int slot = LocalSlot();
    const u32 n = CellsPerSide();
    const bool knownMapSize = n == 64 || n == 128 || n == 256;
    if (slot == 0 || slot == 2) {
        if (knownMapSize) {
            // The offsets add to the current eye, so the start position is right only from the
            // zero eye that Reset leaves. With n = 128 this side starts at (128, 20, 0), the other
            // at (0, 20, 128).
            m_eye.x += float(n);
            m_eye.y += kStartHeight;
        }
        m_look = D3DXVECTOR3(-0.3f, -0.9f, 0.3f);
        m_right = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        m_sideFlag = false;
    } else if (slot == 1 || slot == 3) {
        if (knownMapSize) {
            m_eye.y += kStartHeight;
            m_eye.z += float(n);
        }
        m_look = D3DXVECTOR3(0.3f, -0.9f, -0.3f);
        m_right = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        m_sideFlag = true;
    } else {
        return;
    }
    m_up = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    Update();
}

bool Camera::Clamp()
{
    const float n = float(CellsPerSide());
    // Scrolling speed grows with the map: 128 cells give a step of 0.125. It is set before the
    // slot check, so it also holds for a player without a side.
    m_moveStep = n / kMapCellsPerMoveUnit;
    const int slot = LocalSlot();
    if (slot < 0 || slot > 3)
        return false;
    const bool blueSide = slot == 1 || slot == 3;
    if (!ClampSide(blueSide))
        return false;
    CameraLink::Get()->StopEdgeScroll();
    return true;
}

// The two sides' limits mirror each other across the map's diagonal: x and z swap roles, look x and z turn.
bool Camera::ClampSide(bool blueSide)
{
    const float n = float(CellsPerSide());
    // For n = 128 the eye may go from 5 to 130 on one axis and from -2.5 to 120 on the other.
    const Range alongOwnEdge = { 5.0f, n + 2.0f };
    const Range acrossMap = { -2.5f, n - 8.0f };
    const Range height = { 10.0f, 40.0f };
    const Range lookAway = { -0.7f, -0.25f };
    const Range lookTowards = { 0.25f, 0.7f };
    const Range lookDown = { -1.0f, 0.0f };

    bool corrected = false;
    // Uses |= rather than ||, which would stop at the first correction and leave the other values
    // out of range.
    corrected |= ClampInto(m_eye.x, blueSide ? acrossMap : alongOwnEdge);
    corrected |= ClampInto(m_eye.y, height);
    corrected |= ClampInto(m_eye.z, blueSide ? alongOwnEdge : acrossMap);
    corrected |= ClampInto(m_look.x, blueSide ? lookTowards : lookAway);
    corrected |= ClampInto(m_look.y, lookDown);
    corrected |= ClampInto(m_look.z, blueSide ? lookAway : lookTowards);
    return corrected;
}

void Camera::EdgeScroll()
{
    if (Clamp())
        return;
    CameraLink* link = CameraLink::Get();
    const POINT mouse = link->MousePosition();
    const SIZE screen = link->BackBufferSize();
    const bool top = mouse.y < kCornerZone, bottom = mouse.y > screen.cy - kCornerZone;
    const bool left = mouse.x < kCornerZone, right = mouse.x > screen.cx - kCornerZone;

    // Corners come before edges because their zones overlap. Two moves add up to one along a map
    // axis: up and left give (-1, 1) + (-1, -1) = (-2, 0). At x = 20 the mouse scrolls only near
    // the top or bottom, since the left edge zone ends at 10.
    if (top && left) {
        MoveUp();
        MoveLeft();
    } else if (top && right) {
        MoveUp();
        MoveRight();
    } else if (bottom && left) {
        MoveDown();
        MoveLeft();
    } else if (bottom && right) {
        MoveDown();
        MoveRight();
    } else if (mouse.y < kEdgeZone) {
        MoveUp();
    } else if (mouse.y > screen.cy - kEdgeZone) {
        MoveDown();
    } else if (mouse.x < kEdgeZone) {
        MoveLeft();
    } else if (mouse.x > screen.cx - kEdgeZone) {
        MoveRight();
    }
}

// Each plane combines columns of view × projection: left = 4 + 1, right = 4 - 1, top = 4 - 2, bottom = 4 + 2,
// near = 3, far = 4 - 3.
void Camera::BuildFrustum(const D3DXMATRIX& view)
{
    // The projection is read on each call, so a changed one reaches the planes at the next Update.
    const D3DXMATRIX m = view * g_projection;
    auto column = [&m](int j) { return D3DXVECTOR4(m(0, j), m(1, j), m(2, j), m(3, j)); };
    const D3DXVECTOR4 planes[kPlaneCount] = {
        column(3) + column(0), column(3) - column(0), column(3) - column(1),
        column(3) + column(1), column(2),             column(3) - column(2),
    };
    for (int i = 0; i < kPlaneCount; ++i) {
        m_planes[i] = D3DXPLANE(planes[i].x, planes[i].y, planes[i].z, planes[i].w);
        const float lengthSquared = planes[i].x * planes[i].x + planes[i].y * planes[i].y + planes[i].z * planes[i].z;
        // The planes are not normalised, so the scale makes up for their length. A plane without a
        // normal gets 0, which avoids the division and lets it reject no sphere of positive
        // radius.
        m_planeScale[i] = lengthSquared > 0.0f ? 1.0f / lengthSquared : 0.0f;
    }
}

// Squared distances against the stored scales: no square root per test.
bool Camera::SphereInFrustum(float x, float y, float z, float radius) const
{
    for (int i = 0; i < kPlaneCount; ++i) {
        const D3DXPLANE& p = m_planes[i];
        const float distance = p.a * x + p.b * y + p.c * z + p.d;
        // Normals point inwards, and the sign is tested first because squaring loses it. For plane
        // (0, 0, 2, -2) and z = -1 the distance is -4 and the scale 0.25, so 16 * 0.25 = 4: radius
        // 2 is out, radius 3 stays in.
        if (distance < 0.0f && distance * distance * m_planeScale[i] >= radius * radius)
            return false;
    }
    return true;
}

bool Camera::IsCulled(const Object3D* object) const
{
    // An invalid pointer counts as culled, so its body is not read.
    if (!IsValidPointer(object))
        return true;
    const PhysicsBody& body = object->GetBody();
    return !SphereInFrustum(body.position.x, body.position.y, body.position.z, body.radius);
}
