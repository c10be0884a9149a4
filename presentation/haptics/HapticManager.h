#pragma once

#include "platform/di/Container.h"

#include <unordered_set>

#include "core/constants/Constants.h"
#include "core/events/EventArgs.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Coroutine.h"
#include "platform/services/Haptics.h"

namespace glimvale {

class DummyWorkMonitor;
class Progress;

// Answers game events with haptic cues on the device's haptics: a negative button (leaving,
// closing) gets the negative preset, a win the theme-stage preset, every other cue the
// positive one. A shrink action or a breaking curtain holds one continuous vibration, pulsed
// every ContinuousVibrationTimeInSeconds until its finish releases it; a second start while
// one is held changes nothing. With vibrations off in the player's settings nothing is played.
class HapticManager final : public di::IInitializable, public di::IDisposable {
public:
    static constexpr services::HapticPattern PositiveValues{0.678f, 0.357f, 0.004f};
    static constexpr services::HapticPattern NegativeValues{0.678f, 0.657f, 0.004f};
    static constexpr services::HapticPattern ThemeStageValues{0.944f, 0.001f, 0.1f};
    static constexpr float ContinuousVibrationTimeInSeconds = 0.67f;
    using Inject = di::Inject<Progress&, DummyWorkMonitor&, services::IHaptics&>;

    HapticManager(Progress& progress, DummyWorkMonitor& routineRunner, services::IHaptics& haptics);
    ~HapticManager() override;

    void Initialize() override;
    void Dispose() override;

    void PlayHaptic(const services::HapticPattern& values);
    void StartContinuousVibration(const services::HapticPattern& values);
    void StopContinuousVibration();
    bool HoldsContinuousVibration() const { return static_cast<bool>(_continuousHapticRoutine); }

private:
    engine::Routine PlayContinuousHaptic(services::HapticPattern values);

    void ContinuousStartEventHandler(const ItemEventArgs& args);
    void ContinuousStopEventHandler(const ItemEventArgs& args);
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void LevelWonEventHandler(const LevelWonEventArgs& args);
    template <class Args>
    void CueEventHandler(const Args& args);

    DummyWorkMonitor& _routineRunner;
    Progress& _progress;
    services::IHaptics& _haptics;
    bool _interruptFlag = false;
    engine::Coroutine _continuousHapticRoutine;
    std::unordered_set<Constants::ButtonClick> _negativeButtonClicks;
    bool _subscribed = false;
};

}  // namespace glimvale
