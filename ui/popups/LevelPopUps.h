#pragma once

#include "platform/di/Fwd.h"

namespace glimvale {

class LevelPanelController;

// Builds the level's popups in the scene being built: a canvas above the level's interface
// with the popup container and the win screen. Its components get their dependencies from
// `container`.
LevelPanelController& BuildLevelPopUps(di::Container& container);

}  // namespace glimvale
