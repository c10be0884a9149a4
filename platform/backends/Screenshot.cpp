/*
 * Copies what the renderer has drawn into memory, where single pixels can be looked up or the
 * whole image saved as PNG. Read sets the size and the pixel array together, and At and SavePng
 * both rely on the array holding width * height entries.
 */
#include "platform/backends/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace backends {

Screenshot Screenshot::Read(SDL_Renderer& renderer) {
    Screenshot shot;
    if (SDL_GetRendererOutputSize(&renderer, &shot.width, &shot.height) != 0)
        throw std::runtime_error(std::string("Cannot read the drawing size: ") + SDL_GetError());
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    // The pitch is in bytes, four per pixel with no row padding, so rows lie back to back as At
    // and SavePng expect.
    if (SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, shot.pixels.data(),
                             shot.width * 4) != 0)
        throw std::runtime_error(std::string("Cannot read the drawn pixels: ") + SDL_GetError());
    return shot;
}

engine::Color Screenshot::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("Screenshot pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside " + std::to_string(width) + " x " + std::to_string(height));
    // Row-major index: at width 4, pixel (1, 2) is entry 2 * 4 + 1 = 9.
    const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
    // For 0x336699FF, shift 24 leaves 0x33 = 51, so red is 51 / 255 = 0.2.
    auto channel = [pixel](int shift) { return static_cast<float>((pixel >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

void Screenshot::SavePng(const std::filesystem::path& file) const {
    // Not checked: a folder that could not be made shows up as the failed write below.
    std::error_code error;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    struct FreeSurface {
        void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
    };
    // The surface borrows the pixel array, and freeing it leaves the array alone.
    std::unique_ptr<SDL_Surface, FreeSurface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA8888));
    if (!surface || IMG_SavePNG(surface.get(), file.c_str()) != 0)
        throw std::runtime_error("Cannot write the screenshot " + file.string() + ": " + IMG_GetError());
}

}  // namespace backends
