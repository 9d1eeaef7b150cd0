#pragma once
// A saved copy of a device's whole state (D3DSBT_ALL), to be put back later.

#include "d3d9/DeviceState.h"

class IDirect3DDevice9;

class IDirect3DStateBlock9 : public IUnknown
{
public:
    // Creates a block holding the device's current state (layer use: the device's CreateStateBlock). The block
    // must be released before its device.
    explicit IDirect3DStateBlock9(IDirect3DDevice9* device);

    // Replaces the saved state with the device's current state.
    HRESULT Capture();

    // Makes the saved state the device's current state.
    HRESULT Apply();

private:
    IDirect3DDevice9* m_device;
    DeviceState m_saved;
};
