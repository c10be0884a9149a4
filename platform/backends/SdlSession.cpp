/*
 * Starts an SDL subsystem, then SDL_ttf, then SDL_image. The constructor undoes its earlier steps
 * by hand when a later one fails, because a constructor that throws never has its destructor run.
 */
#include "platform/backends/SdlSession.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace backends {

// `_subsystem` keeps the choice, so the destructor quits the same subsystem that was started here.
SdlSession::SdlSession(bool video) : _subsystem(video ? SDL_INIT_VIDEO : SDL_INIT_EVENTS) {
    if (SDL_InitSubSystem(_subsystem) != 0)
        throw std::runtime_error(std::string("Cannot start SDL: ") + SDL_GetError());
    if (TTF_Init() != 0) {
        SDL_QuitSubSystem(_subsystem);
        throw std::runtime_error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        TTF_Quit();
        SDL_QuitSubSystem(_subsystem);
        throw std::runtime_error(std::string("Cannot start SDL_image: ") + IMG_GetError());
    }
}

// SDL_image keeps its PNG support to the end of the process: its shutdown does not count
// sessions.
SdlSession::~SdlSession() {
    TTF_Quit();
    SDL_QuitSubSystem(_subsystem);
}

bool SdlSession::DisplayAvailable() {
    // A variable set to an empty text counts as absent.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* value = std::getenv(variable); value && *value)
            return true;
    return false;
}

}  // namespace backends
