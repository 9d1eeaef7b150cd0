#pragma once
// What the audio module reads and changes in the user interface: the sound switch and the track list
// (combo box 67). The UI manager hands the module its own link; until it does, this default applies:
// sound on and no track list on screen.

#include "core/Types.h"

#include <string>

class AudioUiLink
{
public:
    virtual ~AudioUiLink() = default;

    // True while the sound-effect switch is on.
    virtual bool IsSoundOn() const { return true; }

    // True when the track list control exists and holds an item with this text.
    virtual bool TrackListContains(const std::wstring&) const { return false; }

    // Adds an item to the track list control, when it exists, whose data is the track's playlist entry.
    virtual void AddToTrackList(const std::wstring&, u32) {}
};
