#pragma once
// The D3DX shape makers the renderer builds its test meshes with.

#include "d3dx9/D3DXMesh.h"

// A box of width (x) × height (y) × depth (z) centred on the origin: 24 position+normal vertices (flat faces),
// 12 faces, 16-bit indices; adjacency (3 DWORDs per face) when the pointer is not null.
HRESULT D3DXCreateBox(IDirect3DDevice9* device, float width, float height, float depth, LPD3DXMESH* mesh,
                      LPD3DXBUFFER* adjacency);

// A closed, smooth-shaded teapot-like body of revolution about the y axis in the box's layout.
HRESULT D3DXCreateTeapot(IDirect3DDevice9* device, LPD3DXMESH* mesh, LPD3DXBUFFER* adjacency);
