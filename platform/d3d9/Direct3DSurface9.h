#pragma once
// A surface the device owns (back buffer, depth buffer): only its description is offered.

#include "d3d9/D3D9Structs.h"
#include "d3d9/Direct3DResource9.h"

class IDirect3DSurface9 : public IDirect3DResource9
{
public:
    // Wraps a description (layer use: the device's GetBackBuffer and friends).
    explicit IDirect3DSurface9(const D3DSURFACE_DESC& desc) : IDirect3DResource9(desc.Pool), m_desc(desc) {}

    // Fills in the surface's format, size and usage.
    HRESULT GetDesc(D3DSURFACE_DESC* desc) const
    {
        if (!desc)
            return D3DERR_INVALIDCALL;
        *desc = m_desc;
        return D3D_OK;
    }

    // Returns D3DRTYPE_SURFACE.
    D3DRESOURCETYPE GetType() const override { return D3DRTYPE_SURFACE; }

private:
    D3DSURFACE_DESC m_desc;
};
