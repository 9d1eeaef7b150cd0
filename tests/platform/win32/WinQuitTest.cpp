/*
 * A quit posted with an exit code is read back once, and one posted from another thread also wakes
 * SDL's event wait.
 */
#include <gtest/gtest.h>

#include <thread>

#include <SDL.h>

#include "win32/WinQuit.h"

TEST(WinQuit, PostedQuitIsTakenOnce)
{
    int exitCode = -1;
    EXPECT_FALSE(PeekQuitMessage(&exitCode));
    PostQuitMessage(3);
    EXPECT_TRUE(PeekQuitMessage(&exitCode));
    EXPECT_EQ(exitCode, 3);
    EXPECT_FALSE(PeekQuitMessage(&exitCode));
    PostQuitMessage(0);
    EXPECT_TRUE(PeekQuitMessage(nullptr));
}

TEST(WinQuit, PostFromAnotherThreadWakesTheEventLoop)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // An event already queued could end the wait below in place of the posted quit, so the queue
    // is emptied first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::thread poster([] { PostQuitMessage(7); });
    poster.join();

    SDL_Event event;
    ASSERT_EQ(SDL_WaitEventTimeout(&event, 1000), 1);
    EXPECT_EQ(event.type, (Uint32)SDL_QUIT);
    int exitCode = -1;
    EXPECT_TRUE(PeekQuitMessage(&exitCode));
    EXPECT_EQ(exitCode, 7);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
