#include "platform/engine/Screen.h"

#include <utility>

namespace engine {
namespace {
std::vector<Resolution> g_resolutions;
int g_width = 1080;
int g_height = 1920;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
    g_width = width < 1 ? 1 : width;
    g_height = height < 1 ? 1 : height;
}

const std::vector<Resolution>& Screen::resolutions() {
    return g_resolutions;
}
void Screen::SetResolutions(std::vector<Resolution> modes) {
    g_resolutions = std::move(modes);
}

}  // namespace engine
