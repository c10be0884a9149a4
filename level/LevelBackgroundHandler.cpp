/*
 * Picks a picture from the player level, then sizes and places it against the level camera. The
 * sprite is set before the camera is looked up, so without a camera the picture still changes but
 * keeps its old scale and position.
 */
#include "level/LevelBackgroundHandler.h"

#include <algorithm>

#include "level/LevelView.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SpriteRenderer.h"
#include "progress/records/Progress.h"

namespace glimvale {

std::optional<std::size_t> LevelBackgroundHandler::BackgroundIndex(int playerLevel, std::size_t count) {
    if (count == 0)
        return std::nullopt;
    // Negative levels count as 0. With three pictures, level 27 gives step 2 and picture 2, while
    // level 30 gives step 3 and wraps to picture 0.
    const auto step = static_cast<std::size_t>(std::max(playerLevel, 0) / LevelsPerBackground);
    return step % count;
}

float LevelBackgroundHandler::CoverScale(float orthographicSize, float screenWidth, float screenHeight,
                                         engine::Vector2 halfExtents) {
    const float viewHeight = 2.0f * orthographicSize;
    const float viewWidth = viewHeight * screenWidth / screenHeight;
    // The larger ratio wins, so neither side leaves a gap. Size 5 on a 1000 by 2000 screen is a
    // view 5 wide and 10 high; half extents (2, 5) give 1.25 and 1, so 1.25.
    return std::max(viewWidth / (2.0f * halfExtents.x), viewHeight / (2.0f * halfExtents.y));
}

void LevelBackgroundHandler::SetBackground() {
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer)
        return;
    const int playerLevel = _playerProgress ? _playerProgress->PlayerLevel() : 0;
    const auto index = BackgroundIndex(playerLevel, backgrounds.size());
    if (!index) {
        renderer->SetSprite({});
        return;
    }
    renderer->SetSprite(backgrounds[*index]);
    engine::Camera* camera = LevelView::CameraOf(gameObject().scene());
    // The height is a divisor in CoverScale.
    if (!camera || engine::Screen::height() <= 0)
        return;
    const float scale = CoverScale(camera->orthographicSize(), static_cast<float>(engine::Screen::width()),
                                   static_cast<float>(engine::Screen::height()), pictureSize * 0.5f);
    engine::Transform& picture = renderer->transform();
    picture.SetLocalScale(engine::Vector3(scale, scale, scale));
    // Centred on the view, which the board generator has just moved onto the board.
    const engine::Vector3 view = camera->transform().position();
    // The picture keeps its own z, and with it its depth.
    picture.SetPosition(engine::Vector3(view.x, view.y, picture.position().z));
}

}  // namespace glimvale
