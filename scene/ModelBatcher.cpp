/*
 * Draws an object's whole model with one call, for the toon pass or the outline shell pass, by
 * filling shader arrays with a matrix per frame and, for the toon pass, a colour per material.
 * SetShaders has to come first: it supplies the device, takes over the shaders and empties the
 * cache of batches. Draw then finds or builds the model's batch and combines it with matrices from
 * the object's own frames.
 */
#include "scene/ModelBatcher.h"

#include <algorithm>
#include <string>

#include "scene/Mesh3D.h"
#include "scene/Object3D.h"

namespace {

constexpr unsigned kMatrixFloats = 16;
constexpr unsigned kColourFloats = 4;

// kDefines keeps pointers into these two strings, so they must be defined before it and stay
// unchanged. They carry the same limits that ModelBatch enforces when it builds.
const std::string kFrameSlots = std::to_string(ModelBatch::kMaxFrames);
const std::string kColourSlots = std::to_string(ModelBatch::kMaxColours);
const D3DXMACRO kDefines[] = { { "PALETTE_FRAMES", kFrameSlots.c_str() },
                               { "PALETTE_COLOURS", kColourSlots.c_str() },
                               { nullptr, nullptr } };

void AppendMatrix(const D3DXMATRIX& matrix, std::vector<float>& to)
{
    to.insert(to.end(), &matrix._11, &matrix._11 + kMatrixFloats);
}

}

const D3DXMACRO* ModelBatcher::ShaderDefines()
{
    return kDefines;
}

// Takes over the caller's references without adding any; Release gives them back. A name the table
// lacks yields a null handle, which is tested before use.
ModelBatcher::PaletteShader ModelBatcher::Adopt(IDirect3DVertexShader9* shader, ID3DXConstantTable* table)
{
    PaletteShader adopted;
    adopted.shader = shader;
    adopted.table = table;
    if (table) {
        adopted.worldViews = table->GetConstantByName(nullptr, "WorldViewMatrices");
        adopted.worldViewProjections = table->GetConstantByName(nullptr, "WorldViewProjMatrices");
        adopted.colours = table->GetConstantByName(nullptr, "Colors");
        adopted.light = table->GetConstantByName(nullptr, "LightDirection");
    }
    return adopted;
}

void ModelBatcher::Release(PaletteShader& shader)
{
    if (shader.shader)
        shader.shader->Release();
    if (shader.table)
        shader.table->Release();
    shader = PaletteShader();
}

ModelBatcher::~ModelBatcher()
{
    Release(m_toon);
    Release(m_outline);
}

void ModelBatcher::SetShaders(IDirect3DDevice9* device, IDirect3DVertexShader9* toon, ID3DXConstantTable* toonTable,
                              IDirect3DVertexShader9* outline, ID3DXConstantTable* outlineTable)
{
    Release(m_toon);
    Release(m_outline);
    // Batches own buffers made on the earlier device, so they are dropped before the new one is
    // stored.
    m_batches.clear();
    m_device = device;
    m_toon = Adopt(toon, toonTable);
    m_outline = Adopt(outline, outlineTable);
    if (m_toon.table)
        m_toon.table->SetDefaults(device);
}

void ModelBatcher::SetLight(const D3DXVECTOR4& light)
{
    // The value lands in the device's constant registers, so later writes to the same registers
    // replace it.
    if (m_toon.table && m_toon.light)
        m_toon.table->SetVector(m_device, m_toon.light, &light);
}

bool ModelBatcher::DrawShaded(Object3D* object, const D3DXMATRIX& world, const D3DXMATRIX& view,
                              const D3DXMATRIX& projection)
{
    return Draw(m_toon, object, world, view, projection, false);
}

bool ModelBatcher::DrawShell(Object3D* object, const D3DXMATRIX& world, const D3DXMATRIX& view,
                             const D3DXMATRIX& projection)
{
    return Draw(m_outline, object, world, view, projection, true);
}

const ModelBatch* ModelBatcher::BatchOf(Object3D* object)
{
    const Mesh3D* model = object->GetModel();
    if (!model)
        return nullptr;
    // A null result is cached as well, so a model that cannot be batched is not tried again on
    // every draw. Entries are keyed by the model's address and stay until SetShaders clears them.
    auto found = m_batches.find(model);
    if (found == m_batches.end())
        found = m_batches.emplace(model, ModelBatch::Build(m_device, model->m_firstFrame)).first;
    return found->second.get();
}

// The matrices as Object3D::DrawFrame makes them: frame, then world, view and projection, multiplied in turn.
bool ModelBatcher::Draw(const PaletteShader& shader, Object3D* object, const D3DXMATRIX& world,
                        const D3DXMATRIX& view, const D3DXMATRIX& projection, bool shell)
{
    if (!shader.shader || !shader.worldViewProjections || (!shell && (!shader.worldViews || !shader.colours)))
        return false;
    const ModelBatch* batch = BatchOf(object);
    ModelBatch::MeshFrames(object->GetFrameRoot(), m_frames);
    // Matrices are matched to vertices by slot alone, so the object's copy must have as many mesh
    // frames as the model had when its batch was built.
    if (!batch || m_frames.size() != batch->FrameCount())
        return false;
    m_worldViews.clear();
    m_worldViewProjections.clear();
    for (const MeshFrame* frame : m_frames) {
        D3DXMATRIX frameWorld, worldView, worldViewProjection;
        D3DXMatrixMultiply(&frameWorld, &frame->m_combined, &world);
        D3DXMatrixMultiply(&worldView, &frameWorld, &view);
        D3DXMatrixMultiply(&worldViewProjection, &worldView, &projection);
        AppendMatrix(worldView, m_worldViews);
        AppendMatrix(worldViewProjection, m_worldViewProjections);
    }
    m_device->SetVertexShader(shader.shader);
    // The count is in floats, not matrices: 3 frames pass 48.
    shader.table->SetFloatArray(m_device, shader.worldViewProjections, m_worldViewProjections.data(),
                                UINT(m_worldViewProjections.size()));
    if (shell)
        return SUCCEEDED(batch->DrawShells(m_device));
    shader.table->SetFloatArray(m_device, shader.worldViews, m_worldViews.data(), UINT(m_worldViews.size()));
    const std::vector<D3DXVECTOR4>& colours = batch->Colours();
    shader.table->SetFloatArray(m_device, shader.colours, &colours[0].x, UINT(colours.size() * kColourFloats));
    return SUCCEEDED(batch->DrawShaded(m_device));
}
