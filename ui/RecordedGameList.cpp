// The list of recorded games on the title screen's record panel, and the events that start a recording or
// a playback.

#include "core/ErrorLog.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/TextConversion.h"
#include "dxut/DXUTgui.h"
#include "net/PathEventData.h"
#include "net/Replay.h"
#include "ui/ControlIds.h"
#include "ui/RecordedGameName.h"
#include "ui/UIState.h"
#include "win32/WinFileSearch.h"
#include "win32/WinPath.h"

#include <cstdio>

namespace {

// Lines of the interface's message table.
enum UiMessage { kRecordingFolderFailed = 0, kRecordingUnreadable = 1 };
const wchar_t* const kRecordingFailedNotice = L"This game cannot be recorded.";
const wchar_t* const kUnreadableNotice = L"That recorded game cannot be read.";

// The interface shows the failure itself; the log keeps which file it was.
void LogFailure(UiMessage message, const std::string& path)
{
    ErrorLog log("ui");
    log.SetFunction("Recorded games");
    log.LogDetail(message, path);
}

// A recording that opens and holds something; an empty one is a name reserved by a game never finished.
bool IsReadableRecording(const std::string& path)
{
    FILE* file = OpenGameFile(path.c_str(), "r");
    if (!file)
        return false;
    // One byte is enough to tell a written recording from a reserved name; the file is closed
    // before the answer is returned.
    const bool hasContent = std::fgetc(file) != EOF;
    std::fclose(file);
    return hasContent;
}

// Recording and playback requests both pass through here with the path as event data; only the
// event type tells them apart.
void Queue(const EventType& type, const std::string& path)
{
    PathEventData* data = new PathEventData(path);
    Event* e = new Event(type, data, 0);
    if (!e) {
        delete data;
        return;
    }
    EventManager::Instance()->QueueEvent(e);
}

}

// Adds to whatever the combo box already holds, so a caller that refills it must empty it first,
// as FillRecordedGames does. Items are bare file names with their extension and without the
// folder.
void UIState::ListFiles(const char* pattern, int comboId)
{
    CDXUTComboBox* list = static_cast<CDXUTComboBox*>(GetControl(comboId, DXUT_CONTROL_COMBOBOX));
    if (!list)
        return;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(CStrToWide(pattern).c_str(), &found);
    // Also the result when nothing matches the pattern, so an empty folder simply adds no items.
    if (search == INVALID_HANDLE_VALUE)
        return;
    // The first match is already in found when the search opens, hence the test at the end of the
    // loop.
    do {
        // Leaves out "." and "..", along with other names that begin with a dot.
        if (found.cFileName[0] != L'.')
            list->AddItem(found.cFileName, nullptr);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void UIState::FillRecordedGames()
{
    CDXUTComboBox* list = static_cast<CDXUTComboBox*>(GetControl(kRecordingList, DXUT_CONTROL_COMBOBOX));
    if (list)
        list->RemoveAllItems();
    ListFiles((std::string(kRecordedGamesFolder) + "*.vnp").c_str(), kRecordingList);
    // OK needs at least one item here, unlike in ShowRecordPanel, which enables it for a new
    // recording. With no files found the button is greyed.
    EnableControl(kRecordOk, DXUT_CONTROL_BUTTON, list && list->GetNumItems() > 0);
}

bool UIState::PostRecordGame()
{
    // The file exists, empty, from this call on, so the name is taken before the event is even
    // queued.
    const std::string path = MakeRecordingPath();
    if (path.empty()) {
        LogFailure(kRecordingFolderFailed, kRecordedGamesFolder);
        ShowNotice(kRecordingFailedNotice);
        return false;
    }
    Queue(Events::RecordGame, path);
    return true;
}

// Unlike PostRecordGame this shows no notice and queues the event in either case. When no path
// could be reserved it falls back to the plain timed name, which is neither created nor checked
// against names already taken.
void UIState::PostNetworkRecording()
{
    std::string path = MakeRecordingPath();
    if (path.empty())
        path = kRecordedGamesFolder + MakeRecordedGameName();
    Queue(Events::RecordGame, path);
}

bool UIState::OnRecordingFailed(Event*)
{
    ShowNotice(kRecordingFailedNotice);
    return true;
}

// False means that the chosen recording would not open or was empty. True also covers the case of
// no usable selection, where nothing is queued.
bool UIState::PostReplayGame()
{
    CDXUTComboBox* choices = static_cast<CDXUTComboBox*>(GetControl(kRecordingList, DXUT_CONTROL_COMBOBOX));
    std::string name;
    if (!choices || !choices->GetSelectedItem() || !WideToAnsi(name, choices->GetSelectedItem()->strText))
        return true;
    const std::string path = kRecordedGamesFolder + name;
    // Checked before queuing because ListFiles goes by name alone, so reserved but empty files
    // appear in the list too.
    if (!IsReadableRecording(path)) {
        LogFailure(kRecordingUnreadable, path);
        ShowNotice(kUnreadableNotice);
        return false;
    }
    Queue(Events::ReplayGame, path);
    return true;
}
