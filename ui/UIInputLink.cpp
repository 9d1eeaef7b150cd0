/*
 * Passes the input code's questions and changes on to the UI manager, and its track requests to
 * the live track list or the audio module.
 */
#include "ui/UIInputLink.h"

#include "audio/Audio.h"
#include "dxut/CDXUTComboBox.h"
#include "ui/ControlIds.h"
#include "ui/UIState.h"


bool UIInputLink::ShowHelpAt(float x, float y)
{
    return m_ui->ShowHelpAt(x, y);
}

bool UIInputLink::MinimapHitTest(float x, float y, int* column, int* row, bool centre)
{
    return m_ui->MinimapHitTest(x, y, column, row, centre);
}

bool UIInputLink::MusicOn()
{
    return m_ui->m_musicOn;
}

void UIInputLink::SetEdgeScroll(bool on)
{
    m_ui->m_edgeScroll = on;
}

SIZE UIInputLink::BackBufferSize()
{
    return SIZE{ LONG(m_ui->m_backBufferWidth), LONG(m_ui->m_backBufferHeight) };
}

bool UIInputLink::SelectedTrack(std::wstring* name)
{
    CDXUTComboBox* list = static_cast<CDXUTComboBox*>(m_ui->GetControl(kTrackList, DXUT_CONTROL_COMBOBOX));
    // The list may be missing, hidden, empty or without a selection; name is then left untouched.
    // The null test must come first.
    if (!list || !list->GetVisible() || list->GetNumItems() == 0 || !list->GetSelectedItem())
        return false;
    *name = list->GetSelectedItem()->strText;
    return true;
}

void UIInputLink::SelectTrack(const std::wstring& name)
{
    if (CDXUTComboBox* list = static_cast<CDXUTComboBox*>(m_ui->GetControl(kTrackList, DXUT_CONTROL_COMBOBOX)))
        list->SetSelectedByText(name.c_str());
}

std::vector<std::wstring> UIInputLink::TrackNames()
{
    // The names come from the audio module, so they do not depend on the track list being on
    // screen.
    return Audio::Instance()->GetTrackNames();
}
