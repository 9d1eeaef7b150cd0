#pragma once
// The three built-in internet radio stations. Each address is a setting (VNH_RADIO_CLASSICAL, VNH_RADIO_JPOP,
// VNH_RADIO_DANCE) holding a full URL; unset, the station's own port and path on our default host.

#include <string>

enum RadioStation {
    kRadioClassical,
    kRadioJPop,
    kRadioDance,
    kRadioStationCount
};

// Returns the station's stream address.
std::string RadioStationAddress(RadioStation station);
