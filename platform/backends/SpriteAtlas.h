#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backends/SpriteArt.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace backends {

class FontLibrary;

// One rasterised sprite: its texture and its size in world units at scale 1.
struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    engine::Vector2 size = engine::Vector2::one();
    engine::Vector2 pivot{0.5f, 0.5f};  // see SpriteArt::pivot
    // Every pixel opaque (a filled square of opaque colours): drawn without blending, which
    // software renderers do much faster, unless its tint is see-through.
    bool opaque = false;
};

// The textures of every entry of the sprite-art table, rasterised once when made: the shape
// at PixelsPerUnit, the label drawn over it in the game's font. A name the table lacks draws
// as a magenta square, with one warning per name, so a forgotten entry shows on screen
// without stopping the game.
class SpriteAtlas {
public:
    static constexpr int PixelsPerUnit = 128;

    SpriteAtlas(SDL_Renderer& renderer, const SpriteArtTable& table, FontLibrary& fonts);
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    const SpriteTexture& Get(std::string_view name);
    const SpriteArtTable& table() const { return _table; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    SpriteTexture Rasterise(SDL_Renderer& renderer, const SpriteArt& art, FontLibrary& fonts);

    const SpriteArtTable& _table;
    std::unordered_map<std::string, SpriteTexture, Hash, std::equal_to<>> _textures;
    std::unordered_set<std::string, Hash, std::equal_to<>> _warned;
    SpriteTexture _missing;
};

}  // namespace backends
