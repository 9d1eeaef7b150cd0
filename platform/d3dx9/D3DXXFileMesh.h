#pragma once
// Turns a mesh as the .x file has it into an ID3DXMesh: polygons into triangle fans, and positions split into
// one vertex per distinct normal they carry (the file indexes normals apart from positions).

#include "d3dx9/D3DXMesh.h"
#include "d3dx9/D3DXXFileReader.h"

// Builds source into *mesh on device (may be null). Vertex i is position i with the normal of its first use;
// each further normal of a position appends a vertex. Face attributes are the material indices (0 without).
HRESULT CreateMeshFromXFile(const XFileMesh& source, DWORD options, IDirect3DDevice9* device, LPD3DXMESH* mesh);
