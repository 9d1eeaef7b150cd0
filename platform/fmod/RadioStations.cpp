#include "fmod/RadioStations.h"

#include <cstdlib>

namespace {

struct StationSetting
{
    const char* variable;
    const char* defaultAddress;
};

// The default host is this machine, so that nothing leaves it unless a setting names a real station.
const StationSetting kStations[kRadioStationCount] = {
    { "VNH_RADIO_CLASSICAL", "http://127.0.0.1:80/stream/1006" },
    { "VNH_RADIO_JPOP", "http://127.0.0.1:9010/" },
    { "VNH_RADIO_DANCE", "http://127.0.0.1:8000" },
};

}

std::string RadioStationAddress(RadioStation station)
{
    if (station < 0 || station >= kRadioStationCount)
        return "";
    const char* value = std::getenv(kStations[station].variable);
    return value && *value ? value : kStations[station].defaultAddress;
}
