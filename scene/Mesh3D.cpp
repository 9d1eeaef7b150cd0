#include "scene/Mesh3D.h"

#include <vector>

#include "core/ResourceArchive.h"
#include "framework/DXUTMisc.h"

namespace {

// The frame-destroy trace carries the model code's fixed place.
const char* const kTraceFile = ".\\Mesh3D";
const DWORD kTraceLine = 62;

MeshFrame* Next(D3DXFRAME* frame)
{
    return static_cast<MeshFrame*>(frame);
}

}

Mesh3D::~Mesh3D()
{
    Free();
}

void Mesh3D::Free()
{
    if (m_animController)
        m_animController->Release();
    m_animController = nullptr;
    HRESULT hr = D3DXFrameDestroy(m_firstFrame, &Alloc);
    if (FAILED(hr))
        DXUTTrace(kTraceFile, kTraceLine, hr, L"D3DXFrameDestroy(m_firstFrame, &Alloc)", true);
    m_firstFrame = nullptr;
}

HRESULT Mesh3D::Load(IDirect3DDevice9* device, const char* fileName)
{
    Free();
    u32 size = 0;
    const u8* data = ResourceArchive::Instance()->GetFile(fileName, &size);
    if (!data)
        return E_FAIL;
    // The archive buffer is overwritten by the next GetFile, and loading a material texture calls it:
    // parse a private copy of the model's bytes.
    const std::vector<u8> bytes(data, data + size);

    LPD3DXFRAME root = nullptr;
    HRESULT hr = D3DXLoadMeshHierarchyFromXInMemory(bytes.data(), DWORD(bytes.size()), D3DXMESH_MANAGED, device,
                                                    &Alloc, nullptr, &root, &m_animController);
    if (FAILED(hr)) {
        m_firstFrame = nullptr;
        m_animController = nullptr;
        return E_FAIL;
    }
    m_firstFrame = Next(root);

    // Objects start their own animations on their clones.
    if (m_animController)
        for (UINT track = 0; track < m_animController->GetMaxNumTracks(); ++track)
            m_animController->SetTrackEnable(track, FALSE);

    // Objects of a model without a controller never recompute these, so they draw with them.
    ResetCombinedMatrices(m_firstFrame);
    return S_OK;
}

void Mesh3D::ResetCombinedMatrices(MeshFrame* frame)
{
    for (; frame; frame = Next(frame->pFrameSibling)) {
        frame->m_combined = frame->TransformationMatrix;
        ResetCombinedMatrices(Next(frame->pFrameFirstChild));
    }
}

void Mesh3D::CloneController(ID3DXAnimationController** controller)
{
    *controller = nullptr;
    if (!m_animController)
        return;
    if (FAILED(m_animController->CloneAnimationController(
            m_animController->GetMaxNumAnimationOutputs(), m_animController->GetMaxNumAnimationSets(),
            m_animController->GetMaxNumTracks(), m_animController->GetMaxNumEvents(), controller)))
        *controller = nullptr;
}

void Mesh3D::CloneFrames(MeshFrame** root)
{
    *root = CopyFrames(m_firstFrame);
}

// Siblings in a loop and children by recursion, so a long sibling list costs no stack. Each copy keeps only the
// source's first container, without its further ones.
MeshFrame* Mesh3D::CopyFrames(const MeshFrame* source)
{
    MeshFrame* first = nullptr;
    MeshFrame* last = nullptr;
    for (; source; source = Next(source->pFrameSibling)) {
        MeshFrame* copy = new MeshFrame(*source);
        if (source->pMeshContainer) {
            MeshContainer* container = new MeshContainer(*static_cast<MeshContainer*>(source->pMeshContainer));
            container->pNextMeshContainer = nullptr;
            copy->pMeshContainer = container;
        }
        copy->pFrameSibling = nullptr;
        copy->pFrameFirstChild = CopyFrames(Next(source->pFrameFirstChild));
        if (last)
            last->pFrameSibling = copy;
        else
            first = copy;
        last = copy;
    }
    return first;
}

void Mesh3D::FreeClonedFrames(MeshFrame* root)
{
    while (root) {
        MeshFrame* sibling = Next(root->pFrameSibling);
        FreeClonedFrames(Next(root->pFrameFirstChild));
        delete static_cast<MeshContainer*>(root->pMeshContainer);
        delete root;
        root = sibling;
    }
}
