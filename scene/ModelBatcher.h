#pragma once
// Draws toon-shaded objects and their outline shells a whole model at a time (see ModelBatch): the toon and
// outline shaders built with matrix and colour arrays, each object's frame matrices put into the arrays, one
// draw for all its frames and materials. The arrays' values are the ones the frame-by-frame draws would set,
// computed the same way, so the picture is the same.

#include <memory>
#include <unordered_map>
#include <vector>

#include "d3dx9/D3DXShader.h"
#include "scene/ModelBatch.h"

class Mesh3D;
class Object3D;

class ModelBatcher
{
public:
    ModelBatcher() = default;
    ~ModelBatcher();
    ModelBatcher(const ModelBatcher&) = delete;
    ModelBatcher& operator=(const ModelBatcher&) = delete;

    // The defines that build a shader file's array form.
    static const D3DXMACRO* ShaderDefines();

    // Takes the shaders built with ShaderDefines and their tables (either may be null: its pass is not batched).
    void SetShaders(IDirect3DDevice9* device, IDirect3DVertexShader9* toon, ID3DXConstantTable* toonTable,
                    IDirect3DVertexShader9* outline, ID3DXConstantTable* outlineTable);

    // The toon shader's light vector.
    void SetLight(const D3DXVECTOR4& light);

    // Draws the object toon-shaded, or its shell, with the given world matrix; false, drawing nothing, when its
    // model has no batch or the pass's shader is missing.
    bool DrawShaded(Object3D* object, const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection);
    bool DrawShell(Object3D* object, const D3DXMATRIX& world, const D3DXMATRIX& view, const D3DXMATRIX& projection);

private:
    // One shader with the handles of its arrays.
    struct PaletteShader {
        IDirect3DVertexShader9* shader = nullptr;
        ID3DXConstantTable* table = nullptr;
        D3DXHANDLE worldViews = nullptr;
        D3DXHANDLE worldViewProjections = nullptr;
        D3DXHANDLE colours = nullptr;
        D3DXHANDLE light = nullptr;
    };

    static PaletteShader Adopt(IDirect3DVertexShader9* shader, ID3DXConstantTable* table);
    static void Release(PaletteShader& shader);
    const ModelBatch* BatchOf(Object3D* object);
    bool Draw(const PaletteShader& shader, Object3D* object, const D3DXMATRIX& world, const D3DXMATRIX& view,
              const D3DXMATRIX& projection, bool shell);

    IDirect3DDevice9* m_device = nullptr;
    PaletteShader m_toon;
    PaletteShader m_outline;
    std::unordered_map<const Mesh3D*, std::unique_ptr<ModelBatch>> m_batches;   // null: the model has none
    std::vector<MeshFrame*> m_frames;    // the object's frames being drawn
    std::vector<float> m_worldViews;     // their matrices, 16 floats each
    std::vector<float> m_worldViewProjections;
};
