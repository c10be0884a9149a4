#pragma once

#include "platform/engine/Application.h"

namespace backends {

// Opens addresses in the system's browser through SDL (SDL_OpenURL), for
// engine::Application::SetUrlOpener; an address the system will not open is logged.
engine::Application::UrlOpener SdlUrlOpener();

}  // namespace backends
