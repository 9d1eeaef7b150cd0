/*
 * Loads a frame hierarchy from .x data and provides the functions that search, bind and free such
 * trees. The loader parses the bytes into a scene, builds frames and mesh containers through the
 * caller's allocator, then optionally creates an animation controller whose outputs are the
 * frames' own matrices. The tree must exist before the controller, because rest poses and output
 * bindings are looked up in it by name. A failure during building destroys whatever part of the
 * tree was already linked.
 */
#include "d3dx9/D3DXFrame.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "d3dx9/D3DXXFileMesh.h"
#include "d3dx9/D3DXXFileReader.h"
#include "win32/WinPath.h"

namespace {

// Capacities passed to the controller of a loaded hierarchy. Only track 0 is given an animation
// set here.
const UINT kLoadedTracks = 2;
const UINT kLoadedEvents = 30;

// The pointer borrows the scene's string, and the scene is local to the load call, so an allocator
// that keeps a name must copy it.
LPCSTR NameOrNull(const std::string& name)
{
    return name.empty() ? nullptr : name.c_str();
}

// Arguments that stay the same throughout the recursive build; the pointers are borrowed and no
// references are added.
struct LoadContext {
    DWORD options;
    IDirect3DDevice9* device;
    LPD3DXALLOCATEHIERARCHY allocator;
};

HRESULT BuildContainer(XFileMesh& source, const LoadContext& context, LPD3DXMESHCONTAINER* slot)
{
    ID3DXMesh* mesh = nullptr;
    HRESULT result = CreateMeshFromXFile(source, context.options, context.device, &mesh);
    if (FAILED(result))
        return result;
    // Three entries per face, one for each edge: 100 triangles need 300.
    std::vector<DWORD> adjacency(size_t(mesh->GetNumFaces()) * 3);
    mesh->GenerateAdjacency(0.0f, adjacency.data());
    std::vector<D3DXMATERIAL> materials;
    // Iterating by reference matters: the texture pointers refer to the strings inside source, and
    // copies would be gone before the allocator reads them.
    for (XFileMaterial& material : source.materials) {
        LPSTR texture = material.textureFilename.empty() ? nullptr : material.textureFilename.data();
        materials.push_back({ material.material, texture });
    }
    // One empty effect instance per material, so both arrays passed to the allocator match the
    // single material count.
    std::vector<D3DXEFFECTINSTANCE> effects(materials.size(), D3DXEFFECTINSTANCE{ nullptr, 0, nullptr });
    D3DXMESHDATA data;
    data.Type = D3DXMESHTYPE_MESH;
    data.pMesh = mesh;
    LPD3DXMESHCONTAINER container = nullptr;
    result = context.allocator->CreateMeshContainer(NameOrNull(source.name), &data,
                                                    materials.empty() ? nullptr : materials.data(),
                                                    effects.empty() ? nullptr : effects.data(),
                                                    DWORD(materials.size()), adjacency.data(), nullptr, &container);
    // The container holds its own reference (or clone) of the mesh if it keeps it.
    mesh->Release();
    // An allocator that reports success without a container is treated as failed, since the record
    // is written to next.
    if (SUCCEEDED(result) && !container)
        result = E_FAIL;
    if (FAILED(result))
        return result;
    container->pNextMeshContainer = nullptr;
    *slot = container;
    return D3D_OK;
}

// Builds source and its subtree into *slot, linking each record as soon as it exists so that a failure part-way
// leaves a tree that D3DXFrameDestroy can free.
HRESULT BuildFrame(XFileFrame& source, const LoadContext& context, LPD3DXFRAME* slot)
{
    LPD3DXFRAME frame = nullptr;
    HRESULT result = context.allocator->CreateFrame(NameOrNull(source.name), &frame);
    if (SUCCEEDED(result) && !frame)
        result = E_FAIL;
    if (FAILED(result))
        return result;
    // The links are cleared before the frame is published in *slot, so D3DXFrameDestroy never
    // follows a pointer the allocator left unset.
    frame->TransformationMatrix = source.transform;
    frame->pMeshContainer = nullptr;
    frame->pFrameSibling = nullptr;
    frame->pFrameFirstChild = nullptr;
    *slot = frame;
    // The slot is the address of the link to fill next: first the frame's own field, then the last
    // container's next pointer. This keeps file order without a special case for the first
    // element; children are chained the same way below.
    LPD3DXMESHCONTAINER* containerSlot = &frame->pMeshContainer;
    for (XFileMesh& mesh : source.meshes) {
        result = BuildContainer(mesh, context, containerSlot);
        if (FAILED(result))
            return result;
        containerSlot = &(*containerSlot)->pNextMeshContainer;
    }
    LPD3DXFRAME* childSlot = &frame->pFrameFirstChild;
    for (XFileFrame& child : source.children) {
        result = BuildFrame(child, context, childSlot);
        if (FAILED(result))
            return result;
        childSlot = &(*childSlot)->pFrameSibling;
    }
    return D3D_OK;
}

// The set's animations with their rest poses taken from the loaded frames they drive.
std::vector<KeyframedAnimation> WithRestPoses(std::vector<KeyframedAnimation> animations, const D3DXFRAME* root)
{
    for (KeyframedAnimation& animation : animations) {
        // A frame that is not found, or a matrix that cannot be decomposed, leaves the animation's
        // existing rest values in place.
        const D3DXFRAME* frame = D3DXFrameFind(root, animation.frameName.c_str());
        D3DXVECTOR3 scale, translation;
        D3DXQUATERNION rotation;
        if (frame && SUCCEEDED(D3DXMatrixDecompose(&scale, &rotation, &translation, &frame->TransformationMatrix))) {
            animation.restScale = scale;
            animation.restRotation = rotation;
            animation.restTranslation = translation;
        }
    }
    return animations;
}

UINT AnimatedFrameCount(const XFileScene& scene, const D3DXFRAME* root)
{
    // The set counts a frame once however many animation sets drive it: sets animating {arm, leg}
    // and {arm} give 2. Names without a frame are left out, just as they are when matrices are
    // registered.
    std::set<std::string> names;
    for (const XFileAnimationSet& set : scene.sets)
        for (const KeyframedAnimation& animation : set.animations)
            if (D3DXFrameFind(root, animation.frameName.c_str()))
                names.insert(animation.frameName);
    return UINT(names.size());
}

HRESULT BuildController(XFileScene& scene, LPD3DXFRAME root, LPD3DXANIMATIONCONTROLLER* out)
{
    LPD3DXANIMATIONCONTROLLER controller = nullptr;
    // The count must be taken before the loop below, which moves the animations out of the scene.
    HRESULT result = D3DXCreateAnimationController(AnimatedFrameCount(scene, root), UINT(scene.sets.size()),
                                                   kLoadedTracks, kLoadedEvents, &controller);
    if (FAILED(result))
        return result;
    for (XFileAnimationSet& source : scene.sets) {
        ID3DXKeyframedAnimationSet* set = new ID3DXKeyframedAnimationSet(
            source.name, scene.ticksPerSecond, D3DXPLAY_LOOP, WithRestPoses(std::move(source.animations), root));
        controller->RegisterAnimationSet(set);
        // Drops the creation reference, leaving the set to the controller.
        set->Release();
    }
    // The caller ensures that there is at least one set, so index 0 exists. It goes on track 0 and
    // is enabled, so the controller is ready to play without further setup.
    ID3DXAnimationSet* first = nullptr;
    controller->GetAnimationSet(0, &first);
    controller->SetTrackAnimationSet(0, first);
    controller->SetTrackEnable(0, TRUE);
    first->Release();
    // This has to follow the registration of the sets, because it finds the names to bind by
    // enumerating the controller's sets.
    result = D3DXFrameRegisterNamedMatrices(root, controller);
    if (FAILED(result)) {
        controller->Release();
        return result;
    }
    *out = controller;
    return D3D_OK;
}

HRESULT DestroyContainers(LPD3DXMESHCONTAINER container, LPD3DXALLOCATEHIERARCHY allocator)
{
    HRESULT result = D3D_OK;
    while (container) {
        // The link is read first because the container may be freed by the call. A failure does
        // not stop the walk; the first one is remembered and returned.
        LPD3DXMESHCONTAINER next = container->pNextMeshContainer;
        HRESULT destroyed = allocator->DestroyMeshContainer(container);
        if (SUCCEEDED(result))
            result = destroyed;
        container = next;
    }
    return result;
}

}

HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID memory, DWORD sizeOfMemory, DWORD options,
                                           IDirect3DDevice9* device, LPD3DXALLOCATEHIERARCHY allocator, LPD3DXLOADUSERDATA,
                                           LPD3DXFRAME* frameHierarchy, LPD3DXANIMATIONCONTROLLER* animationController)
{
    // Cleared before the other arguments are checked, so the early error returns below also leave
    // a null controller.
    if (animationController)
        *animationController = nullptr;
    if (!memory || !allocator || !frameHierarchy)
        return D3DERR_INVALIDCALL;
    *frameHierarchy = nullptr;
    XFileScene scene;
    if (!XFileReader::Read(memory, sizeOfMemory, &scene) || scene.frames.empty())
        return D3DXERR_INVALIDDATA;
    LoadContext context = { options, device, allocator };
    // Several top-level frames become siblings of the first, so the returned root can head a chain
    // rather than a single tree.
    LPD3DXFRAME root = nullptr;
    LPD3DXFRAME* slot = &root;
    HRESULT result = D3D_OK;
    for (XFileFrame& frame : scene.frames) {
        result = BuildFrame(frame, context, slot);
        if (FAILED(result))
            break;
        slot = &(*slot)->pFrameSibling;
    }
    // A scene without animation sets still loads successfully, with the controller left null.
    if (SUCCEEDED(result) && animationController && !scene.sets.empty())
        result = BuildController(scene, root, animationController);
    // The root is null if the very first frame failed, which D3DXFrameDestroy accepts as an empty
    // tree.
    if (FAILED(result)) {
        D3DXFrameDestroy(root, allocator);
        return result;
    }
    *frameHierarchy = root;
    return D3D_OK;
}

