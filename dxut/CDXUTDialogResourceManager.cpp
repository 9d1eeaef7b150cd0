/*
 * Caches fonts and textures as nodes that describe them, and makes the Direct3D objects behind the
 * nodes whenever a device is there. Adding a font or texture finds an equal node or appends one;
 * its object is created at once if a device is stored, otherwise when the device arrives. The
 * accessor hands the framework callbacks that lead back to the single manager, so creation, reset,
 * loss and destruction reach it in turn. Nodes are removed only by the destructor, which keeps the
 * indices held by dialogs valid across devices.
 */
#include "dxut/CDXUTDialogResourceManager.h"

#include <cwchar>
#include <new>

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXFont.h"
#include "d3dx9/D3DXSprite.h"
#include "d3dx9/D3DXTexture.h"
#include "framework/DXUT.h"
#include "dxut/CD3DSettingsDlg.h"
#include "dxut/CDXUTIMEEditBox.h"

namespace {

// One less than the size of the name arrays, so the last character stays zero and ends the string.
// Comparing over the same length lets a name that was cut when stored still match itself.
const size_t kNameChars = MAX_PATH - 1;

HRESULT CALLBACK ToolkitDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC*)
{
    return DXUTGetGlobalDialogResourceManager()->OnCreateDevice(device);
}

// The device argument is unused because OnResetDevice asks the framework for the device.
HRESULT CALLBACK ToolkitDeviceReset(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    return DXUTGetGlobalDialogResourceManager()->OnResetDevice();
}

void CALLBACK ToolkitDeviceLost() { DXUTGetGlobalDialogResourceManager()->OnLostDevice(); }

void CALLBACK ToolkitDeviceDestroyed() { DXUTGetGlobalDialogResourceManager()->OnDestroyDevice(); }

// Frees the nodes alone. Their fonts and textures are plain pointers that deleting a node does not
// release; OnDestroyDevice does that.
template <typename Node>
void DeleteAll(CGrowableArray<Node*>& cache)
{
    for (int i = 0; i < cache.GetSize(); ++i)
        delete cache[i];
    cache.RemoveAll();
}

// Takes the pointer by reference and clears it, so a second call does nothing and later null tests
// see that the object is gone.
template <typename Object>
void ReleaseAndClear(Object*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

} // namespace


CDXUTDialogResourceManager* DXUTGetGlobalDialogResourceManager()
{
    // Constructed on the first call and kept until the program exits, so the callbacks can reach
    // the same manager through this function.
    static CDXUTDialogResourceManager manager;
    // Registered on every call: a framework shutdown forgets its callbacks, and a later start needs them again.
    DXUTSetToolkitCallbacks({ ToolkitDeviceCreated, ToolkitDeviceReset, ToolkitDeviceLost, ToolkitDeviceDestroyed,
                              CDXUTIMEEditBox::StaticMsgProc, CD3DSettingsDlg::StaticOnShow,
                              CD3DSettingsDlg::StaticOnRender, CD3DSettingsDlg::StaticMsgProc });
    return &manager;
}

CDXUTDialogResourceManager::~CDXUTDialogResourceManager()
{
    DeleteAll(m_FontCache);
    DeleteAll(m_TextureCache);
}

// Face, height and weight together form the key: the same face at 16 and at 24 makes two nodes.
int CDXUTDialogResourceManager::AddFont(const WCHAR* strFaceName, LONG height, LONG weight)
{
    for (int i = 0; i < m_FontCache.GetSize(); ++i) {
        const DXUTFontNode* node = m_FontCache[i];
        if (wcsncasecmp(node->strFace, strFaceName, kNameChars) == 0 && node->nHeight == height &&
            node->nWeight == weight)
            return i;
    }
    // The empty parentheses zero the node, giving it a null font pointer and the terminator that
    // wcsncpy does not write for a name that fills its limit.
    DXUTFontNode* node = new (std::nothrow) DXUTFontNode();
    if (!node)
        return -1;
    wcsncpy(node->strFace, strFaceName, kNameChars);
    node->nHeight = height;
    node->nWeight = weight;
    // A node the cache did not take has no owner yet and must be deleted here.
    if (FAILED(m_FontCache.Add(node))) {
        delete node;
        return -1;
    }
    const int index = m_FontCache.GetSize() - 1;
    // A failure here does not change the result: the node stays with a null font, which DrawText
    // skips, and creation is tried again with the next device.
    if (m_pd3dDevice)
        CreateFont(index);
    return index;
}

int CDXUTDialogResourceManager::AddTexture(const WCHAR* strFilename)
{
    for (int i = 0; i < m_TextureCache.GetSize(); ++i)
        if (wcsncasecmp(m_TextureCache[i]->strFilename, strFilename, kNameChars) == 0)
            return i;
    DXUTTextureNode* node = new (std::nothrow) DXUTTextureNode();
    if (!node)
        return -1;
    wcsncpy(node->strFilename, strFilename, kNameChars);
    if (FAILED(m_TextureCache.Add(node))) {
        delete node;
        return -1;
    }
    const int index = m_TextureCache.GetSize() - 1;
    if (m_pd3dDevice)
        CreateTexture(index);
    return index;
}

// The range test makes the -1 of a failed AddFont give null instead of reading outside the cache.
DXUTFontNode* CDXUTDialogResourceManager::GetFontNode(int iIndex)
{
    return iIndex >= 0 && iIndex < m_FontCache.GetSize() ? m_FontCache[iIndex] : nullptr;
}

