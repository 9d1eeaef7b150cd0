#pragma once
// Frame hierarchies: frames with meshes, the allocation interface the program implements, and the .x loader.
//
// The loader builds the tree only through the allocator, depth first in file order: CreateFrame for a frame,
// then CreateMeshContainer for each of its meshes, then its children (each with its own meshes and children),
// then its next sibling. A frame or mesh without a name is passed a null name. A mesh arrives as a
// D3DXMESH_MANAGED-style mesh in the layout position, normal (when the file has normals), diffuse (when it has
// vertex colours), one texture-coordinate pair (when it has them); a vertex is split wherever one position has
// several normals in the file. Faces keep file order (polygons become fans of triangles). The materials and
// names passed need only live during the call. A mesh without materials is passed a count of 0.

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXAnimationController.h"
#include "d3dx9/D3DXMesh.h"

typedef struct _D3DXFRAME {
    LPSTR Name;
    D3DXMATRIX TransformationMatrix;
    struct _D3DXMESHCONTAINER* pMeshContainer;
    struct _D3DXFRAME* pFrameSibling;
    struct _D3DXFRAME* pFrameFirstChild;
} D3DXFRAME, *LPD3DXFRAME;

typedef enum _D3DXMESHDATATYPE {
    D3DXMESHTYPE_MESH = 1,
    D3DXMESHTYPE_PMESH = 2,
    D3DXMESHTYPE_PATCHMESH = 3,
} D3DXMESHDATATYPE;

class ID3DXPMesh;
class ID3DXPatchMesh;
class ID3DXSkinInfo;   // never made: the layer loads no skinning
typedef ID3DXSkinInfo* LPD3DXSKININFO;

typedef struct _D3DXMESHDATA {
    D3DXMESHDATATYPE Type;
    union {
        ID3DXMesh* pMesh;
        ID3DXPMesh* pPMesh;
        ID3DXPatchMesh* pPatchMesh;
    };
} D3DXMESHDATA, *LPD3DXMESHDATA;

typedef struct _D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;   // null: untextured
} D3DXMATERIAL, *LPD3DXMATERIAL;

typedef struct _D3DXEFFECTDEFAULT {
    LPSTR pParamName;
    DWORD Type;
    DWORD NumBytes;
    LPVOID pValue;
} D3DXEFFECTDEFAULT, *LPD3DXEFFECTDEFAULT;

typedef struct _D3DXEFFECTINSTANCE {
    LPSTR pEffectFilename;
    DWORD NumDefaults;
    LPD3DXEFFECTDEFAULT pDefaults;
} D3DXEFFECTINSTANCE, *LPD3DXEFFECTINSTANCE;

typedef struct _D3DXMESHCONTAINER {
    LPSTR Name;
    D3DXMESHDATA MeshData;
    LPD3DXMATERIAL pMaterials;
    LPD3DXEFFECTINSTANCE pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    LPD3DXSKININFO pSkinInfo;
    struct _D3DXMESHCONTAINER* pNextMeshContainer;
} D3DXMESHCONTAINER, *LPD3DXMESHCONTAINER;

// The program's allocator of frames and mesh containers (usually larger records that begin with the D3DX ones).
class ID3DXAllocateHierarchy
{
public:
    // Makes a frame called name (null: unnamed) into *newFrame.
    virtual HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* newFrame) = 0;

    // Makes a container for meshData with its materials (numMaterials of them, or none), effect instances (one
    // per material), adjacency (3 per face) and skin information (always null here) into *newMeshContainer.
    virtual HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* meshData, const D3DXMATERIAL* materials,
                                        const D3DXEFFECTINSTANCE* effectInstances, DWORD numMaterials,
                                        const DWORD* adjacency, LPD3DXSKININFO skinInfo,
                                        LPD3DXMESHCONTAINER* newMeshContainer) = 0;

    // Frees a frame that CreateFrame made.
    virtual HRESULT DestroyFrame(LPD3DXFRAME frame) = 0;

    // Frees a container that CreateMeshContainer made.
    virtual HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER meshContainer) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};
typedef ID3DXAllocateHierarchy* LPD3DXALLOCATEHIERARCHY;

// Would read the program's own data objects; the layer never calls it (pass null).
class ID3DXLoadUserData;
typedef ID3DXLoadUserData* LPD3DXLOADUSERDATA;

// Loads a text .x file from memory into a frame tree made by allocator, and, when the file has animation sets,
// a controller into *animationController (null otherwise; the pointer may be null) with the sets in file order,
// two tracks (set 0 on track 0, enabled), room for 30 events and the loaded frames registered as its outputs.
// A missing frame position of a key type is taken from the frame's matrix in the file. device may be null
// (the meshes then keep only their memory copy). D3DXERR_INVALIDDATA for data that is not a valid file,
// or the allocator's failure; on failure nothing built is left over.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID memory, DWORD sizeOfMemory, DWORD options,
                                           IDirect3DDevice9* device, LPD3DXALLOCATEHIERARCHY allocator,
                                           LPD3DXLOADUSERDATA userDataLoader, LPD3DXFRAME* frameHierarchy,
                                           LPD3DXANIMATIONCONTROLLER* animationController);

// The same from a file (the path's backslashes taken as '/'); D3DERR_NOTFOUND when it cannot be read.
HRESULT D3DXLoadMeshHierarchyFromXA(LPCSTR filename, DWORD options, IDirect3DDevice9* device,
                                    LPD3DXALLOCATEHIERARCHY allocator, LPD3DXLOADUSERDATA userDataLoader,
                                    LPD3DXFRAME* frameHierarchy, LPD3DXANIMATIONCONTROLLER* animationController);

// Frees the tree through allocator: DestroyMeshContainer for each container, DestroyFrame for each frame,
// each once; touches nothing else of the records. A null root is S_OK.
HRESULT D3DXFrameDestroy(LPD3DXFRAME frameRoot, LPD3DXALLOCATEHIERARCHY allocator);

// The first frame of the tree (depth first) called name; null when none is.
LPD3DXFRAME D3DXFrameFind(const D3DXFRAME* frameRoot, LPCSTR name);

// Registers, as outputs of controller, the TransformationMatrix of each frame of the tree whose name some set of
// the controller animates. D3DERR_INVALIDCALL when the controller has no room for them all.
HRESULT D3DXFrameRegisterNamedMatrices(LPD3DXFRAME frameRoot, LPD3DXANIMATIONCONTROLLER controller);

