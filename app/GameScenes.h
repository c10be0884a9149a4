#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/di/Fwd.h"

namespace glimvale {

class LevelFormat;
class LevelLibrary;

// What a developer run asks of the level scene, bound in the container before the scene
// loads. Without it the level scene plays the player's next level, chosen as it is built, so
// a level won leads to the one after it. A run that names a level (scripts, bots, benchmarks)
// goes from the loading scene straight into it, past the main menu; the menu's Play plays it
// again.
struct LevelSceneOptions {
    std::shared_ptr<const LevelFormat> level;  // none: the player's next level
    // The level's tutorial plays when it has one; off, the level plays as any other.
    bool tutorials = true;
};

// The library entry to play: the one asked for, else the player's next level (player level
// + 1, kept within the list). Throws std::out_of_range for an entry the list lacks.
std::size_t ChooseLevelIndex(const LevelLibrary& library, int playerLevel,
                             std::optional<int> levelIndex);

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
