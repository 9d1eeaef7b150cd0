/*
 * Animates, places and draws one model object. SetModel clones the model's frames and controller,
 * PlayAnimation starts sets on two alternating tracks, and Animate or Update advances the
 * controller, which writes the frames' local matrices. UpdateFrameMatrices turns those into the
 * combined matrices that DrawFrame multiplies by the world matrix. UpdateWorldMatrix refreshes the
 * rotation and has to run before BuildWorldMatrix for a new heading to show in the matrix it
 * returns. m_animationTime must advance by the same step as the controller, because track events
 * are keyed in that time.
 */
#include "scene/Object3D.h"

#include <algorithm>
#include <cmath>

#include "core/App.h"
#include "framework/DXUTMisc.h"
#include "game/ObjectType.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Mesh3D.h"
#include "scene/Terrain.h"

static const float kPi = 4.0f * std::atan(1.0f);
static const float kTwoPi = 2.0f * kPi;
static const float kDegreesToRadians = kPi / 180.0f;

// A waypoint flag turns this far each time the renderer refreshes it, twice per rendered frame.
static const float kFlagSpinStep = 0.1f * kDegreesToRadians;

// Transitions must take some time, or the fade's weight keys would start and end together.
static const float kShortestTransition = 0.000001f;

// A set played once fades back to set 0 over this long.
static const float kReturnFade = 0.5f;

// A projectile that has lived longer than this falls apart in a dust cloud.
static const float kProjectileLifetime = 2.5f;

// Both ends are inclusive, so a colour group is tested as first id to first id + 3.
static bool InGroup(int type, int first, int last)
{
    return type >= first && type <= last;
}

static bool GamePaused()
{
    return App::Exists() && App::Instance()->m_paused;
}

Object3D::Object3D() : Object3D(0.0f, 0.0f, 0.0f)
{
}

Object3D::Object3D(float x, float y, float z)
{
    m_body.position = Vector3(x, y, z);
    m_body.heading = Vector3(1.0f, 0.0f, 0.0f);
    // Reads the position and heading, so it has to come after both are set.
    InitMatrices();
}

HRESULT Object3D::HandleCallback(UINT, LPVOID)
{
    return S_OK;
}

Object3D::~Object3D()
{
    if (World::Exists())
        World::Instance()->RemoveObjectFromCell(m_cellX, m_cellZ, this);
    ReleaseModel();
}

void Object3D::TakeHit(int, int)
{
}

void Object3D::Update(float dt)
{
    if (!m_controller)
        return;
    m_controller->AdvanceTime(dt, nullptr);
    // Kept in step with the controller's clock; PlayAnimation uses it as the present when keying
    // events.
    m_animationTime += dt;
    UpdateFrameMatrices(m_frameRoot, nullptr);
}

void Object3D::InitMatrices()
{
    D3DXMatrixIdentity(&m_scale);
    D3DXMatrixTranslation(&m_translation, m_body.position.x, m_body.position.y, m_body.position.z);
    const Vector3& heading = m_body.heading;
    // A heading with no horizontal part gets angle 0, since 0/0 would put NaN in the whole
    // rotation.
    const float angle = heading.x == 0.0f && heading.z == 0.0f ? 0.0f : std::atan(-heading.z / heading.x);
    D3DXMatrixRotationY(&m_rotation, angle);
}

void Object3D::SetScale(float sx, float sy, float sz)
{
    D3DXMatrixScaling(&m_scale, sx, sy, sz);
}

void Object3D::GrowScale(float amount)
{
    m_scale._11 += amount;
    m_scale._22 += amount;
    m_scale._33 += amount;
}

D3DXMATRIX Object3D::BuildWorldMatrix()
{
    D3DXMatrixTranslation(&m_translation, m_body.position.x, m_body.position.y, m_body.position.z);
    D3DXMATRIX rotationScale, world;
    // Row vectors apply the left matrix first: the model turns, then is scaled along the world
    // axes, then moved. Translating last keeps the position itself unscaled.
    D3DXMatrixMultiply(&rotationScale, &m_rotation, &m_scale);
    D3DXMatrixMultiply(&world, &rotationScale, &m_translation);
    return world;
}

void Object3D::SetMesh(int modelIndex, int animationSet)
{
    Mesh3D* model = Graphics::Exists() ? Graphics::Instance()->GetModel(modelIndex) : nullptr;
    SetModel(model, animationSet);
}

