/*
 * Wraps SDL_OpenURL in a callback that logs a failure.
 */
#include "platform/backends/SdlUrlOpener.h"

#include <SDL.h>

#include <string>

#include "platform/engine/Debug.h"

namespace backends {

engine::Application::UrlOpener SdlUrlOpener() {
    return [](std::string_view url) {
        // The copy supplies the terminating zero that a string_view may lack.
        if (SDL_OpenURL(std::string(url).c_str()) != 0)
            engine::Debug::LogWarning(std::string("The browser could not open the page: ") + SDL_GetError());
    };
}

}  // namespace backends
