#pragma once
// The audio module's view of the interface: the sound switch and the jukebox's track list (combo box 67).

#include "audio/AudioUiLink.h"

class UIState;

class UIAudioLink : public AudioUiLink
{
public:
    explicit UIAudioLink(UIState* ui) : m_ui(ui) {}

    // The interface's sound switch.
    bool IsSoundOn() const override;
    // True when the track list is shown on this screen and holds an item with this text.
    bool TrackListContains(const std::wstring& text) const override;
    // Adds an item to the track list, when it is on this screen, with its playlist entry as the item's data.
    void AddToTrackList(const std::wstring& text, u32 entry) override;

private:
    UIState* m_ui;
};
