#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Math.h"

namespace backends {

// A Backdrop fills its whole picture, shading from the fill at the top to the outline colour
// at the bottom under a few soft bands of light: the pictures behind the board.
enum class ArtShape { Circle, Square, Rounded, Diamond, Triangle, Hexagon, Star, Ring, Corner, Backdrop };

// A line that turns a rounded corner: it comes in from the picture's right edge, turns at
// `at` (from the picture's centre, where its two straight parts would meet) with `radius`,
// and leaves through the bottom edge; `width` thick. In world units. Pieces of a frame are
// made of it, turned and mirrored to each corner.
struct CornerLine {
    engine::Vector2 at;
    float radius = 0.0f;
    float width = 0.05f;
};

// How one sprite name is drawn: there are no art files, every picture is a shape with a fill,
// an outline and an optional short label (a glyph, a number), at a size in world units for a
// scale of 1.
struct SpriteArt {
    std::string name;
    ArtShape shape = ArtShape::Square;
    engine::Color fill = engine::Color::white();
    engine::Color outline = engine::Color::black();
    float outlineWidth = 0.08f;  // of the shorter side
    engine::Vector2 size = engine::Vector2::one();
    // The point of the picture that stands on its object, in shares of its size from the
    // lower left corner: a part that grows from one end (a log's middle) stands on that end.
    engine::Vector2 pivot{0.5f, 0.5f};
    std::string label;
    engine::Color labelColor = engine::Color::white();
    // Lit a little from the top; off for pieces that must match whichever way they turn.
    bool lit = true;
    CornerLine corner;  // the shape of a Corner
};

// The sprite-art table, the asset "Sprite Art": a palette of named colours and one entry per
// sprite name. A colour is "#RRGGBB", "#RRGGBBAA" or a palette name. Loading refuses an entry
// without a name, a name given twice, an unknown shape or colour, a size that is not positive
// and a label longer than MaxLabelBytes, naming the entry and the field.
class SpriteArtTable {
public:
    static constexpr std::string_view ResourceName = "Sprite Art";
    static constexpr std::size_t MaxLabelBytes = 8;

    static SpriteArtTable FromAsset(const nlohmann::json& asset, std::string_view resourceName);

    // The entry of a sprite name, or nullptr.
    const SpriteArt* Find(std::string_view name) const;
    std::span<const SpriteArt> entries() const { return _entries; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<SpriteArt> _entries;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> _byName;
};

// Draws the shape of `art` (not its label) into `pixels`, `width` x `height` RGBA pixels,
// rows top first, each pixel 0xRRGGBBAA. The shape fills the picture, antialiased at its
// edge; the fill is lit a little from the top, so the centre has the fill colour itself.
void RasteriseShape(const SpriteArt& art, int width, int height, std::span<std::uint32_t> pixels);

std::uint32_t PackRgba(const engine::Color& color);

}  // namespace backends
