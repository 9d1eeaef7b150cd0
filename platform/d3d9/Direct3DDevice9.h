#pragma once
// The Direct3D 9 device over an OpenGL 2.1 compatibility context on the device window. Every Set call changes
// only the state shadow; the changed parts reach OpenGL right before the next draw.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "d3d9/D3D9Structs.h"
#include "d3d9/DeviceState.h"
#include "d3d9/Direct3DStateBlock9.h"
#include "d3d9/Direct3DSurface9.h"
#include "d3d9/Direct3DTexture9.h"
#include "d3d9/GLStateApplier.h"

class IDirect3D9;
class IDirect3DPixelShader9;   // never created: the fragment side is fixed-function

class IDirect3DDevice9 : public IUnknown
{
public:
    // Wraps a current GL context on window (layer use: IDirect3D9::CreateDevice). The device owns the context.
    IDirect3DDevice9(IDirect3D9* d3d, SDL_Window* window, SDL_GLContext context,
                     const D3DDEVICE_CREATION_PARAMETERS& creation, const D3DPRESENT_PARAMETERS& present);
    ~IDirect3DDevice9() override;

    // --- Device and presentation ---

    // Always D3D_OK: an OpenGL context is never lost.
    HRESULT TestCooperativeLevel();

    // Takes the new presentation parameters (a windowed back buffer resizes the window; size 0 means the window's
    // drawable size, written back) and puts every state back to its default, as Direct3D's reset does. Every
    // resource stays valid, default-pool ones included.
    HRESULT Reset(D3DPRESENT_PARAMETERS* present);

    // Shows the back buffer (swaps the window's buffers); fails inside BeginScene/EndScene.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion);

    // Starts a scene; D3DERR_INVALIDCALL when one is already open.
    HRESULT BeginScene();

    // Ends the open scene; D3DERR_INVALIDCALL when none is open.
    HRESULT EndScene();

    // Clears target colour, depth and/or stencil inside the viewport (and the given rectangles, when count > 0),
    // whatever the write-enable states say.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);

    // Returns the device's capabilities (those of IDirect3D9::GetDeviceCaps).
    HRESULT GetDeviceCaps(D3DCAPS9* caps);

    // Returns the Direct3D object that created the device, with a reference added.
    HRESULT GetDirect3D(IDirect3D9** d3d);

    // Returns the adapter, device type, focus window and behaviour flags given to CreateDevice.
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters);

    // Returns the desktop display mode.
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode);

    // Returns a new surface describing the back buffer (only buffer 0 of swap chain 0 exists).
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);

    // Returns a new surface describing render target 0 (the back buffer).
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);

    // Returns a new surface describing the automatic depth buffer; D3DERR_NOTFOUND without one.
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);

    // A generous constant: OpenGL does not report free video memory.
    UINT GetAvailableTextureMem();

    // Nothing to do: managed resources always live in OpenGL.
    HRESULT EvictManagedResources();

    // --- Resources ---

    // Creates a texture (A8R8G8B8, X8R8G8B8, A8, L8, A8L8, 16-bit formats, DXT1/3/5) with levels mip levels
    // (0: the full chain). D3DERR_INVALIDCALL for a zero size or too many levels, D3DERR_NOTAVAILABLE for a format
    // the device lacks, E_OUTOFMEMORY when memory runs out.
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle);

    // Creates a vertex buffer of length bytes; D3DERR_INVALIDCALL for length 0, E_OUTOFMEMORY when memory runs out.
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle);

    // Creates an index buffer of INDEX16 or INDEX32 indices; D3DERR_INVALIDCALL otherwise or for length 0.
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle);

    // Creates a declaration from elements ending with D3DDECL_END(); D3DERR_INVALIDCALL when it is malformed.
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration);

    // Creates a vertex shader from function, which is the NUL-terminated GLSL 1.20 source that the D3DX compile
    // produces (see Direct3DVertexShader9.h); D3DERR_INVALIDCALL when it does not compile or link.
    HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader);

    // Creates a block that saves the whole state (only D3DSBT_ALL is offered; other types fail with
    // D3DERR_INVALIDCALL).
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block);

    // --- State ---

    // Sets or reads a render state; D3DERR_INVALIDCALL for a state number outside Direct3D's range.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);

    // Sets or reads a texture-stage state of stages 0 to 7.
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);

    // Sets or reads a sampler state of samplers 0 to 15.
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value);

    // Binds a texture (or null) to a stage, holding a reference; GetTexture adds one for the caller.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture);

    // Sets, reads or multiplies (matrix × current) the world, view, projection or a texture transform.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX* matrix);
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX* matrix);

    // Sets or reads the viewport; a viewport outside the back buffer or with MinZ > MaxZ is refused.
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport);

    // Sets or reads the scissor rectangle that D3DRS_SCISSORTESTENABLE uses.
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT GetScissorRect(RECT* rect);

    // Sets or reads the material of fixed-function lighting.
    HRESULT SetMaterial(const D3DMATERIAL9* material);
    HRESULT GetMaterial(D3DMATERIAL9* material);

    // Sets or reads a light; a light that was never set reads as D3DERR_INVALIDCALL. Enabling an unset light
    // gives it Direct3D's default (white directional along +z).
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light);
    HRESULT GetLight(DWORD index, D3DLIGHT9* light);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT GetLightEnable(DWORD index, BOOL* enable);

    // Binds a vertex buffer (or null) to a stream with its offset and stride.
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride);

    // Binds the index buffer (or null).
    HRESULT SetIndices(IDirect3DIndexBuffer9* indices);
    HRESULT GetIndices(IDirect3DIndexBuffer9** indices);

    // Sets the vertex layout from an FVF code; the matching declaration becomes current. D3DERR_INVALIDCALL for a
    // code without a position.
    HRESULT SetFVF(DWORD fvf);
    HRESULT GetFVF(DWORD* fvf);

    // Sets the vertex layout from a declaration (or null); GetVertexDeclaration adds a reference for the caller.
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration);

    // Binds a vertex shader, or null for the fixed-function pipeline.
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader);

    // Accepts only null: the fragment side is always the fixed-function texture stages.
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader);
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader);

    // --- Drawing ---

    // Draws count primitives from stream 0 starting at vertex start; D3DERR_INVALIDCALL without a layout or
    // buffer, or when the vertices run past the buffer's end.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count);

    // Draws count indexed primitives; indices are offset by baseVertex; the index range and the vertex range
    // [minIndex, minIndex + vertexCount) must lie inside the bound buffers.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                 UINT startIndex, UINT count);

    // Draws count primitives from caller memory; afterwards stream 0 is unbound, as in Direct3D.
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride);

    // Draws count indexed primitives from caller memory; afterwards stream 0 and the indices are unbound.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minIndex, UINT vertexCount, UINT count,
                                   const void* indices, D3DFORMAT indexFormat, const void* vertices, UINT stride);

    // --- Layer extensions ---

    // The uniform values shared by every vertex shader built from glslSource (for the D3DX constant table; see
    // ShaderUniforms.h). The store lives as long as the device.
    ShaderUniforms* GetShaderUniforms(const char* glslSource);

    // Test hook: reads the back buffer as it stands (call before Present) into pixels as 0xAARRGGBB, row 0 at
    // the top; width and height receive its size.
    HRESULT ReadBackBuffer(std::vector<D3DCOLOR>& pixels, UINT* width, UINT* height);

    // The draws that reached OpenGL since the device was made (for the benchmarks' draws per unit).
    UINT64 DrawCalls() const { return m_drawCalls; }

    // The state shadow, for state blocks.
    const DeviceState& State() const { return m_state; }

    // Replaces the whole state shadow (a state block's Apply).
    void RestoreState(const DeviceState& state);

    // Returns the presentation parameters in force.
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_present; }