HRESULT D3DXLoadMeshHierarchyFromXA(LPCSTR filename, DWORD options, IDirect3DDevice9* device,
                                    LPD3DXALLOCATEHIERARCHY allocator, LPD3DXLOADUSERDATA userDataLoader,
                                    LPD3DXFRAME* frameHierarchy, LPD3DXANIMATIONCONTROLLER* animationController)
{
    FILE* file = filename ? OpenGameFile(filename, "rb") : nullptr;
    if (!file)
        return D3DERR_NOTFOUND;
    std::vector<char> bytes;
    char chunk[4096];
    // Reads until fread delivers nothing, so the size need not be known beforehand: 10000 bytes
    // arrive as 4096, 4096 and 1808.
    for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + read);
    std::fclose(file);
    return D3DXLoadMeshHierarchyFromXInMemory(bytes.data(), DWORD(bytes.size()), options, device, allocator,
                                              userDataLoader, frameHierarchy, animationController);
}

HRESULT D3DXFrameDestroy(LPD3DXFRAME frameRoot, LPD3DXALLOCATEHIERARCHY allocator)
{
    if (!allocator)
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    // Siblings in a loop, children by recursion: a long sibling chain costs no stack.
    while (frameRoot) {
        // Saved before the frame is destroyed, since its link cannot be read afterwards.
        LPD3DXFRAME sibling = frameRoot->pFrameSibling;
        // A braced list is evaluated from left to right, so the containers and children go before
        // the frame that points to them. All three run even if one fails.
        HRESULT parts[3] = {
            DestroyContainers(frameRoot->pMeshContainer, allocator),
            D3DXFrameDestroy(frameRoot->pFrameFirstChild, allocator),
            allocator->DestroyFrame(frameRoot),
        };
        for (HRESULT part : parts)
            if (SUCCEEDED(result))
                result = part;
        frameRoot = sibling;
    }
    return result;
}

LPD3DXFRAME D3DXFrameFind(const D3DXFRAME* frameRoot, LPCSTR name)
{
    // Searches depth first: a frame, then its children, then its next sibling. Where names repeat,
    // the first in that order wins. Matching is case-sensitive, unnamed frames are passed over but
    // their children are searched, and a null name finds nothing.
    for (const D3DXFRAME* frame = frameRoot; frame && name; frame = frame->pFrameSibling) {
        if (frame->Name && std::strcmp(frame->Name, name) == 0)
            return const_cast<LPD3DXFRAME>(frame);
        if (LPD3DXFRAME found = D3DXFrameFind(frame->pFrameFirstChild, name))
            return found;
    }
    return nullptr;
}

HRESULT D3DXFrameRegisterNamedMatrices(LPD3DXFRAME frameRoot, LPD3DXANIMATIONCONTROLLER controller)
{
    if (!controller)
        return D3DERR_INVALIDCALL;
    for (UINT s = 0; s < controller->GetNumAnimationSets(); ++s) {
        ID3DXAnimationSet* set = nullptr;
        controller->GetAnimationSet(s, &set);
        HRESULT result = D3D_OK;
        // Stops at the first failure instead of returning, so that the reference to the set is
        // released below.
        for (UINT a = 0; a < set->GetNumAnimations() && SUCCEEDED(result); ++a) {
            LPCSTR name = nullptr;
            set->GetAnimationNameByIndex(a, &name);
            LPD3DXFRAME frame = D3DXFrameFind(frameRoot, name);
            // The controller is given the address of the matrix inside the frame, so the frames
            // must outlive its use of them. Animations without a matching frame are skipped and do
            // not count as errors.
            if (frame)
                result = controller->RegisterAnimationOutput(name, &frame->TransformationMatrix, nullptr, nullptr,
                                                             nullptr);
        }
        set->Release();
        if (FAILED(result))
            return result;
    }
    return D3D_OK;
}
