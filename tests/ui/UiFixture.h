#pragma once
// The interface on a real window and device in the built run folder (the archive and the skin), driven
// through window messages as the framework delivers them and drawn frame by frame as the game draws it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "app/App.h"
#include "app/Callback.h"
#include "core/EventManager.h"
#include "d3d9/Direct3DDevice9.h"
#include "dxut/DXUTgui.h"
#include "framework/DXUT.h"
#include "scene/Graphics.h"
#include "ui/UIState.h"

class UiFixture : public ::testing::Test
{
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    void SetUp() override { Start(1024, 768); }

    void TearDown() override
    {
        if (UIState::Exists())
            delete UIState::Instance();
        if (App::Exists())
            delete App::Instance();
        g_gameLoaded = false;
        g_loadStep = 0;
        DXUTShutdown();
        for (const std::filesystem::path& recording : NewRecordings())
            std::filesystem::remove(recording);
        std::filesystem::current_path(m_oldDir);
    }

    // The program's start-up: window, device, then the application, which shows screen 0.
    void Start(int width, int height)
    {
        if (!std::getenv("DISPLAY"))
            setenv("VNH_OFFSCREEN", "1", 1);
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(VNH_RUN_DIR);
        m_recordingsBefore = Recordings();
        DXUTGetGlobalDialogResourceManager();
        ASSERT_EQ(DXUTInit(false, false, false), S_OK);
        DXUTSetCallbackMsgProc(MsgProc);
        DXUTCreateWindow(L"Vornhollow");
        ASSERT_EQ(DXUTCreateDevice(0, true, width, height), S_OK);
        ASSERT_TRUE(App::Instance() && EventManager::Exists()) << "the archive is in " << VNH_RUN_DIR;
        ASSERT_TRUE(UIState::Exists()) << "the application starts the interface";
        ui = UIState::Instance();
    }

    // What the message callback will do: every message to the interface's dialog.
    static LRESULT CALLBACK MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurther)
    {
        if (UIState::Exists())
            *noFurther = UIState::Instance()->hud.MsgProc(window, message, wParam, lParam);
        return 0;
    }

    static void Deliver(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        DXUTStaticWndProc(DXUTGetHWND(), message, wParam, lParam);
    }

    static void Key(UINT vk)
    {
        Deliver(WM_KEYDOWN, vk);
        Deliver(WM_KEYUP, vk);
    }

    // Clicks the middle of a shown button of the current screen, in window coordinates.
    void Click(int id)
    {
        CDXUTControl* button = ui->GetControl(id, DXUT_CONTROL_BUTTON);
        ASSERT_NE(button, nullptr) << "button " << id;
        ClickAt(ui->hud.m_x + button->m_x + button->m_width / 2, ui->hud.m_y + button->m_y + button->m_height / 2);
    }

    // Clicks a radio button or check box by its own square.
    void ClickBox(int id, UINT type)
    {
        CDXUTControl* box = ui->GetControl(id, type);
        ASSERT_NE(box, nullptr) << "control " << id;
        ClickAt(ui->hud.m_x + box->m_x + 5, ui->hud.m_y + box->m_y + 5);
    }

    static void ClickAt(int x, int y)
    {
        Deliver(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        Deliver(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }

    // The back-buffer point of world point (x, y, z) under the game's camera; false behind the camera.
    bool ScreenPoint(float x, float y, float z, float* px, float* py) const
    {
        const D3DXMATRIX viewProjection = Graphics::Instance()->GetCamera().GetViewMatrix() * g_projection;
        D3DXVECTOR4 clip;
        const D3DXVECTOR3 point(x, y, z);
        D3DXVec3Transform(&clip, &point, &viewProjection);
        if (clip.w <= 0.0f)
            return false;
        *px = (clip.x / clip.w * 0.5f + 0.5f) * float(ui->m_backBufferWidth);
        *py = (0.5f - clip.y / clip.w * 0.5f) * float(ui->m_backBufferHeight);
        return true;
    }

    // One frame as the callbacks run it: queued events, the game update, then the interface and minimap.
    void Frame()
    {
        EventManager::Instance()->Tick(std::numeric_limits<float>::infinity());
        if (g_gameLoaded)
            App::Instance()->Update(kFrameSeconds);
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        ASSERT_EQ(device->BeginScene(), S_OK);
        ui->Render(kFrameSeconds);
        if (g_gameLoaded)
            ui->DrawMinimap();
        device->EndScene();
    }

    // The back buffer after the last frame, 0xAARRGGBB with row 0 at the top.
    void ReadPixels()
    {
        ASSERT_EQ(DXUTGetD3DDevice()->ReadBackBuffer(m_pixels, &m_width, &m_height), S_OK);
    }
    D3DCOLOR Pixel(int x, int y) const { return m_pixels[size_t(y) * m_width + size_t(x)] | 0xFF000000; }

    // The recorded games in the run folder, and those the test has made.
    static std::set<std::filesystem::path> Recordings()
    {
        std::set<std::filesystem::path> found;
        const std::filesystem::path folder = std::filesystem::path(VNH_RUN_DIR) / "Assets" / "Recorded Games";
        if (std::filesystem::is_directory(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                found.insert(entry.path());
        return found;
    }
    std::vector<std::filesystem::path> NewRecordings() const
    {
        std::vector<std::filesystem::path> made;
        for (const std::filesystem::path& recording : Recordings())
            if (!m_recordingsBefore.count(recording))
                made.push_back(recording);
        return made;
    }

    // The ids of the dialog's controls, in order.
    std::vector<int> DialogIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < ui->hud.GetNumControls(); ++i)
            ids.push_back(ui->hud.GetControlAt(i)->GetID());
        return ids;
    }

    bool Visible(int id, UINT type) const
    {
        CDXUTControl* control = ui->GetControl(id, type);
        return control && control->GetVisible();
    }
    bool Enabled(int id, UINT type) const
    {
        CDXUTControl* control = ui->GetControl(id, type);
        return control && control->GetEnabled();
    }

    UIState* ui = nullptr;
    std::filesystem::path m_oldDir;
    std::set<std::filesystem::path> m_recordingsBefore;
    std::vector<D3DCOLOR> m_pixels;
    UINT m_width = 0, m_height = 0;
};
