/*
 * Connects the framework's device, frame and message callbacks to the application, and holds the
 * globals they share. Each frame move runs queued events and then the game update; each render
 * draws the scene, the interface, and last the minimap and text. Two globals gate this work: g_app
 * says whether there is an application to call, g_gameLoaded whether the per-game modules may be
 * used. BuildProjection has to run before SetupDevice, which hands the stored matrix to the
 * device.
 */
#include "core/Callback.h"

#include <cstdlib>
#include <limits>

#include "core/App.h"
#include "core/EventManager.h"
#include "game/Input.h"
#include "scene/Graphics.h"
#include "scene/ParticleRandom.h"
#include "scene/Text.h"
#include "ui/UIState.h"
#include "win32/WinTime.h"

App* g_app = nullptr;
bool g_gameLoaded = false;
D3DXMATRIX g_projection;
D3DLIGHT9 g_light;
// Infinity puts no time limit on the event tick unless a caller sets a smaller budget.
float g_eventTimeBudget = std::numeric_limits<float>::infinity();

// The traces name this file and the lines the game has always reported for these calls.
static const char* const kTraceFile = "Callback";
static const DWORD kClearTraceLine = 135;
static const DWORD kEndSceneTraceLine = 164;
static const DWORD kSetViewportTraceLine = 327;

static const D3DCOLOR kFrameClearColour = D3DCOLOR_ARGB(255, 0, 0, 0);

// One clock reading seeds both the C library's generator and the particles' own.
void SeedStartupRandom()
{
    const u32 now = timeGetTime();
    srand(now);
    SeedParticleRandom(now);
}

void BuildProjection()
{
    // A 45 degree vertical field of view with a fixed 4:3 aspect, whatever the back buffer's
    // shape; depth runs from 0.1 to 400.
    D3DXMatrixPerspectiveFovLH(&g_projection, D3DX_PI / 4.0f, 4.0f / 3.0f, 0.1f, 400.0f);
}

bool CALLBACK IsDeviceAcceptable(const D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool)
{
    IDirect3D9* d3d = DXUTGetD3DObject();
    if (!d3d)
        return false;
    // Accepts only a back buffer format that still allows blending after the pixel shader, which
    // alpha blending relies on.
    return SUCCEEDED(d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterFormat,
                                            D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                            backBufferFormat));
}

void CALLBACK ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9* caps)
{
    // Hardware vertex processing needs both fixed-function transform and lighting and vertex
    // shader 1.1; lacking either, the device falls back to software. The pure device flag is added
    // only on the hardware path, because Direct3D does not allow it with software processing.
    bool hardware = (caps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) && caps->VertexShaderVersion >= D3DVS_VERSION(1, 1);
    if (!hardware) {
        settings->BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        return;
    }
    settings->BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    if (caps->DevCaps & D3DDEVCAPS_PUREDEVICE)
        settings->BehaviorFlags |= D3DCREATE_PUREDEVICE;
}

HRESULT CALLBACK OnCreateDevice(IDirect3DDevice9*, const D3DSURFACE_DESC*)
{
    if (g_app)
        g_app->OnResetDevice();
    return S_OK;
}

// Tab during a game toggles the in-game chat; the event comes without a control.
static const UINT kTabEvent = 30;

HRESULT CALLBACK OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer)
{
    if (g_gameLoaded)
        UIState::Instance()->hud.SetLocation(10, 10);
    else if (g_app)
        UIState::Instance()->CentreMenuDialog(backBuffer->Width, backBuffer->Height);
    // A Direct3D 9 reset returns render states, transforms and lights to their defaults, so they
    // are set again here on every reset, before the application restores its own device objects.
    SetupDevice(device);
    if (g_app)
        g_app->OnResetDevice();
    return S_OK;
}

void CALLBACK OnLostDevice()
{
    if (g_app)
        g_app->OnLostDevice();
}

void CALLBACK OnFrameMove(IDirect3DDevice9*, double, float elapsedSeconds)
{
    if (!g_app)
        return;
    // Events run even in the menus, where no game is loaded. The loaded flag is read after the
    // tick, so an event that ends the game also prevents this frame's update.
    EventManager::Instance()->Tick(g_eventTimeBudget);
    if (g_gameLoaded)
        g_app->Update(elapsedSeconds);
}