DXUTTextureNode* CDXUTDialogResourceManager::GetTextureNode(int iIndex)
{
    return iIndex >= 0 && iIndex < m_TextureCache.GetSize() ? m_TextureCache[iIndex] : nullptr;
}

// Needs a stored device and an index within the cache; neither is checked. Any earlier font of the
// node is released first, since its pointer is about to be overwritten.
HRESULT CDXUTDialogResourceManager::CreateFont(int iFont)
{
    DXUTFontNode* node = m_FontCache[iFont];
    ReleaseAndClear(node->pFont);
    const HRESULT hr = D3DXCreateFontW(m_pd3dDevice, node->nHeight, 0, UINT(node->nWeight), 1, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, node->strFace,
                                       &node->pFont);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"D3DXCreateFont( m_pd3dDevice, pFontNode->nHeight, 0, pFontNode->nWeight, 1, FALSE, "
                               L"DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "
                               L"pFontNode->strFace, &pFontNode->pFont )",
                               hr);
    return S_OK;
}

HRESULT CDXUTDialogResourceManager::CreateTexture(int iTexture)
{
    DXUTTextureNode* node = m_TextureCache[iTexture];
    // A node without a file name counts as success and keeps a null texture, so it does not stop
    // the creation of the others.
    if (node->strFilename[0] == 0)
        return S_OK;
    WCHAR path[MAX_PATH];
    HRESULT hr = DXUTFindDXSDKMediaFileCch(path, MAX_PATH, node->strFilename);
    if (FAILED(hr))
        return DXUT_ERR(L"DXUTFindDXSDKMediaFileCch", hr);
    D3DXIMAGE_INFO info;
    // The managed pool keeps a system memory copy, so textures survive a device reset; this is why
    // OnLostDevice and OnResetDevice pass them over.
    hr = D3DXCreateTextureFromFileExW(m_pd3dDevice, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &node->pTexture);
    if (FAILED(hr))
        return DXUT_ERR(L"D3DXCreateTextureFromFileEx", hr);
    // These are the sizes of the image in the file. The texture itself may be larger, as default
    // sizes are rounded up to powers of two: a 500 wide image can sit in a 512 wide texture.
    node->dwWidth = info.Width;
    node->dwHeight = info.Height;
    return S_OK;
}

HRESULT CDXUTDialogResourceManager::OnCreateDevice(IDirect3DDevice9* pd3dDevice)
{
    // Stored before anything is created, because the creating methods read the device from this
    // member.
    m_pd3dDevice = pd3dDevice;
    const HRESULT hr = CreateDeviceObjects();
    // The framework calls no destroy for a create that failed: what was made before the failure goes here.
    if (FAILED(hr))
        OnDestroyDevice();
    return hr;
}

// Stops at the first failure and leaves what it has made so far; OnCreateDevice does the
// releasing.
HRESULT CDXUTDialogResourceManager::CreateDeviceObjects()
{
    for (int i = 0; i < m_FontCache.GetSize(); ++i) {
        const HRESULT hr = CreateFont(i);
        if (FAILED(hr))
            return hr;
    }
    for (int i = 0; i < m_TextureCache.GetSize(); ++i) {
        const HRESULT hr = CreateTexture(i);
        if (FAILED(hr))
            return hr;
    }
    const HRESULT hr = D3DXCreateSprite(m_pd3dDevice, &m_pSprite);
    if (FAILED(hr))
        return DXUT_ERR(L"D3DXCreateSprite", hr);
    return S_OK;
}

HRESULT CDXUTDialogResourceManager::OnResetDevice()
{
    for (int i = 0; i < m_FontCache.GetSize(); ++i)
        if (m_FontCache[i]->pFont)
            m_FontCache[i]->pFont->OnResetDevice();
    if (m_pSprite)
        m_pSprite->OnResetDevice();
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    // Without a device the call counts as failed. The new block overwrites the pointer, so
    // OnLostDevice must have released the previous one.
    const HRESULT hr = device ? device->CreateStateBlock(D3DSBT_ALL, &m_pStateBlock) : E_FAIL;
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"pd3dDevice->CreateStateBlock( D3DSBT_ALL, &m_pStateBlock )", hr);
    return S_OK;
}

void CDXUTDialogResourceManager::OnLostDevice()
{
    for (int i = 0; i < m_FontCache.GetSize(); ++i)
        if (m_FontCache[i]->pFont)
            m_FontCache[i]->pFont->OnLostDevice();
    if (m_pSprite)
        m_pSprite->OnLostDevice();
    // A device cannot be reset while a state block exists, so it is released here and made anew
    // after the reset.
    ReleaseAndClear(m_pStateBlock);
}

void CDXUTDialogResourceManager::OnDestroyDevice()
{
    // With the device cleared, fonts and textures added from now on are only recorded, until
    // OnCreateDevice makes them.
    m_pd3dDevice = nullptr;
    for (int i = 0; i < m_FontCache.GetSize(); ++i)
        ReleaseAndClear(m_FontCache[i]->pFont);
    for (int i = 0; i < m_TextureCache.GetSize(); ++i)
        ReleaseAndClear(m_TextureCache[i]->pTexture);
    ReleaseAndClear(m_pSprite);
}
