/*
 * Drives two developer pages: one plays haptic pulses from slider values, the other sends sample
 * errors to a crash reporter. On the first, the sliders write into plain floats that the play code
 * reads, so a running loop picks up changes as it goes, while a separate label component follows
 * its slider by itself. On the second, a routine begun in Start waits for sign-in before naming
 * the player, and the buttons do not wait for it. That page uses its dependencies unchecked, so
 * they must be installed before it starts.
 */
#include "ops/devtools/TestPages.h"

#include <array>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <thread>

#include "ops/devtools/DevelopmentOnly.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Authentication.h"
#include "platform/services/Haptics.h"
#include "platform/services/Telemetry.h"
#include "platform/text/Text.h"
#include "platform/ui/Slider.h"
#include "progress/auth/IAuthenticationManager.h"
#include "progress/config/Configurations.h"

namespace glimvale {

// --- haptics ----------------------------------------------------------------------------

void HapticPlayground::InstallDependencies(services::IHaptics* haptics) { _haptics = haptics; }

void HapticPlayground::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(amplitudeSlider);
    remap.Remap(frequencySlider);
    remap.Remap(durationSlider);
}

void HapticPlayground::Start() {
    // Each slider's value, read now and kept on every change.
    const auto follow = [this](engine::Ref<engine::Slider>& slider, float HapticPlayground::*value) {
        // A slider that is not set leaves its value at the initial 0.
        if (engine::Slider* control = slider.Get()) {
            this->*value = control->value();
            control->onValueChanged.Subscribe(devtools::WhileAlive(
                *this, [value](HapticPlayground& page, float changed) { page.*value = changed; }));
        }
    };
    follow(amplitudeSlider, &HapticPlayground::_amplitude);
    follow(frequencySlider, &HapticPlayground::_frequency);
    follow(durationSlider, &HapticPlayground::_duration);
}

void HapticPlayground::Play() {
    // Without a haptics service the press does nothing, and the continuous loop runs on silently.
    if (_haptics)
        _haptics->Play({_amplitude, _frequency, _duration}, _duration);
}

void HapticPlayground::PlayContinuous() {
    // The handle doubles as the playing flag. A second loop would overwrite it, and Stop could
    // then no longer reach the first.
    if (!_continuousHapticRoutine)
        _continuousHapticRoutine = StartCoroutine(ContinuousHapticRoutine());
}

void HapticPlayground::Stop() {
    if (_continuousHapticRoutine)
        StopCoroutine(_continuousHapticRoutine);
    // Clearing the handle lets PlayContinuous start again and makes IsPlayingContinuously answer
    // false.
    _continuousHapticRoutine = {};
}

engine::Routine HapticPlayground::ContinuousHapticRoutine() {
    // The loop has no exit of its own; it runs until Stop ends the coroutine.
    while (true) {
        Play();
        // A duration of 0 still gives the frame back.
        if (_duration <= 0.0f)
            co_await engine::NextFrame{};
        // Each wait reads _duration afresh. At 0.5 the pulses start about 1 s apart, the first
        // wait covering the pulse itself and the second the gap; a slider moved during the first
        // wait already changes the second.
        co_await engine::WaitForSeconds{_duration};
        co_await engine::WaitForSeconds{_duration};
    }
}

std::string SliderText::Formatted(float value) {
    // The largest float has 39 digits before the point; with a sign, the point and three decimals
    // that makes 44 characters, so 48 are enough.
    std::array<char, 48> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3);
    // 2.5 arrives as "2.500" and is cut to "2.5"; 2 arrives as "2.000" and stops at "2.0", since
    // the zero after the point is kept.
    std::string text(buffer.data(), result.ptr);
    // "0.0##": at least one decimal, at most three.
    while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.')
        text.pop_back();
    return text;
}

void SliderText::Start() {
    _slider = GetComponentInParent<engine::Slider>();
    _text = GetComponent<engine::Text>();
    engine::Slider* slider = _slider.Get();
    // With either one missing, the label keeps the text it had and nothing is subscribed.
    if (!slider || !_text)
        return;
    _text->SetText(Formatted(slider->value()));
    // Captures the text handle and not this, so a slider that outlives the component never reaches
    // a dead object.
    slider->onValueChanged.Subscribe([text = _text](float value) {
        if (engine::Text* label = text.Get())
            label->SetText(Formatted(value));
    });
}

void SliderText::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(_slider);
    remap.Remap(_text);
}

// --- crash reports ----------------------------------------------------------------------

void CrashlyticsManagerDemo::InstallDependencies(IAuthenticationManager& authenticationManager,
                                                 Configurations& configurations,
                                                 services::ICrashReporter& crashReporter) {
    // Kept as plain pointers and not owned: all three must outlive the page.
    _authenticationManager = &authenticationManager;
    _configurations = &configurations;
    _crashReporter = &crashReporter;
}

void CrashlyticsManagerDemo::Start() { StartCoroutine(NameTheReporterRoutine()); }

engine::Routine CrashlyticsManagerDemo::NameTheReporterRoutine() {
    co_await engine::WaitUntil{[this] { return _authenticationManager->AuthenticationInitialized(); }};
    _crashReporter->SetCustomKey("isTestDeploy", _configurations->IsTestDeploy() ? "True" : "False");
    // The deployment key above is set in any case; with no service or no current user, the user id
    // is simply left unset.
    if (const services::IAuthenticationService* auth = _authenticationManager->auth())
        if (const auto user = auth->CurrentUser())
            _crashReporter->SetUserId(user->UserId());
}

void CrashlyticsManagerDemo::TriggerException() {
    try {
        throw std::runtime_error("Oh Bother");
    } catch (...) {
        _crashReporter->SetCustomKey("demo", "triggerException");
        // current_exception gives the error only while it is being handled, so it is recorded
        // inside the catch block.
        _crashReporter->RecordException(std::current_exception());
    }
}

engine::Routine CrashlyticsManagerDemo::FailingRoutine() {
    co_await engine::NextFrame{};
    throw std::runtime_error("Oh Co-Bother...");
}

void CrashlyticsManagerDemo::TriggerCoroutineException() {
    try {
        StartCoroutine(FailingRoutine());
    } catch (...) {
        _crashReporter->SetCustomKey("demo2", "trigggerCoroutineException");
        engine::Debug::Log("Coroutine exception sample");
        _crashReporter->RecordException(std::current_exception());
    }
}

void CrashlyticsManagerDemo::TriggerThreadException() {
    // An exception may not leave a thread's function (that ends the program): the worker
    // keeps it and the caller rethrows it here, where it is reported.
    std::exception_ptr failure;
    std::thread worker([&failure] {
        try {
            throw std::runtime_error("Oh Noes, I crashed in the background!");
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // The join must come before failure is read: it makes the worker's write visible here and
    // keeps the captured local alive for as long as the worker runs. The caller is blocked
    // meanwhile.
    worker.join();
    try {
        // Rethrowing an empty exception_ptr is undefined behaviour, hence the check.
        if (failure)
            std::rethrow_exception(failure);
    } catch (...) {
        _crashReporter->RecordException(std::current_exception());
    }
}

void CrashlyticsManagerDemo::TriggerChain() {
    // The first two calls catch and record their own sample errors, so neither keeps the next from
    // running.
    TriggerException();
    TriggerThreadException();
    TriggerCoroutineException();
}

}  // namespace glimvale
