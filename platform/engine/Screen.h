#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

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

    // The part of the screen clear of notches and rounded corners, in pixels from the
    // bottom-left corner: the whole screen less the insets set. A desktop has none; a setting
    // (and tests) give them, and they follow the screen's size.
    static Rect safeArea();
    struct Insets {
        float top = 0.0f;
        float bottom = 0.0f;
        float left = 0.0f;
        float right = 0.0f;
    };
    static Insets safeAreaInsets();
    // Negative insets are taken as 0.
    static void SetSafeAreaInsets(Insets insets);
};

}  // namespace engine
