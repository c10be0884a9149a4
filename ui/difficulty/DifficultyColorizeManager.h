#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "platform/engine/Math.h"
#include "platform/engine/Signal.h"
#include "ui/difficulty/DifficultyAssets.h"

namespace glimvale {

// The look of the difficulty in force: inside the level scene (loaded, with no main menu
// beside it) the difficulty of the level being played, anywhere else that of the player's
// next level, which is what the main menu shows. Static, as the colorizers on every screen ask it; main thread only.
class DifficultyColorizeManager {
public:
    // Where the levels come from. The composition root sets them once; without them (or
    // when one answers none) the difficulty in force is easy.
    struct LevelSources {
        // The level set for the level scene; none before one is set.
        std::function<std::shared_ptr<const LevelFormat>()> levelInPlay;
        // The level the player will play next.
        std::function<std::shared_ptr<const LevelFormat>()> nextLevel;
    };
    static void SetLevelSources(LevelSources sources);

    static Constants::LevelDifficulty LevelDifficulty();

    // The set of the difficulty in force, loaded by its resource name; none (with a warning)
    // when the set cannot be read or the difficulty has no look, and then nothing changes look.
    static std::shared_ptr<const DifficultyAssets> GetAssets();
    // The set's first picture of the type; empty when it has none.
    static std::string_view GetImage(Constants::UIImageType type);
    static std::optional<DifficultyTextMaterial> GetMaterial(Constants::UIMaterialType type);
    // The set's text colour; white without a set.
    static engine::Color GetColor();

    // Every live colorizer listens here and applies its aspect again.
    static engine::Signal<>& OnSpriteUpdateCalled();
    static void UpdateSprites() { OnSpriteUpdateCalled().Raise(); }
};

}  // namespace glimvale