void Object3D::SetModel(Mesh3D* model, int animationSet)
{
    // Must precede the assignment to m_model: the old frames are freed through the old model. With
    // a null model the object is left without frames or controller, and the animation and drawing
    // calls do nothing.
    ReleaseModel();
    m_model = model;
    if (!model)
        return;
    model->CloneController(&m_controller);
    model->CloneFrames(&m_frameRoot);
    if (m_controller) {
        // Binds the controller's output to this object's frame copy by frame name, so that
        // advancing it moves this copy.
        D3DXFrameRegisterNamedMatrices(m_frameRoot, m_controller);
        m_controller->SetTrackSpeed(0, 1.0f);
        m_controller->SetTrackSpeed(1, 1.0f);
    }
    m_currentTrack = 0;
    m_animationTime = 0.0f;
    if (m_controller)
        PlayAnimation(animationSet, 1.0f, true);
}

// Nulls all three pointers, so it can run again, from SetModel or the destructor, without
// releasing anything twice.
void Object3D::ReleaseModel()
{
    if (m_controller)
        m_controller->Release();
    m_controller = nullptr;
    if (m_model && m_frameRoot)
        m_model->FreeClonedFrames(m_frameRoot);
    m_frameRoot = nullptr;
    m_model = nullptr;
}

// A set the controller does not have leaves the current animation playing.
void Object3D::PlayAnimation(int animationSet, float transition, bool loop)
{
    if (!m_controller || animationSet < 0)
        return;
    ID3DXAnimationSet* set = nullptr;
    if (FAILED(m_controller->GetAnimationSet(UINT(animationSet), &set)) || !set)
        return;
    if (transition <= 0.0f)
        transition = kShortestTransition;
    const double now = m_animationTime;
    const double period = set->GetPeriod();
    // The tracks alternate: with 0 current the new set goes on 1, the next one on 0 again, so the
    // old set can fade while the new one rises.
    const u32 newTrack = 1 - m_currentTrack;
    m_controller->SetTrackAnimationSet(newTrack, set);
    // Drops the reference that GetAnimationSet added; the track holds its own.
    set->Release();
    // Events left from an earlier call would still fire, for example a one-shot's keyed disable
    // switching its track off in the middle of the new animation.
    m_controller->UnkeyAllTrackEvents(m_currentTrack);
    m_controller->UnkeyAllTrackEvents(newTrack);
    if (loop) {
        // Times are on the animation clock: at now = 10 and transition 0.5 the weights cross from
        // 10 to 10.5, where the old track stops. At triple speed that fade takes about 0.17 real
        // seconds.
        m_controller->KeyTrackEnable(m_currentTrack, FALSE, now + transition);
        m_controller->KeyTrackWeight(m_currentTrack, 0.0f, now, transition, D3DXTRANSITION_LINEAR);
        m_controller->SetTrackEnable(newTrack, TRUE);
        m_controller->KeyTrackWeight(newTrack, 1.0f, now, transition, D3DXTRANSITION_LINEAR);
    } else {
        m_controller->SetTrackEnable(m_currentTrack, FALSE);
        m_controller->SetTrackWeight(m_currentTrack, 0.0f);
        m_controller->SetTrackEnable(newTrack, TRUE);
        m_controller->SetTrackWeight(newTrack, 1.0f);
        // A one-shot has to begin at its first pose, wherever the track stood before.
        m_controller->SetTrackPosition(newTrack, 0.0);
        m_controller->KeyTrackEnable(newTrack, FALSE, now + period);
    }
    m_looping = loop;
    m_currentTrack = newTrack;
    m_animationEnd = now + period;
}

// Bullies stride slowly and 1st graders at a trot; everything else animates at triple speed.
static float AnimationSpeed(int type)
{
    if (InGroup(type, kObjectBully, kObjectBully + kColourCount - 1))
        return 1.0f;
    if (InGroup(type, kObjectFirstGrader, kObjectFirstGrader + kColourCount - 1))
        return 2.0f;
    return 3.0f;
}

void Object3D::Animate(float dt)
{
    if (!m_controller || GamePaused())
        return;
    const float step = dt * AnimationSpeed(m_type);
    m_controller->AdvanceTime(step, this);
    m_animationTime += step;
    if (!m_looping && m_animationTime >= m_animationEnd) {
        // Returning before UpdateFrameMatrices keeps the combined matrices of the previous step,
        // which is what holds the last pose on screen.
        if (m_dieAtAnimationEnd)
            return;
        // Sets m_looping again, so this return to set 0 happens once per one-shot.
        PlayAnimation(0, kReturnFade, true);
    }
    UpdateFrameMatrices(m_frameRoot, nullptr);
}

