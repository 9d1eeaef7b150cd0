#include "fmod/QuietDeviceOpen.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

const char* const kLogLevelSetting = "ALSOFT_LOGLEVEL";
const char* const kNoLog = "0";
// OpenAL Soft loads ALSA itself when it tries that backend; this is the library it loads.
const char* const kAlsaLibrary = "libasound.so.2";

}

QuietDeviceOpen::QuietDeviceOpen()
{
    // Read before this class sets it, so a later open of the same run is kept as quiet as the first.
    static const bool logAsked = std::getenv(kLogLevelSetting) != nullptr;
    if (logAsked)
        return;
    setenv(kLogLevelSetting, kNoLog, 0);
    m_alsa = dlopen(kAlsaLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!m_alsa)
        return;
    m_setPrinter = reinterpret_cast<SetAlsaErrorPrinter>(dlsym(m_alsa, "snd_lib_error_set_handler"));
    if (m_setPrinter)
        m_setPrinter(&PrintNothing);
}

QuietDeviceOpen::~QuietDeviceOpen()
{
    if (m_setPrinter)
        m_setPrinter(nullptr);
    if (m_alsa)
        dlclose(m_alsa);
}
