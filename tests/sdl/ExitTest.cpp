// Ending the game leaves SDL as it is: the sound device's thread may be
// opening or closing it at that moment, and posts its wake-up to SDL's event
// queue, so tearing SDL's events (or anything else) down under it could
// crash the exit. This program's own SDL_QuitSubSystem and SDL_Quit stand
// in front of SDL's, and tell on any call.

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "systems/sdl/Form1.h"
#include "systems/sdl/SdlPlatform.h"

namespace {

bool watching = false;
constexpr int kToreDown = 3;

}  // namespace

extern "C" void SDL_QuitSubSystem(Uint32 flags) {
    if (watching) _exit(kToreDown);
    using Real = void (*)(Uint32);
    reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_QuitSubSystem"))(flags);
}

extern "C" void SDL_Quit() {
    if (watching) _exit(kToreDown);
    using Real = void (*)();
    reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_Quit"))();
}

namespace {

TEST(Exit, TheProcessEndsWithoutTearingSdlDown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        platform::SdlPlatform window(gfx::form1Window());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) _exit(2);
        watching = true;
        window.exitProcess();
        _exit(1);  // never reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), kToreDown) << "SDL was torn down at exit";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
