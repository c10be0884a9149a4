#pragma once

#include "platform/presentation/Fwd.h"

namespace glimvale {

// The darkening of a cell's background sprite while a link is drawn, so that the pieces stand
// out; shared by the playing tiles and the border. The state flips when the colour animation
// starts, so a second darken (or lighten) in a row starts nothing.
class CellShade {
public:
    static constexpr float ChangeDurationInSeconds = 0.35f;
    static constexpr float DarkenedBrightness = 0.5f;

    // Nothing without a sprite.
    void Darken(engine::SpriteRenderer* sprite);
    void Lighten(engine::SpriteRenderer* sprite);
    bool IsDarkened() const { return _darkened; }
    // Stops a colour animation of the sprite where it is; for the owner's destruction.
    static void StopAnimation(engine::SpriteRenderer* sprite);

private:
    bool _darkened = false;
};

}  // namespace glimvale
