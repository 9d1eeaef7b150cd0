/*
 * Looks up the built-in radio stations by value, label or address, scanning the few stations in
 * order.
 */
#include "audio/RadioLabels.h"

namespace {

// Indexed directly by RadioStation, so the labels must stay in the order of its values.
const wchar_t* const kLabels[kRadioStationCount] = {
    L"Classical Music",
    L"Japanese Pop/Rock",
    L"Dance / Techno",
};

}

const wchar_t* RadioStationLabel(RadioStation station)
{
    // The range is checked first because a RadioStation may be cast from any integer.
    return station >= 0 && station < kRadioStationCount ? kLabels[station] : nullptr;
}

bool RadioStationOfLabel(const std::wstring& label, RadioStation& station)
{
    for (int i = 0; i < kRadioStationCount; ++i)
        if (label == kLabels[i]) {
            station = RadioStation(i);
            return true;
        }
    return false;
}

bool RadioStationOfAddress(const std::string& address, RadioStation& station)
{
    for (int i = 0; i < kRadioStationCount; ++i)
        if (address == RadioStationAddress(RadioStation(i))) {
            station = RadioStation(i);
            return true;
        }
    return false;
}
