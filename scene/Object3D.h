#pragma once
// The base of every model object in the scene: map scenery, waypoint flags, projectiles and, through the game's
// subclasses, towers, walls, troops and the bully. It embeds its physics body, knows its type, owner and grid
// cell, and owns a private copy of its model's frames with a private animation controller, so that each object
// animates on its own while all objects of a type share the model's meshes and textures.

#include "core/Types.h"
#include "d3d9/d3d9.h"
#include "d3dx9/D3DXAnimation.h"
#include "d3dx9/D3DXMath.h"
#include "scene/PhysicsBody.h"

class Mesh3D;
struct MeshFrame;
struct MeshContainer;
class ID3DXMesh;

class Object3D : public ID3DXAnimationCallbackHandler
{
public:
    // The body's construction values at (0, 0, 0), heading (1, 0, 0), then InitMatrices.
    Object3D();

    // The same at (x, y, z).
    Object3D(float x, float y, float z);

    // No model carries callback keys: does nothing, S_OK.
    HRESULT HandleCallback(UINT track, LPVOID callbackData) override;

    // Leaves its world cell (when listed there), releases the controller and frees the frame copy.
    virtual ~Object3D();

    // Does nothing; units override it.
    virtual void TakeHit(int attackerType, int damage);

    // Advances the animation by dt without a callback handler and recomputes the frames; units override it.
    virtual void Update(float dt);

    Object3D(const Object3D&) = delete;
    Object3D& operator=(const Object3D&) = delete;

    // The object type, 0 to 47.
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }

    // The grid cell in world-grid coordinates.
    void SetCell(u32 column, u32 row) { m_cellX = column; m_cellZ = row; }
    u32 GetCellX() const { return m_cellX; }
    u32 GetCellZ() const { return m_cellZ; }

    // The owning player's id, 0 for objects of nobody.
    void SetOwner(u32 owner) { m_owner = owner; }
    u32 GetOwner() const { return m_owner; }

    // Clears the alive flag; the renderer deletes the object after the next executed turn.
    void Kill() { m_alive = false; }
    bool IsAlive() const { return m_alive; }

    // What fired a projectile and the damage its shot does.
    void SetShotInfo(int shooterType, int damage) { m_shooterType = shooterType; m_damage = damage; }
    int GetShooterType() const { return m_shooterType; }
    int GetDamage() const { return m_damage; }

    // The object a projectile flies at; not owned, cleared on a hit or when the renderer deletes the target.
    void SetTarget(Object3D* target) { m_target = target; }
    Object3D* GetTarget() const { return m_target; }

    // Seconds a projectile has lived.
    float GetAge() const { return m_age; }

    // The embedded physics body.
    PhysicsBody& GetBody() { return m_body; }
    const PhysicsBody& GetBody() const { return m_body; }

    // Scale identity, translation to the position, rotation about y along the heading.
    void InitMatrices();

    // Scale matrix = scaling by (sx, sy, sz).
    void SetScale(float sx, float sy, float sz);

    // Adds amount to each diagonal scale entry (the outline pass enlarges an object this way, then undoes it).
    void GrowScale(float amount);

    // Puts back a scale matrix that GetScaleMatrix gave.
    void SetScaleMatrix(const D3DXMATRIX& scale) { m_scale = scale; }

    const D3DXMATRIX& GetScaleMatrix() const { return m_scale; }
    const D3DXMATRIX& GetRotationMatrix() const { return m_rotation; }
    const D3DXMATRIX& GetTranslationMatrix() const { return m_translation; }

    // Rebuilds the translation matrix from the body position and returns rotation × scale × translation.
    D3DXMATRIX BuildWorldMatrix();

    // Takes frames and controller from model modelIndex of the renderer's model list and starts the set;
    // an index outside the list leaves the object without a model.
    void SetMesh(int modelIndex, int animationSet);

    // Takes frames and controller from model (null: none) and starts the set.
    void SetModel(Mesh3D* model, int animationSet);

    // Cross-fades to the set over transition seconds when loop, otherwise switches at once and plays it once;
    // nothing without a controller.
    void PlayAnimation(int animationSet, float transition, bool loop);

    // Advances the animation for drawing by dt times the type's speed; nothing while paused or without a
    // controller. A set played to its end returns to set 0; a unit flagged to die holds its last pose, and the
    // game, not the drawing, decides when it is gone.
    void Animate(float dt);

    // Seconds the set takes to play once at this object's animation speed; 0 without a controller or that set.
    float AnimationSeconds(int animationSet) const;

    // Refreshes the rotation from the body: projectiles' orientation, units' heading, flags' spin.
    void UpdateWorldMatrix();

    // Recomputes the combined matrices of frame and its siblings, children under their parent's.
    static void UpdateFrameMatrices(MeshFrame* frame, const D3DXMATRIX* parent);

    // How Draw paints the meshes: with their material textures, in material colours alone, or as a shell whose
    // colour the bound shader gives (the outline), which draws each mesh whole in one call.
    enum class Paint { kTextured, kMaterials, kShell };

    // Draws the frame tree; an object without frames draws nothing.
    void Draw(const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection, Paint paint);

    // Ages a projectile; past 2.5 s it dies in a dust cloud.
    void UpdateLifetime(float dt);

    // Moves a tree to the cell (column, row): the old cell is freed, the new one holds and is blocked by it.
    // Anything but a tree ignores the call.
    void PlaceOnCell(u32 column, u32 row);

    // The frame copy, for tests and drawing; null without a model.
    MeshFrame* GetFrameRoot() const { return m_frameRoot; }

    // This object's controller clone, or null.
    ID3DXAnimationController* GetController() const { return m_controller; }

    // Seconds of animation played, the controller's own clock.
    float GetAnimationTime() const { return m_animationTime; }

    // True while the current set repeats.
    bool IsLooping() const { return m_looping; }

    // The radians a waypoint flag has turned.
    float GetSpin() const { return m_spin; }

protected:
    PhysicsBody m_body;
    u32 m_owner = 0;
    float m_age = 0.0f;
    float m_spin = 0.0f;
    s32 m_damage = 0;
    ID3DXAnimationController* m_controller = nullptr;
    u32 m_currentTrack = 0;
    u32 m_cellX = 0, m_cellZ = 0;
    bool m_dieAtAnimationEnd = false;   // a troop that starts its dying animation sets it
    float m_animationTime = 0.0f;
    MeshFrame* m_frameRoot = nullptr;
    Mesh3D* m_model = nullptr;          // the model the frames were copied from, which frees them
    D3DXMATRIX m_scale;
    D3DXMATRIX m_translation;
    D3DXMATRIX m_rotation;
    int m_type = 0;
    bool m_alive = true;
    Object3D* m_target = nullptr;
    int m_shooterType = 0;
    bool m_looping = true;
    double m_animationEnd = 0.0;

private:
    void DrawFrame(MeshFrame* frame, const D3DXMATRIX& world, const D3DXMATRIX& view,
                   const D3DXMATRIX& projection, Paint paint);
    static void DrawMaterials(const MeshContainer& container, bool useTextures);
    static void DrawShell(ID3DXMesh* mesh);
    void TurnAlongHeading();
    void SpinFlag();
    void ReleaseModel();
};
