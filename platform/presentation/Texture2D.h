#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// A picture's pixels in memory, rows from the bottom, that code can read colours from.
class Texture2D {
public:
    // Throws std::invalid_argument unless there is one colour per pixel of a non-empty picture.
    Texture2D(int width, int height, std::vector<Color> pixels);

    int width() const { return _width; }
    int height() const { return _height; }
    const Color& GetPixel(int x, int y) const;
    // Outside the picture nothing is written.
    void SetPixel(int x, int y, const Color& color);
    // The colour at (u, v) in shares of the width and height from the lower left corner,
    // blended from the four pixel centres around it; outside 0 to 1 the edge is held.
    Color GetPixelBilinear(float u, float v) const;

private:
    int _width;
    int _height;
    std::vector<Color> _pixels;
};

}  // namespace engine
