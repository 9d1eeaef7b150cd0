// The settings every test runs with, however it is started (make test, ctest, or the program by hand):
// broadcasts stay on loopback, message boxes never wait for a click, and no sound card is needed.
#include <cstdlib>

namespace {

struct TestSettings
{
    TestSettings()
    {
        setenv("VNH_BROADCAST_ADDR", "127.255.255.255", 1);
        setenv("VNH_MESSAGE_BOX", "stderr", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
};

const TestSettings kTestSettings;

}
