#pragma once

#include <vector>

#include "platform/di/Lifecycle.h"
#include "platform/engine/Screen.h"

namespace glimvale {

// Sets the frame rate and the capacity of the value animations when the container starts.
class ApplicationSettingsInstaller final : public di::IInitializable {
public:
    static constexpr int EditorFrameRate = 60;
    static constexpr int DefaultFrameRate = 60;
    // A 90 Hz display runs the game at half its rate rather than at a rate it cannot hold.
    static constexpr int NinetyHertzFrameRate = 45;
    static constexpr int AnimationCapacity = 1000;
    static constexpr int SequenceCapacity = 100;

    void Initialize() override;

    // The frame rate to aim for on the screen's display modes.
    static int GetRefreshRate();
    // The same for the given modes: 45 when the highest refresh rate among them is a 90 Hz
    // one (above 89 and below 91), else 60 (also with no modes at all).
    static int GetRefreshRate(const std::vector<engine::Resolution>& displayModes);
};

}  // namespace glimvale