private:
    // Where one stream's vertices come from for a draw.
    struct VertexSource {
        const BYTE* base = nullptr;   // client memory, or the byte offset into glBuffer
        GLuint glBuffer = 0;
        UINT stride = 0;
        bool bound = false;
        bool operator==(const VertexSource&) const = default;
    };

    // What the OpenGL vertex arrays were last pointed at: a draw that would point them the same way leaves them.
    // The declaration is held, so that no other can take its address while it is remembered.
    struct ArrayBinding {
        ComRef<IDirect3DVertexDeclaration9> declaration;
        VertexSource sources[kStreamCount];
        DWORD texCoordSets[kTextureStageCount] = {};   // the vertex set each texture unit reads
        unsigned bufferDeletions = 0;
        bool SameAs(const ArrayBinding& other) const;
    };

    // A draw's primitives: glDrawArrays from first, or glDrawRangeElements of indices (an offset into
    // indexBuffer, or client memory when indexBuffer is 0) whose values lie in range.
    struct Primitives {
        GLenum mode;
        UINT vertexCount;
        UINT first;
        const void* indices;
        GLenum indexType;
        GLuint indexBuffer;
        IDirect3DIndexBuffer9::IndexRange range;
    };

    HRESULT BoundStreams(INT firstVertex, UINT vertexEnd, VertexSource* sources) const;
    HRESULT Draw(const Primitives& primitives, const VertexSource* sources);
    DrawShape ShapeOf(const std::vector<D3DVERTEXELEMENT9>& elements, GLenum mode) const;
    void BindVertexArrays(const std::vector<D3DVERTEXELEMENT9>& elements, const VertexSource* sources,
                          bool usesShader);
    ArrayBinding BindingOf(const VertexSource* sources, bool usesShader) const;
    D3DMATRIX* TransformSlot(D3DTRANSFORMSTATETYPE type);
    static unsigned TransformGroup(D3DTRANSFORMSTATETYPE type);
    void ApplyPresentParameters(D3DPRESENT_PARAMETERS* present);
    D3DSURFACE_DESC BackBufferDesc() const;

    IDirect3D9* m_d3d;
    SDL_Window* m_window;
    SDL_GLContext m_context;
    D3DDEVICE_CREATION_PARAMETERS m_creation;
    D3DPRESENT_PARAMETERS m_present;
    DeviceState m_state;
    std::unique_ptr<GLStateApplier> m_applier;
    std::map<DWORD, ComRef<IDirect3DVertexDeclaration9>> m_fvfDeclarations;
    std::map<std::string, std::unique_ptr<ShaderUniforms>, std::less<>> m_shaderUniforms;   // by GLSL source
    bool m_inScene = false;
    ArrayBinding m_arrays;   // no declaration: nothing bound yet
    UINT64 m_drawCalls = 0;
};
