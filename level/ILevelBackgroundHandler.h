#pragma once

namespace glimvale {

// The level's background picture, chosen by the player level and scaled to cover the level
// camera's view. The board generator asks for it once it has sized the camera. The picture
// handler itself comes with the difficulty skins of the meta screens.
class ILevelBackgroundHandler {
public:
    virtual ~ILevelBackgroundHandler() = default;
    virtual void SetBackground() = 0;
};

}  // namespace glimvale
