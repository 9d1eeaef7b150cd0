/*
 * Collects textured quads between Begin and End and draws them as pre-transformed triangles. Draw
 * does the matrix work on the CPU and stores finished screen vertices, so nothing reaches the
 * device until Flush. Flush sets the drawing state, takes the quads in DrawingOrder and sends each
 * run of neighbours with the same texture to DrawRun as one call. End flushes, closes the batch
 * and puts back the state that Begin saved. The flags given to Begin steer these steps until the
 * batch ends.
 */
#include "d3dx9/D3DXSprite.h"

namespace {

// Describes the Vertex struct to the device: position with rhw, colour, one texture coordinate
// pair, in that order. Change both together.
const DWORD kSpriteFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Direct3D samples pixel centres at integer coordinates: a quad moved by half a pixel maps texels 1:1 onto
// pixels when it stands at an integer position.
const float kPixelCentre = 0.5f;

}

ID3DXSprite::ID3DXSprite(IDirect3DDevice9* device) : m_device(device)
{
    m_device->AddRef();
    D3DXMatrixIdentity(&m_transform);
}

ID3DXSprite::~ID3DXSprite()
{
    // Emptied by hand because members are destroyed after this body, which would be after the
    // device reference is released.
    m_quads.clear();
    m_saved = DeviceState();
    m_device->Release();
}

HRESULT ID3DXSprite::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

HRESULT ID3DXSprite::SetTransform(const D3DXMATRIX* transform)
{
    if (!transform)
        return D3DERR_INVALIDCALL;
    // Affects later Draw calls; quads already queued hold transformed corners and stay where they
    // are.
    m_transform = *transform;
    return D3D_OK;
}

HRESULT ID3DXSprite::GetTransform(D3DXMATRIX* transform)
{
    if (!transform)
        return D3DERR_INVALIDCALL;
    *transform = m_transform;
    return D3D_OK;
}

HRESULT ID3DXSprite::Begin(DWORD flags)
{
    if (m_inBatch)
        return D3DERR_INVALIDCALL;
    m_flags = flags;
    m_inBatch = true;
    if (!(flags & D3DXSPRITE_DONOTSAVESTATE))
        m_saved = m_device->State();
    return D3D_OK;
}

HRESULT ID3DXSprite::Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                          const D3DXVECTOR3* position, D3DCOLOR color)
{
    D3DSURFACE_DESC desc;
    if (!m_inBatch || !texture || FAILED(texture->GetLevelDesc(0, &desc)))
        return D3DERR_INVALIDCALL;
    RECT source = sourceRect ? *sourceRect : RECT{ 0, 0, LONG(desc.Width), LONG(desc.Height) };
    D3DXVECTOR3 origin = position ? *position : D3DXVECTOR3();
    if (center)
        origin -= *center;

    Quad quad;
    quad.texture = ComRef<IDirect3DTexture9>(texture);
    const LONG cornerX[4] = { source.left, source.right, source.right, source.left };
    const LONG cornerY[4] = { source.top, source.top, source.bottom, source.bottom };
    for (int i = 0; i < 4; ++i) {
        // The position is part of what the matrix transforms, so a scaling matrix moves the quad
        // as well as resizing it.
        D3DXVECTOR3 local(origin.x + float(cornerX[i] - source.left), origin.y + float(cornerY[i] - source.top),
                          origin.z);
        D3DXVECTOR3 screen;
        D3DXVec3TransformCoord(&screen, &local, &m_transform);
        // Texture coordinates are fractions of level 0. With an identity matrix, position (100,
        // 50) and source (64, 0, 128, 32) on a 256 x 128 texture, x runs from 99.5 to 163.5, y
        // from 49.5 to 81.5, u from 0.25 to 0.5 and v from 0 to 0.25.
        quad.corners[i] = { screen.x - kPixelCentre, screen.y - kPixelCentre, screen.z, 1.0f, color,
                            float(cornerX[i]) / float(desc.Width), float(cornerY[i]) / float(desc.Height) };
    }
    m_quads.push_back(quad);
    return D3D_OK;
}