void CALLBACK OnFrameRender(IDirect3DDevice9* device, double, float elapsedSeconds)
{
    HRESULT hr = device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFrameClearColour, 1.0f, 0);
    if (FAILED(hr))
        DXUTTrace(kTraceFile, kClearTraceLine, hr,
                  L"pd3dDevice->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0)",
                  true);
    // Without an open scene nothing may be drawn and EndScene must not be called, so the frame is
    // dropped. A failed Clear is only traced.
    if (FAILED(device->BeginScene()))
        return;
    if (g_gameLoaded) {
        device->SetTransform(D3DTS_VIEW, &Graphics::Instance()->GetCamera().GetViewMatrix());
        Graphics::Instance()->Render(elapsedSeconds);
    }
    if (g_app)
        UIState::Instance()->Render(elapsedSeconds);
    // The interface may have ended the game while it drew: ask again.
    if (g_gameLoaded) {
        UIState::Instance()->DrawMinimap();
        Text::Instance()->Render();
    }
    hr = device->EndScene();
    if (FAILED(hr))
        DXUTTrace(kTraceFile, kEndSceneTraceLine, hr, L"pd3dDevice->EndScene()", true);
}

void SetFrameworkCallbacks()
{
    DXUTSetCallbackDeviceCreated(OnCreateDevice);
    DXUTSetCallbackDeviceReset(OnResetDevice);
    DXUTSetCallbackDeviceLost(OnLostDevice);
    // Destruction shares the handler for loss, so the same device objects are released in both
    // cases.
    DXUTSetCallbackDeviceDestroyed(OnLostDevice);
    DXUTSetCallbackMsgProc(MsgProc);
    DXUTSetCallbackKeyboard(nullptr);
    DXUTSetCallbackFrameRender(OnFrameRender);
    DXUTSetCallbackFrameMove(OnFrameMove);
}

LRESULT CALLBACK MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing)
{
    if (g_gameLoaded) {
        // The toggle comes before HandleMessage, so the input module receives this same Tab press
        // in its new state.
        if (message == WM_KEYDOWN && wParam == VK_TAB) {
            Input::Instance()->ToggleEnabled();
            UIState::Instance()->hud.SendEvent(kTabEvent, true, nullptr);
        }
        Input::Instance()->HandleMessage(window, message, wParam, lParam);
    }
    if (g_app)
        *noFurtherProcessing = UIState::Instance()->hud.MsgProc(window, message, wParam, lParam);
    return 0;
}

void SetupDevice(IDirect3DDevice9* device)
{
    device->SetTransform(D3DTS_PROJECTION, &g_projection);

    D3DVIEWPORT9 viewport;
    // The current viewport is read first so that its position and size survive; only the depth
    // range is replaced.
    device->GetViewport(&viewport);
    viewport.MinZ = 0.0f;
    viewport.MaxZ = 1.0f;
    HRESULT hr = device->SetViewport(&viewport);
    if (FAILED(hr))
        DXUTTrace(kTraceFile, kSetViewportTraceLine, hr, L"pd3dDevice->SetViewport(&vp)", true);

    g_light = D3DLIGHT9{};
    g_light.Type = D3DLIGHT_DIRECTIONAL;
    g_light.Diffuse = D3DCOLORVALUE{ 0.0f, 0.0f, 0.0f, 1.0f };
    g_light.Specular = D3DCOLORVALUE{ 1.0f, 1.0f, 1.0f, 1.0f };
    g_light.Ambient = D3DCOLORVALUE{ 0.0f, 0.0f, 0.0f, 1.0f };
    g_light.Direction = D3DVECTOR{ 0.0f, 0.0f, 1.0f };
    g_light.Range = 1.0f;

    device->SetRenderState(D3DRS_CLIPPING, TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);

    // Stage 0 outputs the texture's colour alone, so the lighting result does not tint textured
    // surfaces drawn with these states.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);

    device->SetLight(0, &g_light);
    device->LightEnable(0, TRUE);

    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}

// Rejects null and pointers exactly equal to one of the fill words. Any other value passes, even
// one a few bytes past a fill word such as 0xCDCDCDD1, so true does not prove that the memory can
// be read.
bool IsValidPointer(const void* p)
{
    static const uintptr_t kFillWords[] = { 0xFEEEFEEE, 0xCDCDCDCD, 0xBAADF00D, 0xDDDDDDDD, 0xCCCCCCCC, 0xFDFDFDFD };
    if (!p)
        return false;
    uintptr_t value = reinterpret_cast<uintptr_t>(p);
    for (uintptr_t word : kFillWords)
        if (value == word)
            return false;
    return true;
}
