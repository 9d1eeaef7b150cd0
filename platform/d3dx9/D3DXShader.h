#pragma once
// Vertex-shader "compilation": the game's shader files hold GLSL 1.20 vertex shaders. Compiling checks one
// against the current OpenGL context and hands back its GLSL text (entry point renamed to main) for
// IDirect3DDevice9::CreateVertexShader, with a constant table of the shader's active uniforms. The profile and
// the flags are accepted and ignored.

#include <string>
#include <vector>

#include "d3d9/ShaderUniforms.h"
#include "d3d9/d3d9.h"
#include "d3dx9/D3DXBuffer.h"
#include "d3dx9/D3DXMath.h"

#define D3DXSHADER_DEBUG 0x00000001u
#define D3DXSHADER_SKIPVALIDATION 0x00000002u
#define D3DXSHADER_SKIPOPTIMIZATION 0x00000004u
#define D3DXSHADER_PACKMATRIX_ROWMAJOR 0x00000008u
#define D3DXSHADER_PACKMATRIX_COLUMNMAJOR 0x00000010u

typedef const char* D3DXHANDLE;

// A preprocessor definition; a list of them ends with a null name.
typedef struct _D3DXMACRO {
    LPCSTR Name;
    LPCSTR Definition;
} D3DXMACRO;

typedef enum _D3DXINCLUDE_TYPE {
    D3DXINC_LOCAL = 0,
    D3DXINC_SYSTEM = 1,
} D3DXINCLUDE_TYPE;

// Include handlers are accepted for the call's shape; GLSL 1.20 has no #include, so none is ever called.
class ID3DXInclude
{
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR name, LPCVOID parent, LPCVOID* data, UINT* bytes) = 0;
    virtual HRESULT Close(LPCVOID data) = 0;

protected:
    ~ID3DXInclude() = default;
};
typedef ID3DXInclude* LPD3DXINCLUDE;

// The uniforms of one compiled shader by name. Values set here are kept for the shader's GLSL text on the
// device (see d3d9/ShaderUniforms.h) and reach the program whenever it is bound for a draw.
class ID3DXConstantTable : public IUnknown
{
public:
    struct Constant {
        std::string name;
        unsigned components;          // floats per element: 1 to 4, 9 or 16
        unsigned elements;            // 1, or the array's length
        std::vector<float> defaults;  // the GLSL initialisers (zeros where there are none)
    };

    // A table for the shader whose GLSL text is source (layer use: the compile).
    ID3DXConstantTable(std::string source, std::vector<Constant> constants)
        : m_source(std::move(source)), m_constants(std::move(constants)) {}

    // The handle of the top-level uniform called name; null when the shader has none (or parent is given:
    // GLSL 1.20 uniforms have no members we address).
    D3DXHANDLE GetConstantByName(D3DXHANDLE parent, LPCSTR name);

    // Sets every uniform to its initialiser.
    HRESULT SetDefaults(IDirect3DDevice9* device);

    // Set a uniform (by handle or by name): one float, count floats in GLSL order, a vector (as many of its
    // components as the uniform has), or a matrix (its 16 floats as they are: the shader computes M * v).
    // D3DERR_INVALIDCALL for an unknown handle or null arguments.
    HRESULT SetFloat(IDirect3DDevice9* device, D3DXHANDLE constant, float value);
    HRESULT SetFloatArray(IDirect3DDevice9* device, D3DXHANDLE constant, const float* values, UINT count);
    HRESULT SetVector(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXVECTOR4* vector);
    HRESULT SetMatrix(IDirect3DDevice9* device, D3DXHANDLE constant, const D3DXMATRIX* matrix);

private:
    const Constant* Find(D3DXHANDLE handle) const;
    ShaderUniforms::Value* SlotOf(IDirect3DDevice9* device, const Constant& constant);
    HRESULT Store(IDirect3DDevice9* device, D3DXHANDLE handle, const float* values, unsigned count,
                  unsigned perElement);

    std::string m_source;
    std::vector<Constant> m_constants;
    std::vector<float> m_kept;   // Store's floats of the value being set
    // Renderers set values for every frame they draw: the device's store for our text and each constant's slot
    // in it are looked up once, for the device of this serial.
    UINT64 m_storeDevice = 0;
    ShaderUniforms* m_store = nullptr;
    std::vector<ShaderUniforms::Value*> m_slots;   // by constant, null until first set
};
typedef ID3DXConstantTable* LPD3DXCONSTANTTABLE;

// Reads the GLSL vertex shader in path (backslashes allowed), adds the macros after its #version line, renames
// the entry point function to main and compiles it on the current OpenGL context. On success *shader holds the
// NUL-terminated text for CreateVertexShader and *constantTable (when asked for) its uniforms; on failure
// *errors (when asked for) holds the reason. D3DERR_NOTFOUND for an unreadable file, E_FAIL when the text
// lacks the entry point or does not compile, D3DERR_INVALIDCALL without a context or a shader out-pointer.
HRESULT D3DXCompileShaderFromFileW(LPCWSTR path, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPCSTR function,
                                   LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                                   LPD3DXCONSTANTTABLE* constantTable);
HRESULT D3DXCompileShaderFromFileA(LPCSTR path, const D3DXMACRO* defines, LPD3DXINCLUDE include, LPCSTR function,
                                   LPCSTR profile, DWORD flags, LPD3DXBUFFER* shader, LPD3DXBUFFER* errors,
                                   LPD3DXCONSTANTTABLE* constantTable);
#define D3DXCompileShaderFromFile D3DXCompileShaderFromFileW
