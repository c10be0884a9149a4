/*
 * Turns sprite-art entries into SDL textures up front and then serves them by name. The
 * constructor sends each table entry through Rasterise, which paints pixels into a surface, blends
 * a label over them and uploads the result with MakeTexture. Get only looks names up, so drawing
 * never rasterises. The textures belong to the atlas and to the renderer it was built with.
 */
#include "platform/backends/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/backends/FontLibrary.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"

namespace backends {

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, FreeSurface>;

SDL_Color ToSdl(const engine::Color& color) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// The texture holds its own copy of the pixels, so the caller may free the surface afterwards.
SDL_Texture* MakeTexture(SDL_Renderer& renderer, SDL_Surface& surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(&renderer, &surface);
    if (!texture)
        throw std::runtime_error(std::string("Cannot make a texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

SpriteAtlas::SpriteAtlas(SDL_Renderer& renderer, const SpriteArtTable& table, FontLibrary& fonts)
    : _table(table) {
    _textures.reserve(table.entries().size());
    for (const SpriteArt& art : table.entries())
        _textures.emplace(art.name, Rasterise(renderer, art, fonts));
    SpriteArt missing;
    missing.fill = engine::Color(1.0f, 0.0f, 1.0f, 1.0f);
    missing.label = "?";
    _missing = Rasterise(renderer, missing, fonts);
}

// The renderer must still exist here, because destroying an SDL renderer also frees its textures.
SpriteAtlas::~SpriteAtlas() {
    for (auto& [name, sprite] : _textures)
        SDL_DestroyTexture(sprite.texture);
    SDL_DestroyTexture(_missing.texture);
}

SpriteTexture SpriteAtlas::Rasterise(SDL_Renderer& renderer, const SpriteArt& art, FontLibrary& fonts) {
    // At 128 pixels per unit a width of 1.5 gives 192 pixels; 0.01 would round to 1 and is raised
    // to 2.
    const int width = std::max(2, static_cast<int>(std::lround(art.size.x * PixelsPerUnit)));
    const int height = std::max(2, static_cast<int>(std::lround(art.size.y * PixelsPerUnit)));
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888));
    if (!surface)
        throw std::runtime_error(std::string("Cannot make a surface: ") + SDL_GetError());
    SDL_LockSurface(surface.get());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    RasteriseShape(art, width, height, pixels);
    // Copied row by row because the surface's pitch is in bytes and may be larger than width * 4.
    for (int row = 0; row < height; ++row)
        std::copy_n(pixels.data() + static_cast<std::size_t>(row) * width, width,
                    reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch));
    SDL_UnlockSurface(surface.get());
    if (!art.label.empty()) {
        // Sized from the shorter side: a 128 x 256 sprite gets a label of 70 pixels.
        const int fontPixels = static_cast<int>(std::min(width, height) * 0.55f);
        SurfacePtr label(TTF_RenderUTF8_Blended(fonts.At(fontPixels), art.label.c_str(), ToSdl(art.labelColor)));
        if (!label)
            throw std::runtime_error("Cannot draw the label of " + art.name + ": " + TTF_GetError());
        // Centres the label; one larger than the sprite gets negative offsets and the blit clips
        // it.
        SDL_Rect where{(width - label->w) / 2, (height - label->h) / 2, label->w, label->h};
        SDL_SetSurfaceBlendMode(label.get(), SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(label.get(), nullptr, surface.get(), &where);
    }
    // An outline's alpha counts only when the outline has a width.
    const bool opaque = art.shape == ArtShape::Square && art.fill.a >= 1.0f &&
                        (art.outlineWidth <= 0.0f || art.outline.a >= 1.0f) && art.label.empty();
    return {MakeTexture(renderer, *surface), art.size, art.pivot, opaque};
}

const SpriteTexture& SpriteAtlas::Get(std::string_view name) {
    if (auto found = _textures.find(name); found != _textures.end())
        return found->second;
    // The transparent hash finds a string_view without building a string, so only a name's first
    // miss allocates for the set.
    if (_warned.find(name) == _warned.end()) {
        _warned.emplace(name);
        engine::Debug::LogWarning(engine::Format("No sprite art for \"{0}\"; drawn as a magenta square", name));
    }
    return _missing;
}

}  // namespace backends
