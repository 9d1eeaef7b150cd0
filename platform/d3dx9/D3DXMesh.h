#pragma once
// ID3DXMesh: an indexed triangle list with one attribute (subset number) per face. The mesh keeps its vertices,
// indices and attributes in memory; on a device it also makes a vertex and an index buffer, brought up to date
// before each draw. A mesh made without a device (null) keeps only the memory copy: it reads, writes, clones
// and computes adjacency, but does not draw and has no device buffers.

#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXBuffer.h"
#include "d3dx9/D3DXErrors.h"
#include "d3dx9/D3DXMath.h"

// Creation options.
#define D3DXMESH_32BIT 0x001u
#define D3DXMESH_VB_SYSTEMMEM 0x010u
#define D3DXMESH_VB_MANAGED 0x020u
#define D3DXMESH_VB_WRITEONLY 0x040u
#define D3DXMESH_VB_DYNAMIC 0x080u
#define D3DXMESH_IB_SYSTEMMEM 0x100u
#define D3DXMESH_IB_MANAGED 0x200u
#define D3DXMESH_IB_WRITEONLY 0x400u
#define D3DXMESH_IB_DYNAMIC 0x800u
#define D3DXMESH_SYSTEMMEM (D3DXMESH_VB_SYSTEMMEM | D3DXMESH_IB_SYSTEMMEM)
#define D3DXMESH_MANAGED (D3DXMESH_VB_MANAGED | D3DXMESH_IB_MANAGED)
#define D3DXMESH_WRITEONLY (D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY)
#define D3DXMESH_DYNAMIC (D3DXMESH_VB_DYNAMIC | D3DXMESH_IB_DYNAMIC)

// The room a declaration needs: every element and the end marker.
#define MAX_FVF_DECL_SIZE (MAXD3DDECLLENGTH + 1)

// The adjacency value of an edge that no other face shares.
#define D3DX_NO_NEIGHBOUR 0xFFFFFFFFu

class ID3DXMesh : public IUnknown
{
public:
    // Makes a zeroed mesh (layer use: D3DXCreateMesh and the loader). elements end before D3DDECL_END; fvf is the
    // code they came from, or 0. device may be null (see above). Throws std::bad_alloc.
    ID3DXMesh(DWORD numFaces, DWORD numVertices, DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements,
              DWORD fvf, IDirect3DDevice9* device);

    // Draws the faces whose attribute is attribId with the mesh's layout (FVF or declaration), world transform,
    // material and texture as the device has them; D3DERR_INVALIDCALL without a device.
    HRESULT DrawSubset(DWORD attribId);

    // The number of triangles.
    DWORD GetNumFaces() const { return m_numFaces; }

    // The number of vertices.
    DWORD GetNumVertices() const { return m_numVertices; }

    // The FVF code of the layout, 0 when the layout has no FVF equivalent.
    DWORD GetFVF() const { return m_fvf; }

    // Copies the layout's elements and D3DDECL_END into declaration (MAX_FVF_DECL_SIZE entries).
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) const;

    // The size of one vertex.
    DWORD GetNumBytesPerVertex() const { return m_stride; }

    // The creation options.
    DWORD GetOptions() const { return m_options; }

    // The device, with a reference added; D3DERR_INVALIDCALL for a mesh without one.
    HRESULT GetDevice(IDirect3DDevice9** device);

    // An independent copy with the vertex layout of fvf (elements present in both layouts are copied, new ones
    // zeroed) on device (which may be null); D3DERR_INVALIDCALL for a code without a position.
    HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone);

    // As CloneMeshFVF with a declaration ending in D3DDECL_END.
    HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                      ID3DXMesh** clone);

    // The device buffers, brought up to date, with a reference added; D3DERR_INVALIDCALL without a device.
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer);
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer);

    // Hands out the vertices, the indices (16- or 32-bit by D3DXMESH_32BIT) or the attributes (a DWORD per face)
    // for reading and writing; what is written reaches the device buffers at the next draw.
    HRESULT LockVertexBuffer(DWORD flags, LPVOID* data);
    HRESULT UnlockVertexBuffer();
    HRESULT LockIndexBuffer(DWORD flags, LPVOID* data);
    HRESULT UnlockIndexBuffer();
    HRESULT LockAttributeBuffer(DWORD flags, DWORD** data);
    HRESULT UnlockAttributeBuffer();

    // Fills adjacency (3 per face: the face across edge 0-1, 1-2, 2-0, or D3DX_NO_NEIGHBOUR) treating vertices
    // whose positions lie within epsilon of each other as one point.
    HRESULT GenerateAdjacency(float epsilon, DWORD* adjacency) const;

    // The position of vertex i (the FLOAT3 POSITION element).
    D3DXVECTOR3 Position(DWORD vertex) const;

    // Index corner (0..2) of face.
    DWORD Index(DWORD face, UINT corner) const;

private:
    struct Run {
        DWORD firstFace;
        DWORD faceCount;
    };

    HRESULT CloneWithElements(DWORD options, const std::vector<D3DVERTEXELEMENT9>& elements, DWORD fvf,
                              IDirect3DDevice9* device, ID3DXMesh** clone) const;
    HRESULT UpdateDeviceBuffers();
    HRESULT UpdateLayout();
    const std::vector<Run>& RunsOf(DWORD attribId);
    std::vector<DWORD> PointRepresentatives(float epsilon) const;

    DWORD m_numFaces;
    DWORD m_numVertices;
    DWORD m_options;
    DWORD m_fvf;
    std::vector<D3DVERTEXELEMENT9> m_elements;
    DWORD m_stride;
    UINT m_indexSize;
    std::vector<BYTE> m_vertices;
    std::vector<BYTE> m_indices;
    std::vector<DWORD> m_attributes;
    ComRef<IDirect3DDevice9> m_device;
    ComRef<IDirect3DVertexBuffer9> m_vertexBuffer;
    ComRef<IDirect3DIndexBuffer9> m_indexBuffer;
    ComRef<IDirect3DVertexDeclaration9> m_declaration;
    bool m_vertexDirty = true;
    bool m_indexDirty = true;
    // Faces of each attribute in runs of consecutive faces, rebuilt after the attributes are written.
    std::vector<std::vector<Run>> m_runs;
    bool m_runsDirty = true;
};

typedef ID3DXMesh ID3DXBaseMesh;
typedef ID3DXMesh* LPD3DXMESH;
typedef ID3DXMesh* LPD3DXBASEMESH;

// The elements of an FVF code followed by D3DDECL_END; D3DERR_INVALIDCALL for a code without a position.
HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);

// The FVF code of a declaration; D3DERR_INVALIDCALL when it has no FVF equivalent.
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf);

// A zeroed mesh of numFaces triangles and numVertices vertices in the layout of fvf (or of declaration);
// D3DERR_INVALIDCALL for zero counts, a bad layout, or more than 65535 vertices without D3DXMESH_32BIT.
HRESULT D3DXCreateMeshFVF(DWORD numFaces, DWORD numVertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          LPD3DXMESH* mesh);
HRESULT D3DXCreateMesh(DWORD numFaces, DWORD numVertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, LPD3DXMESH* mesh);
