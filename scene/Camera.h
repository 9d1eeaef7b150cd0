#pragma once
// The player's view of the schoolyard: an eye 10 to 40 units above the ground looking diagonally down across the
// map from the local player's side. It moves in screen-relative steps along the map's diagonals, tilts, jumps
// over cells and stays inside limits of the map size and the player's side. It keeps its view matrix and the
// six planes of its view frustum, rebuilt only when it changes.

#include "core/Types.h"
#include "d3dx9/D3DXMath.h"

class Object3D;

class Camera
{
public:
    // Zero frustum, then the reset view.
    Camera();

    // Move and rotate steps 0.5, Red's side, the reset axes at the origin; rebuilds the view.
    void Reset();

    // Move and rotate steps back to 0.5.
    void ResetSpeeds();

    // The eye position.
    const D3DXVECTOR3& GetPosition() const { return m_eye; }

    // The view matrix of the last Update.
    const D3DXMATRIX& GetViewMatrix() const { return m_view; }

    // Re-orthonormalises the axes, rebuilds the view matrix and the frustum.
    void Update();

    // One move step along the screen's up, down, left or right diagonal of the local side; the height stays.
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();

    // Tilts look and up about the right axis by the rotate step (degrees), the other way when negative.
    void Pitch(bool negative);

    // Puts the eye over grid cell (column, row); height and look stay.
    void JumpToCell(u32 column, u32 row);

    // The local player's start view: over the own corner of a 64, 128 or 256 map, looking across it.
    void SetStartView();

    // Sets the move step from the map size and pulls the eye and look back inside the side's limits; true when
    // it had to (then edge scrolling stops). The corrected values show from the next Update.
    bool Clamp();

    // Moves towards the window edge the mouse is near, unless Clamp had to correct the camera.
    void EdgeScroll();

    // Rebuilds the six frustum planes from view × the global projection.
    void BuildFrustum(const D3DXMATRIX& view);

    // False when the sphere lies wholly outside one frustum plane; true inside or crossing.
    bool SphereInFrustum(float x, float y, float z, float radius) const;

    // True when the object is missing or the sphere of its body position and radius lies outside the frustum.
    bool IsCulled(const Object3D* object) const;

    float m_moveStep = 0.5f;     // world units per move
    float m_rotateStep = 0.5f;   // degrees per tilt
    bool m_sideFlag = false;     // false on the Red/Green side, true on the Blue/Yellow side

private:
    static constexpr int kPlaneCount = 6;

    void Move(float dx, float dz);
    bool ClampSide(bool blueSide);

    D3DXVECTOR3 m_look;
    D3DXVECTOR3 m_eye;
    D3DXVECTOR3 m_right;
    D3DXVECTOR3 m_up;
    D3DXMATRIX m_view;
    D3DXPLANE m_planes[kPlaneCount];   // left, right, top, bottom, near, far; normals not normalised
    float m_planeScale[kPlaneCount] = {};   // 1 / |normal|^2 of each plane
};
