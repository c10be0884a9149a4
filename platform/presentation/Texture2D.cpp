/*
 * Stores a picture as one row-major array and reads it by whole pixel or blended between pixels,
 * where the blend relies on GetPixel to hold the edges.
 */
#include "platform/presentation/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Texture2D::Texture2D(int width, int height, std::vector<Color> pixels)
    : _width(width), _height(height), _pixels(std::move(pixels)) {
    // The sizes are checked before they are cast, so a negative one is never widened into a huge
    // count.
    if (width <= 0 || height <= 0 || _pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("A texture needs one colour for each pixel of a picture at least 1 x 1");
}

const Color& Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)];
}

// Unlike GetPixel, which clamps, this ignores a position outside, so drawing past the edge does
// not smear onto it.
void Texture2D::SetPixel(int x, int y, const Color& color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        return;
    _pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
            static_cast<std::size_t>(x)] = color;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half pixels.
    const float x = (std::isfinite(u) ? u : 0.0f) * static_cast<float>(_width) - 0.5f;
    const float y = (std::isfinite(v) ? v : 0.0f) * static_cast<float>(_height) - 0.5f;
    // Floor, not a cast, keeps the shares in 0 to 1 left of the first centre: u = 0 gives x =
    // -0.5, left = -1 and tx = 0.5, and both columns clamp to 0.
    const float left = std::floor(x);
    const float bottom = std::floor(y);
    const float tx = x - left;
    const float ty = y - bottom;
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(bottom);
    auto mix = [](const Color& a, const Color& b, float t) {
        return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
    };
    return mix(mix(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx), mix(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx),
               ty);
}

}  // namespace engine
