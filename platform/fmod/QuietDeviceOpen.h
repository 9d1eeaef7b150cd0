#pragma once
// Keeps the libraries under OpenAL Soft from printing their complaints while the sound device is looked for:
// on a machine without a sound card every backend tried would otherwise leave its error lines on the
// terminal, though the game only goes on silent. Asking for OpenAL Soft's log (ALSOFT_LOGLEVEL) keeps
// everything as printed.

class QuietDeviceOpen
{
public:
    // Turns OpenAL Soft's log off (it reads the setting once, at its first call) and hands ALSA an error
    // printer that prints nothing, unless ALSOFT_LOGLEVEL was set before the first open.
    QuietDeviceOpen();

    // Gives ALSA back its own error printer, so a device in use reports its faults as usual.
    ~QuietDeviceOpen();

    QuietDeviceOpen(const QuietDeviceOpen&) = delete;
    QuietDeviceOpen& operator=(const QuietDeviceOpen&) = delete;

private:
    typedef void (*AlsaErrorPrinter)(const char* file, int line, const char* function, int error,
                                     const char* format, ...);
    typedef int (*SetAlsaErrorPrinter)(AlsaErrorPrinter printer);

    static void PrintNothing(const char*, int, const char*, int, const char*, ...) {}

    void* m_alsa = nullptr;                   // libasound, opened here only to reach its printer setting
    SetAlsaErrorPrinter m_setPrinter = nullptr;
};
