/*
 * Answers the audio code from the live interface, looking the track list up afresh in each call
 * because controls are recreated with their screen.
 */
#include "ui/UIAudioLink.h"

#include "dxut/CDXUTComboBox.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"


static CDXUTComboBox* TrackList(UIState* ui)
{
    return static_cast<CDXUTComboBox*>(ui->GetControl(kTrackList, DXUT_CONTROL_COMBOBOX));
}

bool UIAudioLink::IsSoundOn() const
{
    return m_ui->m_soundOn;
}

bool UIAudioLink::TrackListContains(const std::wstring& text) const
{
    CDXUTComboBox* list = TrackList(m_ui);
    return list && list->ContainsItem(text.c_str());
}

void UIAudioLink::AddToTrackList(const std::wstring& text, u32 entry)
{
    // The number itself is stored in the pointer, which must not be dereferenced.
    if (CDXUTComboBox* list = TrackList(m_ui))
        list->AddItem(text.c_str(), reinterpret_cast<void*>(uintptr_t(entry)));
}
