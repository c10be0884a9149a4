#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "level/ILevelBackgroundHandler.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class Progress;

// The picture behind the board: a new one every ten player levels, cycling through the list,
// scaled to cover the level camera's whole view and centred on it.
class LevelBackgroundHandler final : public di::Injectable<LevelBackgroundHandler>,
                                     public ILevelBackgroundHandler {
public:
    static constexpr int LevelsPerBackground = 10;

    // Sprite names; all of one size, pictureSize in world units at scale 1.
    std::vector<std::string> backgrounds;
    engine::Vector2 pictureSize = engine::Vector2::one();
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    // Without the progress record the first picture shows.
    void InjectDependencies(Progress* playerProgress) { _playerProgress = playerProgress; }

    // Without a picture to show (an empty list) the renderer is left without a sprite.
    void SetBackground() override;

    // Which picture a player level shows among `count`; none without any.
    static std::optional<std::size_t> BackgroundIndex(int playerLevel, std::size_t count);
    // The even scale at which a picture of these half extents covers an orthographic view of
    // half height `orthographicSize` on a screen of these pixels.
    static float CoverScale(float orthographicSize, float screenWidth, float screenHeight,
                            engine::Vector2 halfExtents);

private:
    Progress* _playerProgress = nullptr;
};

}  // namespace glimvale