float Object3D::AnimationSeconds(int animationSet) const
{
    ID3DXAnimationSet* set = nullptr;
    if (!m_controller || animationSet < 0 || FAILED(m_controller->GetAnimationSet(UINT(animationSet), &set)) || !set)
        return 0.0f;
    const double period = set->GetPeriod();
    set->Release();
    // Divides by the speed Animate multiplies by: a 3 second set lasts 1.5 seconds for a 1st
    // grader and 1 second for a tower.
    return float(period / AnimationSpeed(m_type));
}

// Types outside these groups keep the rotation they already have. The unit test spans ids 29 to 44
// and relies on the bully and the three grader groups being consecutive.
void Object3D::UpdateWorldMatrix()
{
    if (m_type == kObjectProjectile)
        m_body.orientation.ToMatrix(&m_rotation);
    else if (InGroup(m_type, kObjectBully, kObjectThirdGrader + kColourCount - 1))
        TurnAlongHeading();
    else if (InGroup(m_type, kObjectWaypointFlag, kObjectWaypointFlag + kColourCount - 1) && !GamePaused())
        SpinFlag();
}

// The unit models face -z: turn that axis along the heading's horizontal direction.
void Object3D::TurnAlongHeading()
{
    // Takes heading.z as the cosine of the angle from +z, which needs a horizontal heading of unit
    // length. The clamp keeps a rounding excess such as 1.0000001 from making acos return NaN.
    const float d = std::clamp(m_body.heading.z, -1.0f, 1.0f);
    float angle = std::acos(d) + kPi;
    // acos cannot tell left from right, so the sign of x decides. Heading (0, 0, -1) gives 2π, no
    // visible turn; (1, 0, 0) gives 3π/2 and (-1, 0, 0) gives -3π/2.
    if (m_body.heading.x < 0.0f)
        angle = -angle;
    D3DXMatrixRotationY(&m_rotation, angle);
}

void Object3D::SpinFlag()
{
    m_spin += kFlagSpinStep;
    // One subtraction is enough because the step is far below a full turn; m_spin stays under 2π
    // and does not lose precision as it grows. A full turn takes about 3600 refreshes.
    if (m_spin >= kTwoPi)
        m_spin -= kTwoPi;
    D3DXMatrixRotationY(&m_rotation, m_spin);
}

// Siblings are walked in the loop and children by recursion, after their parent's combined matrix
// is ready. A null parent marks the top level, where the local matrix is already the combined one.
void Object3D::UpdateFrameMatrices(MeshFrame* frame, const D3DXMATRIX* parent)
{
    for (; frame; frame = static_cast<MeshFrame*>(frame->pFrameSibling)) {
        if (parent)
            D3DXMatrixMultiply(&frame->m_combined, &frame->TransformationMatrix, parent);
        else
            frame->m_combined = frame->TransformationMatrix;
        UpdateFrameMatrices(static_cast<MeshFrame*>(frame->pFrameFirstChild), &frame->m_combined);
    }
}

void Object3D::Draw(const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection, Paint paint)
{
    // DrawFrame and its helpers use the renderer and device unchecked and rely on this test.
    if (m_frameRoot && Graphics::Exists() && Graphics::Instance()->GetDevice())
        DrawFrame(m_frameRoot, world, view, projection, paint);
}

// A frame, then its sibling's tree, then its children's.
void Object3D::DrawFrame(MeshFrame* frame, const D3DXMATRIX& world, const D3DXMATRIX& view,
                         const D3DXMATRIX& projection, Paint paint)
{
    if (!frame)
        return;
    Graphics* graphics = Graphics::Instance();
    IDirect3DDevice9* device = graphics->GetDevice();
    D3DXMATRIX frameWorld, worldView, worldViewProjection;
    D3DXMatrixMultiply(&frameWorld, &frame->m_combined, &world);
    // The device transform serves the fixed pipeline, and SetObjectMatrices below passes on the
    // products with view and projection. Both must be set before this frame's mesh is drawn, as
    // the recursive calls overwrite them.
    device->SetTransform(D3DTS_WORLD, &frameWorld);
    D3DXMatrixMultiply(&worldView, &frameWorld, &view);
    D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);
    graphics->SetObjectMatrices(worldView, worldViewProjection);
    if (const MeshContainer* container = static_cast<const MeshContainer*>(frame->pMeshContainer)) {
        // GetFVF returns 0 for a vertex layout no FVF code can describe; DrawShell needs the code,
        // so such a mesh is drawn by material, untextured.
        if (paint == Paint::kShell && container->MeshData.pMesh->GetFVF())
            DrawShell(container->MeshData.pMesh);
        else
            DrawMaterials(*container, paint == Paint::kTextured);
    }
    DrawFrame(static_cast<MeshFrame*>(frame->pFrameSibling), world, view, projection, paint);
    // The children get the same world matrix, because their m_combined already includes this
    // frame's.
    DrawFrame(static_cast<MeshFrame*>(frame->pFrameFirstChild), world, view, projection, paint);
}

