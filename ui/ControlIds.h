#pragma once
// The interface's control ids (toolkit ids, description keys and event-handler cases) and the layout
// measures that more than one screen shares.

enum ControlId {
    kFullScreen = 0, kSettings = 1, kSinglePlayer = 2, kMultiplayer = 3, kQuit = 4, kFirstLogo = 5,
    kSecondLogo = 6, kTitleOptions = 7, kHudOptions = 8, kBackToTitle = 9, kBackToGame = 10, kPause = 11,
    kMusicSwitch = 12, kSoundSwitch = 13, kSendFirst = 14, kSendSecond = 15, kSendThird = 16, kBuildAttack = 17,
    kBuildSlow = 18, kBuildSplash = 19, kBuildWall = 20, kMoveFlag = 21, kRespawnBully = 22, kMoveTree = 23,
    kCredits = 25, kBegin = 27, kNetworkOk = 28, kNetworkCancel = 29, kTab = 30, kServerList = 31,
    kFirstTeamList = 32, kStatusLine = 36, kLoadingLabel = 37, kLoadingText = 38, kRecordOk = 44,
    kRecordCancel = 45, kFirstLobbyName = 49, kHostRadio = 56, kJoinRadio = 57, kJoinIPRadio = 58,
    kAddressBox = 59, kDontRecordRadio = 60, kRecordRadio = 61, kPlaybackRadio = 62, kRecordingList = 63,
    kMusicSources = 64, kLoadSelected = 65, kJukeboxLabel = 66, kTrackList = 67, kChatList = 69, kChatEdit = 70,
    kMinimapHelp = 77,
};

// The title dialog is centred on the back buffer by half a menu button.
const int kMenuHalfWidth = 63, kMenuHalfHeight = 11;
// The command buttons stand in a row this far above the bottom edge.
const int kCommandRowFromBottom = 120;
// The chat list and its edit box stand this far left of the right edge during a game.
const int kChatFromRight = 250, kChatListY = 50, kChatEditY = 150;
// The minimap image's top-left corner, from the right and bottom edges.
const int kMinimapInset = 180;
