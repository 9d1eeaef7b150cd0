#pragma once
// The input module's view of the interface: button hits, the minimap, the music and edge-scroll switches,
// the back buffer and the jukebox's track list.

#include "game/Input.h"

class UIState;

class UIInputLink : public InputLink
{
public:
    explicit UIInputLink(UIState* ui) : m_ui(ui) {}

    // True when the point lies over a visible button of the current screen.
    bool ShowHelpAt(float x, float y) override;
    // The minimap's hit test and cell.
    bool MinimapHitTest(float x, float y, int* column, int* row, bool centre) override;
    // The music switch.
    bool MusicOn() override;
    // Sets the edge-scroll switch.
    void SetEdgeScroll(bool on) override;
    // The interface's back-buffer size.
    SIZE BackBufferSize() override;
    // The selected item of the track list; false when the list is not shown or empty.
    bool SelectedTrack(std::wstring* name) override;
    // Selects the track list's item of that text.
    void SelectTrack(const std::wstring& name) override;
    // The jukebox's track names.
    std::vector<std::wstring> TrackNames() override;

private:
    UIState* m_ui;
};
