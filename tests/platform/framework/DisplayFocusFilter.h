#pragma once
// The test display is shared: another test program's window takes the focus at any moment, and SDL reports
// a focus change, even its own window's first focus, some 200 ms late. As an SDL event filter this keeps
// those changes out, so that the messages a test sees are the ones it caused; the user data, when given,
// points to a flag a test sets while it pushes focus changes of its own.

#include <SDL.h>

inline int KeepOutDisplayFocusChanges(void* letThrough, SDL_Event* event)
{
    const bool focus = event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                                          event->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    return !focus || (letThrough && *static_cast<const bool*>(letThrough));
}
