#include "win32/WinQuit.h"

#include <mutex>

#include <SDL.h>

namespace {

struct QuitState {
    std::mutex lock;
    bool posted = false;
    int exitCode = 0;
};

QuitState& Quit()
{
    static QuitState state;
    return state;
}

}

void PostQuitMessage(int exitCode)
{
    {
        std::lock_guard<std::mutex> guard(Quit().lock);
        Quit().posted = true;
        Quit().exitCode = exitCode;
    }
    // A loop blocked in SDL_WaitEvent would not look at the flag until some other event arrived.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event = {};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }
}

bool PeekQuitMessage(int* exitCode)
{
    std::lock_guard<std::mutex> guard(Quit().lock);
    if (!Quit().posted)
        return false;
    Quit().posted = false;
    if (exitCode)
        *exitCode = Quit().exitCode;
    return true;
}
