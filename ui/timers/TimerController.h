#pragma once

// Countdowns: on boosters with a time limit, on the lives counter and on the live events'
// screens. TimerController holds the time left and ticks it down once a second, turning a
// clock hand a quarter turn per tick; its kinds differ in where the end comes from and which
// texts they fill (BoosterTimer, beside the boosters in ui/popups, is one more).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/extensions/DateTime.h"
#include "core/extensions/Timestamp.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace glimvale {


using Orvek::Extensions::TimeSpan;

// The countdown text: "hh:mm:ss" or "mm:ss" below a day; from a day on the days and the hours
// with the "day" and "hour" words of the "DateTime" table, the hour part never shown as 0
// ("1d 1h" for a day and half an hour). A negative time reads as 0.
std::string CountdownText(TimeSpan timeLeft, std::string_view dayWord, std::string_view hourWord);

// The base of every countdown. A timer is stopped (no sequence, hand at zero) until it is set;
// setting it always stops the run before. The time left never goes below zero: an end already
// past sets it to zero, which shows "00:00" and stops at the first tick. The ticks run as an
// endless sequence of one-second steps: the hand's quarter turn (eased in), then one second
// off the time, the text written and, at zero, the stop. PlayArrowAnimationRoutine starts it
// on the frame clock's next second, so the first tick lines up with the clock.
//
// The time left is counted from the frame clock (TimeManager), which only moves forward, so a
// device clock set back never adds time to a countdown.
class TimerController : public di::Injectable<TimerController> {
public:
    static constexpr std::string_view TimeTableReference = "DateTime";
    static constexpr float TimerArrowRotationInSeconds = 1.0f;

    // Template values; the hand is optional.
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Transform> timerArrowTransform;
    engine::Vector3 timerArrowRotation{0.0f, 0.0f, -90.0f};

    // Without a time manager (a test scene) the clock stands at the epoch.
    void InstallDependencies(TimeManager* timeManager) { _timeManager = timeManager; }
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnDestroy() override;

    // Counts down to `finishTime`.
    void SetTimer(Orvek::Extensions::Timestamp finishTime);
    // Counts down `seconds`.
    void SetTimer(std::int64_t seconds);
    void StartTimer();
    // Kills the sequence before and returns a new, paused one, kept as the current sequence.
    tween::Sequence GetSequence();
    std::string GetStringFormat() const;
    void ClockInitialize();
    void TextInitialize();

    TimeSpan Timer() const { return _timer; }
    bool IsRunning() const { return _sequence.IsActive(); }
    const tween::Sequence& CurrentSequence() const { return _sequence; }

protected:
    virtual void StringFormat();
    virtual void SetAnimation();
    virtual void StopTimer();

    // One tick: a second off, the text, the stop at zero. True when the timer stopped.
    bool TickDown();
    engine::Routine PlayArrowAnimationRoutine();
    void StartArrowAnimation();
    // The frame clock's time, or the epoch without one.
    Orvek::Extensions::Timestamp CurrentTime() const;
    void SetText(const engine::Ref<engine::Text>& text, const std::string& value) const;

    tween::Sequence _sequence;
    TimeSpan _timer{};
    Orvek::Extensions::Timestamp _currentTimeInSeconds;
    TimeManager* _timeManager = nullptr;

private:
    engine::Coroutine _startRoutine;
};

// The lives counter's hand: it turns while a life is on its way and stands at zero with full
// lives; the counter's text is the localisation's. Never more than a whole replenish time, so
// a device clock set back behind the countdown's start shows no extra time.
class LifeTimer final : public di::Injectable<LifeTimer, TimerController> {
public:
    engine::Ref<engine::Text> lifeTextShadow;

    void InstallDependencies(Progress* progress, LifeManager* lifeManager);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;
    void OnDisable() override;

    void ConfigureTimer();

protected:
    void StringFormat() override {}
    void StopTimer() override;

private:
    LifeManager* _lifeManager = nullptr;
};

// The Zuzid Uvuz prize bar's countdown to the active event's end. Without an event (locked, or
// none started) it stops and hides its object.
class InGameEventTimer final : public di::Injectable<InGameEventTimer, TimerController> {
public:
    engine::Ref<engine::Text> timerTextShadow;

    void InstallDependencies(ZuzidUvuzEventManager* zuzidUvuzEventManager) {
        _zuzidUvuzEventManager = zuzidUvuzEventManager;
    }
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;

    void SetPrizeTimer(Orvek::Extensions::Timestamp timestamp);

protected:
    void StringFormat() override;

private:
    ZuzidUvuzEventManager* _zuzidUvuzEventManager = nullptr;
};

// A countdown to an end the screen gives: the text shows at once and the ticks start.
class EventTimerController final : public di::Injectable<EventTimerController, TimerController> {
public:
    engine::Ref<engine::Text> timerTextShadow;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void StartEventTimer(Orvek::Extensions::Timestamp finishTime);

protected:
    void StringFormat() override;
};

// A hand that only turns: a long countdown with no text, started with the component.
class TimerAnimator final : public di::Injectable<TimerAnimator, TimerController> {
public:
    static constexpr std::int64_t AnimationDurationInSeconds = 85000;

    void Start() override;

protected:
    void StringFormat() override {}
    void StopTimer() override;
};

}  // namespace glimvale