void Object3D::DrawMaterials(const MeshContainer& container, bool useTextures)
{
    Graphics* graphics = Graphics::Instance();
    IDirect3DDevice9* device = graphics->GetDevice();
    for (DWORD m = 0; m < container.NumMaterials; ++m) {
        device->SetMaterial(&container.m_materials[m]);
        if (useTextures) {
            const HRESULT hr = device->SetTexture(0, container.m_textures[m]);
            // A failed texture change is only traced; the subset is still drawn.
            if (FAILED(hr))
                DXUTTrace(".\\Object3D", 454, hr, L"Device->SetTexture( 0, meshContainer->textures[m] )", true);
        }
        graphics->SetObjectColour(container.m_materials[m].Diffuse);
        // Material index and mesh subset number are the same, so material m must be set before
        // subset m is drawn.
        container.MeshData.pMesh->DrawSubset(m);
    }
}

// Every face in one draw instead of one per material: the shell's colour does not depend on them.
void Object3D::DrawShell(ID3DXMesh* mesh)
{
    IDirect3DDevice9* device = Graphics::Instance()->GetDevice();
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    if (SUCCEEDED(mesh->GetVertexBuffer(&vertices)) && SUCCEEDED(mesh->GetIndexBuffer(&indices))) {
        device->SetFVF(mesh->GetFVF());
        device->SetStreamSource(0, vertices, 0, mesh->GetNumBytesPerVertex());
        device->SetIndices(indices);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh->GetNumVertices(), 0, mesh->GetNumFaces());
    }
    // Both getters add a reference. Releasing outside the success branch also covers the case
    // where only the vertex buffer was obtained.
    if (indices)
        indices->Release();
    if (vertices)
        vertices->Release();
}

// The dust rises when the lifetime runs out, not on every physics frame until a turn deletes the projectile.
void Object3D::UpdateLifetime(float dt)
{
    // With age 2.49 and dt 0.02 the age reaches 2.51 and dust spawns; at the next step this is
    // already true and none does.
    const bool expiredBefore = m_age > kProjectileLifetime;
    m_age += dt;
    if (m_age <= kProjectileLifetime)
        return;
    m_alive = false;
    if (!expiredBefore && Graphics::Exists())
        Graphics::Instance()->SpawnDust(m_body.position.x, m_body.position.y, m_body.position.z);
}

// A cell counts as inside for 0 <= column < width and 0 <= row < height, in both steps, so the cells the tree
// leaves and enters always agree with its stored cell. A move outside the grid, or with no grid, is refused.
void Object3D::PlaceOnCell(u32 column, u32 row)
{
    if (m_type != kObjectTree || !World::Exists())
        return;
    World* world = World::Instance();
    if (column >= world->GetWidth() || row >= world->GetHeight())
        return;
    World::Rows& cells = world->GetCells();
    if (m_cellX < world->GetWidth() && m_cellZ < world->GetHeight()) {
        Cell& old = cells[m_cellZ][m_cellX];
        // Uses the old coordinates, so it must run before SetCell. Clearing the old cell before
        // marking the new one also lets a tree be placed on its own cell again and stay marked
        // there.
        world->RemoveObjectFromCell(m_cellX, m_cellZ, this);
        old.mapCode = 0;
        old.blocked = 0;
        old.noBuild = 0;
    }
    SetCell(column, row);
    Cell& cell = cells[row][column];
    world->AddObjectToCell(column, row, this);
    cell.mapCode = ObjectTypeToMapCode(m_type);
    cell.blocked = 1;
    if (Terrain::Exists()) {
        const Terrain* terrain = Terrain::Instance();
        const float x = terrain->CellCenter(int(column)), z = terrain->FlippedCellCenter(int(row));
        // The height is sampled at the cell's centre, so the tree stands on the ground. Without a
        // terrain the position stays as it was.
        m_body.position = Vector3(x, terrain->GetHeight(x, z), z);
    }
    m_body.heading = Vector3(1.0f, 0.0f, 0.0f);
    D3DXMatrixTranslation(&m_translation, m_body.position.x, m_body.position.y, m_body.position.z);
    // Revives a tree that had been killed.
    m_alive = true;
}
