#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A display refresh rate as the ratio the display reports.
struct RefreshRate {
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 1;
    // In hertz; 0 for a ratio without a denominator.
    double value() const {
        return denominator == 0 ? 0.0 : double(numerator) / double(denominator);
    }
};

// One display mode of the screen.
struct Resolution {
    int width = 0;
    int height = 0;
    RefreshRate refreshRateRatio;
};

// The screen the game is shown on. Main thread only.
class Screen {
public:
    // The display modes the screen reports; a headless run reports none.
    static const std::vector<Resolution>& resolutions();
    // Set by the backend that owns the display (and by tests).
    static void SetResolutions(std::vector<Resolution> modes);

    // The size of the game's view in pixels: the window's drawable size on a desktop; a
    // headless run keeps the size of a phone held upright.
    static int width();
    static int height();
    // Set by the backend when the view changes size; each side at least 1.
    static void SetSize(int width, int height);
};

}  // namespace engine
