/*
 * Checks that a station's address comes from its environment variable when that holds text, and
 * otherwise from a fixed fallback.
 */
#include "fmod/RadioStations.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(RadioStations, SettingOrDefaultWithTheStationsPortAndPath)
{
    struct Case { RadioStation station; const char* variable; const char* fallback; } cases[] = {
        { kRadioClassical, "VNH_RADIO_CLASSICAL", "http://127.0.0.1:80/stream/1006" },
        { kRadioJPop, "VNH_RADIO_JPOP", "http://127.0.0.1:9010/" },
        { kRadioDance, "VNH_RADIO_DANCE", "http://127.0.0.1:8000" },
    };
    for (const Case& c : cases) {
        // The variable may be set in the environment the tests run in, so it is cleared first.
        unsetenv(c.variable);
        EXPECT_EQ(RadioStationAddress(c.station), c.fallback);
        setenv(c.variable, "", 1);
        EXPECT_EQ(RadioStationAddress(c.station), c.fallback) << "an empty setting is no setting";
        setenv(c.variable, "http://127.0.0.2:1234/live", 1);
        EXPECT_EQ(RadioStationAddress(c.station), "http://127.0.0.2:1234/live");
        unsetenv(c.variable);
    }
    // The count is no station itself and gives an empty address.
    EXPECT_EQ(RadioStationAddress(kRadioStationCount), "");
}