void ID3DXSprite::SetDrawState()
{
    IDirect3DDevice9* d = m_device;
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    d->SetFVF(kSpriteFVF);
    // A mirroring matrix reverses the winding, and culling would then drop the quad.
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    // Clamping keeps linear filtering at a texture's edge from blending in the opposite edge.
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    if (m_flags & D3DXSPRITE_ALPHABLEND) {
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    }
}

// Submission order, or with SORT_TEXTURE the quads of each texture together, textures in order of first use.
std::vector<const ID3DXSprite::Quad*> ID3DXSprite::DrawingOrder() const
{
    std::vector<const Quad*> order;
    order.reserve(m_quads.size());
    if (!(m_flags & D3DXSPRITE_SORT_TEXTURE)) {
        for (const Quad& quad : m_quads)
            order.push_back(&quad);
        return order;
    }
    // Marks quads already placed, so a texture's later quads are not listed twice: A B A C B
    // becomes A A B B C, with the submission order kept within each texture.
    std::vector<bool> taken(m_quads.size(), false);
    for (size_t first = 0; first < m_quads.size(); ++first) {
        if (taken[first])
            continue;
        for (size_t i = first; i < m_quads.size(); ++i)
            if (!taken[i] && m_quads[i].texture.Get() == m_quads[first].texture.Get()) {
                taken[i] = true;
                order.push_back(&m_quads[i]);
            }
    }
    return order;
}

// Needs a run that is not empty and has one texture throughout, since the first quad's texture is
// set for the whole call.
void ID3DXSprite::DrawRun(const std::vector<const Quad*>& run)
{
    std::vector<Vertex> triangles;
    triangles.reserve(run.size() * 6);
    for (const Quad* quad : run) {
        const Vertex* c = quad->corners;
        triangles.insert(triangles.end(), { c[0], c[1], c[2], c[0], c[2], c[3] });
    }
    m_device->SetTexture(0, run.front()->texture.Get());
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(run.size() * 2), triangles.data(), sizeof(Vertex));
}

HRESULT ID3DXSprite::Flush()
{
    if (!m_inBatch)
        return D3DERR_INVALIDCALL;
    // Returning here leaves the device state untouched and guarantees that the last DrawRun below
    // has a quad.
    if (m_quads.empty())
        return D3D_OK;
    if (!(m_flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE))
        SetDrawState();
    std::vector<const Quad*> run;
    for (const Quad* quad : DrawingOrder()) {
        if (!run.empty() && run.front()->texture.Get() != quad->texture.Get()) {
            DrawRun(run);
            run.clear();
        }
        run.push_back(quad);
    }
    DrawRun(run);
    // Must wait until the runs are drawn, as they hold pointers into m_quads.
    m_quads.clear();
    return D3D_OK;
}

HRESULT ID3DXSprite::End()
{
    if (!m_inBatch)
        return D3DERR_INVALIDCALL;
    // Comes before m_inBatch is cleared, because Flush refuses to work outside a batch.
    Flush();
    m_inBatch = false;
    if (!(m_flags & D3DXSPRITE_DONOTSAVESTATE)) {
        m_device->RestoreState(m_saved);
        m_saved = DeviceState();
    }
    return D3D_OK;
}

HRESULT ID3DXSprite::OnLostDevice()
{
    m_quads.clear();
    // Lets Begin start afresh after the loss. An End for the dropped batch then returns
    // D3DERR_INVALIDCALL and restores nothing.
    m_inBatch = false;
    m_saved = DeviceState();
    return D3D_OK;
}

HRESULT ID3DXSprite::OnResetDevice()
{
    return D3D_OK;
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite)
{
    if (!device || !sprite)
        return D3DERR_INVALIDCALL;
    *sprite = new ID3DXSprite(device);
    return D3D_OK;
}
