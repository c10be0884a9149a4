#pragma once

#include <memory>
#include <string_view>

#include "platform/di/Fwd.h"

namespace glimvale {

class LevelFormat;

// What a developer run asks of the level scene, bound in the container before the scene
// loads. Without it the level scene plays the player's next level.
struct LevelSceneOptions {
    std::shared_ptr<const LevelFormat> level;  // none: the player's next level
};

// The build list: the scenes this program ships, in build order. There are no scene files;
// each scene is built by the code registered under its name in GameScenes.cpp.
struct GameScenes {
    // Build index 0: asks for consent, then goes on to build index 1.
    static constexpr std::string_view ConsentScene = "Consent Scene";
    // Names of the objects the scenes are built with that others look up.
    static constexpr std::string_view ConsentDialog = "Consent Dialog";
    static constexpr std::string_view GameContextObject = "Game Context";
    static constexpr std::string_view LevelCameraObject = "Level Camera";

    // Registers the build list with the running engine. Scene components get their
    // dependencies from `container`, which must outlive every scene built from the list.
    static void Register(di::Container& container);
};

}  // namespace glimvale
