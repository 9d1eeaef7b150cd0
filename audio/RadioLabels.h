#pragma once
// The names the player knows the three built-in radio stations by: the music sources list offers them, and
// the jukebox names a station's track by them.

#include "fmod/RadioStations.h"

#include <string>

// Returns the label of station, or null for a value that is no station.
const wchar_t* RadioStationLabel(RadioStation station);

// Sets station to the one labelled label; false when no station has that label.
bool RadioStationOfLabel(const std::wstring& label, RadioStation& station);

// Sets station to the one whose address is address; false when no station has that address.
bool RadioStationOfAddress(const std::string& address, RadioStation& station);
