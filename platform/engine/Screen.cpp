#include "platform/engine/Screen.h"

#include <utility>

namespace engine {
namespace {
std::vector<Resolution> g_resolutions;
}  // namespace

const std::vector<Resolution>& Screen::resolutions() {
    return g_resolutions;
}
void Screen::SetResolutions(std::vector<Resolution> modes) {
    g_resolutions = std::move(modes);
}

}  // namespace engine
