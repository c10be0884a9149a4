/*
 * Keeps the view size, insets and display modes in file-wide variables and works out the safe area
 * on each call, so a new size or inset shows at the next read.
 */
#include "platform/engine/Screen.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {
std::vector<Resolution> g_resolutions;
int g_width = 1080;
int g_height = 1920;
Screen::Insets g_insets;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
    g_width = width < 1 ? 1 : width;
    g_height = height < 1 ? 1 : height;
}

Rect Screen::safeArea() {
    const float width = static_cast<float>(g_width);
    const float height = static_cast<float>(g_height);
    // Insets are cut to the view here, not when stored, since the view may change size later. On
    // 1080 by 1920 with top 100 and bottom 50 the result is {0, 50, 1080, 1770}.
    const float left = std::min(g_insets.left, width);
    const float bottom = std::min(g_insets.bottom, height);
    return {left, bottom, std::max(0.0f, width - left - g_insets.right),
            std::max(0.0f, height - bottom - g_insets.top)};
}

Screen::Insets Screen::safeAreaInsets() { return g_insets; }

void Screen::SetSafeAreaInsets(Insets insets) {
    g_insets = {std::max(0.0f, insets.top), std::max(0.0f, insets.bottom), std::max(0.0f, insets.left),
                std::max(0.0f, insets.right)};
}

const std::vector<Resolution>& Screen::resolutions() {
    return g_resolutions;
}
void Screen::SetResolutions(std::vector<Resolution> modes) {
    g_resolutions = std::move(modes);
}

}  // namespace engine
