/*
 * Picks the target frame rate from the screen's fastest display mode, or a fixed one in the
 * editor, and reserves room for tweens.
 */
#include "app/ApplicationSettingsInstaller.h"

#include <algorithm>

#include "core/constants/EconomyConstants.h"
#include "platform/engine/Application.h"
#include "platform/tween/Tween.h"

namespace glimvale {

void ApplicationSettingsInstaller::Initialize() {
    engine::Application::SetTargetFrameRate(Constants::IsEditor ? EditorFrameRate
                                                                : GetRefreshRate());
    tween::SetCapacity(AnimationCapacity, SequenceCapacity);
}

int ApplicationSettingsInstaller::GetRefreshRate() {
    return GetRefreshRate(engine::Screen::resolutions());
}

int ApplicationSettingsInstaller::GetRefreshRate(
    const std::vector<engine::Resolution>& displayModes) {
    double highestInHertz = 0.0;
    for (const engine::Resolution& mode : displayModes)
        highestInHertz = std::max(highestInHertz, mode.refreshRateRatio.value());
    // The open range admits fractional rates: 90000/1001 is about 89.91 and gives 45. With modes
    // of 90 and 120 the highest is 120, so the result is 60. An empty list leaves 0, which gives
    // 60 too.
    return highestInHertz > 89.0 && highestInHertz < 91.0 ? NinetyHertzFrameRate : DefaultFrameRate;
}

}  // namespace glimvale
