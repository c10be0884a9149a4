#pragma once

#include <string>

#include "ops/devtools/DevelopmentOnly.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace services {
class ICrashReporter;
class IHaptics;
}  // namespace services

namespace glimvale {

class Configurations;
class IAuthenticationManager;

// The haptics test page: the device's constant pattern with the amplitude, frequency and
// duration of the three sliders, once or over and over (a pulse, then two durations of rest)
// until stopped.
class HapticPlayground final : public di::Injectable<HapticPlayground, devtools::DeveloperScreen> {
public:
    engine::Ref<engine::Slider> amplitudeSlider;
    engine::Ref<engine::Slider> frequencySlider;
    engine::Ref<engine::Slider> durationSlider;

    void InstallDependencies(services::IHaptics* haptics);
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Buttons.
    void Play();
    // Nothing while already playing.
    void PlayContinuous();
    void Stop();
    bool IsPlayingContinuously() const { return static_cast<bool>(_continuousHapticRoutine); }

private:
    engine::Routine ContinuousHapticRoutine();

    services::IHaptics* _haptics = nullptr;
    float _amplitude = 0.0f;
    float _frequency = 0.0f;
    float _duration = 0.0f;
    engine::Coroutine _continuousHapticRoutine;
};

// Shows the value of the slider it sits under on its own text, as "0.0##" (one to three
// decimals), on every change.
class SliderText final : public engine::MonoBehaviour {
public:
    void Start() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    static std::string Formatted(float value);

private:
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Text> _text;
};

// The crash-reporting test page. Once sign-in has initialised it names the test deployment and
// the player to the reporter; its buttons send a caught error, a failing routine and an error
// thrown on a background thread (caught there and handed back, so it cannot end the program),
// or all three.
class CrashlyticsManagerDemo final : public di::Injectable<CrashlyticsManagerDemo, devtools::DeveloperScreen> {
public:
    void InstallDependencies(IAuthenticationManager& authenticationManager, Configurations& configurations,
                             services::ICrashReporter& crashReporter);
    void Start() override;

    // Buttons.
    void TriggerException();
    void TriggerCoroutineException();
    void TriggerThreadException();
    void TriggerChain();

private:
    engine::Routine NameTheReporterRoutine();
    engine::Routine FailingRoutine();

    IAuthenticationManager* _authenticationManager = nullptr;
    Configurations* _configurations = nullptr;
    services::ICrashReporter* _crashReporter = nullptr;
};

}  // namespace glimvale
