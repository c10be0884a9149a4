#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/presentation/Renderer.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced, Tiled };
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// A sprite drawn in the world. Sprites are named; the backend looks the name up
// in the sprite table. An empty name draws nothing.
class SpriteRenderer : public Renderer {
public:
    const std::string& sprite() const { return _sprite; }
    // Copied into the name held, so renaming in play allocates nothing once the name has
    // been as long before.
    void SetSprite(std::string_view sprite) { _sprite.assign(sprite); }
    bool hasSprite() const { return !_sprite.empty(); }

    const Color& color() const { return _color; }
    void SetColor(Color color) { _color = color; }

    bool flipX() const { return _flipX; }
    void SetFlipX(bool flip) { _flipX = flip; }
    bool flipY() const { return _flipY; }
    void SetFlipY(bool flip) { _flipY = flip; }

    SpriteDrawMode drawMode() const { return _drawMode; }
    void SetDrawMode(SpriteDrawMode mode) { _drawMode = mode; }
    // The drawn size in world units for sliced and tiled modes.
    Vector2 size() const { return _size; }
    void SetSize(Vector2 size) { _size = size; }

    SpriteMaskInteraction maskInteraction() const { return _maskInteraction; }
    void SetMaskInteraction(SpriteMaskInteraction interaction) { _maskInteraction = interaction; }

private:
    std::string _sprite;
    Color _color = Color::white();
    Vector2 _size = Vector2::one();
    SpriteDrawMode _drawMode = SpriteDrawMode::Simple;
    SpriteMaskInteraction _maskInteraction = SpriteMaskInteraction::None;
    bool _flipX = false;
    bool _flipY = false;
};

}  // namespace engine
