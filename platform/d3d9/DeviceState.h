#pragma once
// The whole Direct3D 9 state of a device, as plain values with Direct3D's defaults. The device keeps one,
// applies it to OpenGL before each draw, copies it into state blocks, and resets it on Reset.

#include <map>

#include "d3d9/D3D9Structs.h"
#include "d3d9/Direct3DBaseTexture9.h"
#include "d3d9/Direct3DIndexBuffer9.h"
#include "d3d9/Direct3DVertexBuffer9.h"
#include "d3d9/Direct3DVertexDeclaration9.h"
#include "d3d9/Direct3DVertexShader9.h"

const DWORD kRenderStateCount = 256;
const DWORD kTextureStageCount = 8;
const DWORD kTextureStageStateCount = 33;
const DWORD kSamplerCount = 16;
const DWORD kSamplerStateCount = 14;
const DWORD kStreamCount = 4;

struct LightSlot {
    D3DLIGHT9 light;
    bool enabled;
};

struct StreamSource {
    ComRef<IDirect3DVertexBuffer9> buffer;
    UINT offset = 0;
    UINT stride = 0;
};

struct DeviceState {
    DWORD renderStates[kRenderStateCount];
    DWORD stageStates[kTextureStageCount][kTextureStageStateCount];
    DWORD samplerStates[kSamplerCount][kSamplerStateCount];
    D3DMATRIX world;
    D3DMATRIX view;
    D3DMATRIX projection;
    D3DMATRIX textureTransforms[kTextureStageCount];
    D3DVIEWPORT9 viewport;
    RECT scissorRect;
    D3DMATERIAL9 material;
    std::map<DWORD, LightSlot> lights;   // by light index
    ComRef<IDirect3DBaseTexture9> textures[kSamplerCount];
    StreamSource streams[kStreamCount];
    ComRef<IDirect3DIndexBuffer9> indices;
    ComRef<IDirect3DVertexDeclaration9> declaration;
    DWORD fvf;
    ComRef<IDirect3DVertexShader9> vertexShader;
};

// Puts every state to Direct3D's value after device creation or Reset for a back buffer of width x height;
// depthBuffer tells whether the device has an automatic depth buffer (the ZENABLE default). Drops every binding.
void ResetDeviceState(DeviceState& state, UINT width, UINT height, bool depthBuffer);

// Returns the identity matrix.
D3DMATRIX IdentityMatrix();

// Returns a float render-state value as Direct3D stores it: the float's bits in a DWORD.
DWORD FloatBits(float value);

// Returns the float whose bits a render-state value holds.
float BitsFloat(DWORD bits);
