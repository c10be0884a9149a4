#pragma once

#include "platform/di/Fwd.h"

namespace engine {
class GameObject;
}

namespace glimvale {

class LevelPanelController;

// The boosters to take into the level, chosen on a level-start panel: three toggles under the
// panel's title and the panel's BoosterManager, which sends the choice to the level.
void AddBoosters(engine::GameObject& panel);

// Builds the level's popups in the scene being built: a canvas above the level's interface
// with the popup container and the win screen. Its components get their dependencies from
// `container`.
LevelPanelController& BuildLevelPopUps(di::Container& container);

}  // namespace glimvale
