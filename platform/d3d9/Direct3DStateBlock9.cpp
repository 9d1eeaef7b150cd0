/*
 * Copies the device's state at construction and on Capture; Apply hands that copy to RestoreState
 * and keeps it.
 */
#include "d3d9/Direct3DStateBlock9.h"

#include "d3d9/Direct3DDevice9.h"

IDirect3DStateBlock9::IDirect3DStateBlock9(IDirect3DDevice9* device) : m_device(device), m_saved(device->State())
{
}

HRESULT IDirect3DStateBlock9::Capture()
{
    m_saved = m_device->State();
    return D3D_OK;
}

HRESULT IDirect3DStateBlock9::Apply()
{
    m_device->RestoreState(m_saved);
    return D3D_OK;
}
