#pragma once
// The process-wide owner of the toolkit's fonts, textures, sprite and state block. Dialogs refer to fonts and
// textures by the manager's indices, which stay valid for the life of the process; the Direct3D objects
// behind them follow the device through creation, reset, loss and destruction.

#include "framework/CGrowableArray.h"
#include "win32/WinTypes.h"

class ID3DXFont;
class ID3DXSprite;
class IDirect3DDevice9;
class IDirect3DStateBlock9;
class IDirect3DTexture9;

struct DXUTFontNode {
    WCHAR strFace[MAX_PATH];
    ID3DXFont* pFont;       // null while no device exists
    LONG nHeight;
    LONG nWeight;
};

struct DXUTTextureNode {
    WCHAR strFilename[MAX_PATH];
    IDirect3DTexture9* pTexture;    // null while no device exists
    DWORD dwWidth;
    DWORD dwHeight;
};

class CDXUTDialogResourceManager
{
public:
    ~CDXUTDialogResourceManager();

    // Returns the index of the font with this face (any letter case), height and weight, adding it first when
    // there is none (created at once while a device exists); -1 when a node cannot be allocated.
    int AddFont(const WCHAR* strFaceName, LONG height, LONG weight);

    // Returns the index of the texture with this file name (any letter case), adding it like AddFont.
    int AddTexture(const WCHAR* strFilename);

    // Returns the node of an index, or null outside the cache.
    DXUTFontNode* GetFontNode(int iIndex);
    DXUTTextureNode* GetTextureNode(int iIndex);

    // Stores the device and creates every font, every texture and the sprite; the first failure is returned,
    // with everything made before it released and the device forgotten.
    HRESULT OnCreateDevice(IDirect3DDevice9* pd3dDevice);

    // Resets the fonts and the sprite and captures a state block on the framework's device.
    HRESULT OnResetDevice();

    // Lets the fonts and the sprite go of their device memory and releases the state block.
    void OnLostDevice();

    // Releases every font, texture and the sprite; the nodes stay for the next device.
    void OnDestroyDevice();

    IDirect3DStateBlock9* m_pStateBlock = nullptr;
    ID3DXSprite* m_pSprite = nullptr;
    CGrowableArray<DXUTTextureNode*> m_TextureCache;
    CGrowableArray<DXUTFontNode*> m_FontCache;
    IDirect3DDevice9* m_pd3dDevice = nullptr;

private:
    HRESULT CreateDeviceObjects();
    HRESULT CreateFont(int iFont);
    HRESULT CreateTexture(int iTexture);
};

// Returns the one resource manager, registering its device events and the toolkit's message hook with the
// framework: the program calls it before the framework creates the device.
CDXUTDialogResourceManager* DXUTGetGlobalDialogResourceManager();
