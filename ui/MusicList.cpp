// The options screen's music: the list of sources (stations, music files, playlists) and the jukebox's tracks.

#include "audio/Audio.h"
#include "audio/RadioLabels.h"
#include "core/TextConversion.h"
#include "dxut/DXUTgui.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"

namespace {


const char* const kMusicFolder = "Assets\\Music\\";
const char* const kPlaylistFolder = "Assets\\Music\\Playlists\\";
const char* const kMusicPatterns[] = { "Assets\\Music\\*.mp3", "Assets\\Music\\*.wav",
                                       "Assets\\Music\\Playlists\\*.m3u" };
// Counts the dot. Every extension passed to HasExtension must have exactly this length.
const size_t kExtensionLength = 4;

CDXUTComboBox* Combo(UIState* ui, int id)
{
    return static_cast<CDXUTComboBox*>(ui->GetControl(id, DXUT_CONTROL_COMBOBOX));
}

void SetChecked(UIState* ui, int id, bool checked)
{
    if (CDXUTCheckBox* box = static_cast<CDXUTCheckBox*>(ui->GetControl(id, DXUT_CONTROL_CHECKBOX)))
        box->SetChecked(checked);
}

// The extension is compared exactly: a name in capitals is listed by the search but not loaded.
bool HasExtension(const std::string& name, const char* extension)
{
    // The length test comes first because the subtraction would wrap round for a name shorter than
    // four characters.
    return name.size() >= kExtensionLength && name.compare(name.size() - kExtensionLength, kExtensionLength,
                                                           extension) == 0;
}

}

void UIState::FillMusicSources()
{
    CDXUTComboBox* sources = Combo(this, kMusicSources);
    if (!sources)
        return;
    // Emptied first, so that refilling does not list the sources twice.
    sources->RemoveAllItems();
    for (int station = 0; station < kRadioStationCount; ++station)
        sources->AddItem(RadioStationLabel(RadioStation(station)), nullptr);
    // ListFiles adds bare file names without their folder; LoadSelectedMusic puts the folder back
    // in front.
    for (const char* pattern : kMusicPatterns)
        ListFiles(pattern, kMusicSources);
    EnableControl(kLoadSelected, DXUT_CONTROL_BUTTON, true);
}

// The label alone tells what was chosen. The extension is tried first and selects the playlist or
// music folder; only a label without a known extension is looked up as a station. With nothing
// selected, music off, or a name that cannot be converted, nothing is loaded.
void UIState::LoadSelectedMusic()
{
    CDXUTComboBox* sources = Combo(this, kMusicSources);
    if (!m_musicOn || !sources || sources->GetNumItems() == 0 || !sources->GetSelectedItem())
        return;
    const std::wstring label = sources->GetSelectedItem()->strText;
    std::string name;
    if (!WideToAnsi(name, label))
        return;
    Audio* audio = Audio::Instance();
    if (HasExtension(name, ".m3u")) {
        audio->LoadPlaylist((kPlaylistFolder + name).c_str());
        return;
    }
    if (HasExtension(name, ".mp3") || HasExtension(name, ".wav")) {
        // The last argument separates the two kinds of track: false for a file, true for a
        // station's address.
        audio->AddTrack((kMusicFolder + name).c_str(), false);
        return;
    }
    RadioStation station;
    if (RadioStationOfLabel(label, station))
        audio->AddTrack(RadioStationAddress(station).c_str(), true);
}

void UIState::SetupOptionsScreen()
{
    SetChecked(this, kSoundSwitch, m_soundOn);
    SetChecked(this, kMusicSwitch, m_musicOn);
    const CDXUTCheckBox* music = static_cast<CDXUTCheckBox*>(GetControl(kMusicSwitch, DXUT_CONTROL_CHECKBOX));
    // Read back from the check box, so a screen without one counts as music off.
    const bool musicOn = music && music->GetChecked();
    ShowControl(kMusicSources, DXUT_CONTROL_COMBOBOX, musicOn);
    EnableControl(kMusicSources, DXUT_CONTROL_COMBOBOX, musicOn);
    // Must come before FillMusicSources, which enables the button again once the list is filled.
    EnableControl(kLoadSelected, DXUT_CONTROL_BUTTON, false);
    ShowControl(kJukeboxLabel, DXUT_CONTROL_STATIC, true);
    if (!musicOn)
        return;
    FillMusicSources();
    FillTrackList();
}
