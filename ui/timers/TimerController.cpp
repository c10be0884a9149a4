/*
 * Runs countdowns on a looping tween sequence whose callback takes one second off the time left.
 * Setting a timer stores the time and builds a paused sequence; a separate start then waits for
 * the clock to move on before playing it. The derived timers choose the end time and override the
 * virtual text and stop steps, which the shared tick calls. Because the stop is virtual, setting a
 * timer also runs the derived version.
 */
#include "ui/timers/TimerController.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "core/extensions/TimestampExtensions.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/Localization.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "progress/records/LifeManager.h"
#include "progress/records/TimeManager.h"

namespace glimvale {

using Orvek::Extensions::Timestamp;

namespace {

constexpr std::int64_t SecondsPerDay = 24 * 60 * 60;
constexpr TimeSpan OneSecond = std::chrono::seconds(1);

}  // namespace

std::string CountdownText(TimeSpan timeLeft, std::string_view dayWord, std::string_view hourWord) {
    // Whole seconds are rounded down before the clamp, so 59.9 seconds read as 00:59 and a
    // negative time as 0.
    const std::int64_t total = std::max<std::int64_t>(std::chrono::floor<std::chrono::seconds>(timeLeft).count(), 0);
    const std::int64_t days = total / SecondsPerDay;
    const std::int64_t hours = total % SecondsPerDay / 3600;
    const std::int64_t minutes = total % 3600 / 60;
    const std::int64_t seconds = total % 60;
    char text[64];
    if (days <= 0) {
        if (hours > 0)
            std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds);
        else
            std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64, minutes, seconds);
        return text;
    }
    // Under an hour past whole days still reads as one hour, never as "0h".
    std::snprintf(text, sizeof text, "%" PRId64, days);
    std::string shown(text);
    // With the words "d" and "h", 183600 seconds are 2 days and 10800 seconds over, shown as "2d
    // 3h". Minutes are dropped.
    shown.append(dayWord).append(" ").append(std::to_string(hours > 0 ? hours : 1)).append(hourWord);
    return shown;
}

// --- TimerController ---------------------------------------------------------------------------

void TimerController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(timerText);
    remap.Remap(timerArrowTransform);
}

// The sequence's callback holds a plain pointer to this component, so it must not outlive it.
void TimerController::OnDestroy() {
    if (_sequence.IsActive())
        _sequence.Kill();
}

Timestamp TimerController::CurrentTime() const { return _timeManager ? _timeManager->GetCurrentTime() : Timestamp(); }

void TimerController::SetTimer(Timestamp finishTime) {
    StopTimer();
    // Holds the clock's reading at the moment of setting; PlayArrowAnimationRoutine compares
    // against it to find out when time has moved on.
    _currentTimeInSeconds = CurrentTime();
    // An end already past counts as no time left, not as a negative time.
    _timer = std::max(Orvek::Extensions::Minus(finishTime, _currentTimeInSeconds), TimeSpan::zero());
    SetAnimation();
}

// The time left can be stored before the stop because StopTimer leaves _timer alone.
void TimerController::SetTimer(std::int64_t seconds) {
    _timer = std::max<TimeSpan>(std::chrono::seconds(seconds), TimeSpan::zero());
    _currentTimeInSeconds = CurrentTime();
    StopTimer();
    SetAnimation();
}

void TimerController::StartTimer() { StartArrowAnimation(); }

tween::Sequence TimerController::GetSequence() {
    if (_sequence.IsActive())
        _sequence.Kill();
    // Created paused: after SetTimer nothing ticks until StartArrowAnimation has run.
    _sequence = tween::Sequence::Create();
    _sequence.Pause().SetTarget(engine::Ref<engine::Object>(this));
    return _sequence;
}

std::string TimerController::GetStringFormat() const {
    engine::Localization& strings = engine::Localization::Shared();
    // Kept in a string of its own, so the view passed on stays valid whatever the second lookup
    // does.
    const std::string dayWord = strings.Entry(TimeTableReference, "day");
    return CountdownText(_timer, dayWord, strings.Entry(TimeTableReference, "hour"));
}

void TimerController::ClockInitialize() {
    if (engine::Transform* hand = timerArrowTransform.Get()) {
        // Running tweens go first, as they would otherwise turn the hand away from zero again.
        tween::Kill(*hand);
        hand->SetLocalRotation(engine::Quaternion::identity());
    }
}

void TimerController::TextInitialize() {
    if (engine::Text* text = timerText.Get()) {
        text->SetAlignment(engine::TextAlignment::Center);
        text->SetVerticalAlignment(engine::VerticalAlignment::Capline);
    }
}

void TimerController::SetText(const engine::Ref<engine::Text>& text, const std::string& value) const {
    if (engine::Text* shown = text.Get())
        shown->SetText(value);
}

void TimerController::StringFormat() { SetText(timerText, GetStringFormat()); }

// The clamp turns a last 0.4 seconds into zero instead of -0.6. The text is written before the
// stop, so the final "00:00" still appears. StopTimer then kills the sequence from inside its own
// callback, except in a kind whose override does not kill it.
bool TimerController::TickDown() {
    _timer = std::max(_timer - OneSecond, TimeSpan::zero());
    StringFormat();
    if (_timer > TimeSpan::zero())
        return false;
    StopTimer();
    return true;
}

void TimerController::SetAnimation() {
    tween::Sequence sequence = GetSequence();
    if (engine::Transform* hand = timerArrowTransform.Get())
        sequence.Append(tween::RotateLocal(*hand, timerArrowRotation, TimerArrowRotationInSeconds, tween::RotateMode::Full)
                            .SetEase(tween::Ease::InExpo));
    else
        sequence.AppendInterval(TimerArrowRotationInSeconds);
    // Appended after the turn, so the text changes when the hand arrives, not when it sets off.
    sequence.AppendCallback([this] { TickDown(); });
    // Incremental loops build on the last one: the hand goes on from -90 to -180 rather than
    // jumping back to 0 each second.
    sequence.SetLoops(tween::Endless, tween::LoopType::Incremental);
}

void TimerController::StopTimer() {
    if (_sequence.IsActive())
        _sequence.Kill();
    TextInitialize();
    ClockInitialize();
}

engine::Routine TimerController::PlayArrowAnimationRoutine() {
    // Without a time manager both sides are the epoch, so the condition stays false and the
    // sequence stays paused.
    co_await engine::WaitUntil{[this] { return CurrentTime() > _currentTimeInSeconds; }};
    _sequence.Play();
}

void TimerController::StartArrowAnimation() {
    // A start still waiting is dropped first, so setting the timer twice in a row leaves one
    // waiter. On an inactive object no routine is started and the sequence stays paused.
    if (_startRoutine)
        StopCoroutine(_startRoutine);
    if (gameObject().activeInHierarchy())
        _startRoutine = StartCoroutine(PlayArrowAnimationRoutine());
}

// --- LifeTimer ---------------------------------------------------------------------------------

void LifeTimer::InstallDependencies(Progress*, LifeManager* lifeManager) { _lifeManager = lifeManager; }

void LifeTimer::RemapReferences(const engine::ObjectRemap& remap) {
    TimerController::RemapReferences(remap);
    remap.Remap(lifeTextShadow);
}

void LifeTimer::OnEnable() { ConfigureTimer(); }

void LifeTimer::OnDisable() { StopTimer(); }

// Runs on each enable, so the time is read anew whenever the counter is shown. A countdown that
// reaches zero is not renewed by the tick; the next begins when this is called again.
void LifeTimer::ConfigureTimer() {
    if (!_lifeManager || _lifeManager->IsLifeFull()) {
        StopTimer();
        return;
    }
    // A clock set back behind the countdown's start shows at most one whole replenish time.
    SetTimer(std::clamp<std::int64_t>(_lifeManager->GetRemainingLifeReplenishTimeInSeconds(), 0,
                                      LifeManager::ReplenishTimeInSeconds));
    StartArrowAnimation();
}

void LifeTimer::StopTimer() {
    TimerController::StopTimer();
    if (engine::Text* shadow = lifeTextShadow.Get()) {
        shadow->SetAlignment(engine::TextAlignment::Center);
        shadow->SetVerticalAlignment(engine::VerticalAlignment::Capline);
    }
}

// --- InGameEventTimer ---------------------------------------------------------------------------

void InGameEventTimer::RemapReferences(const engine::ObjectRemap& remap) {
    TimerController::RemapReferences(remap);
    remap.Remap(timerTextShadow);
}

void InGameEventTimer::OnEnable() {
    // Showing the timer may itself start an event. The active event is read again afterwards
    // because activation can leave none.
    if (_zuzidUvuzEventManager && !_zuzidUvuzEventManager->ActiveEvent())
        _zuzidUvuzEventManager->ActivatePrizeBarEvent();
    const PrizeBarData* event = _zuzidUvuzEventManager ? _zuzidUvuzEventManager->ActiveEvent() : nullptr;
    if (!event) {
        // Locked, or no event started: nothing to count down to.
        StopTimer();
        // Once hidden, the object gets no further check from here; something else has to activate
        // it, which runs OnEnable again.
        gameObject().SetActive(false);
        return;
    }
    SetPrizeTimer(event->EndTimestamp);
}

void InGameEventTimer::SetPrizeTimer(Timestamp timestamp) {
    SetTimer(timestamp);
    // Written at once, since the first tick comes at least a second later and the old text would
    // stand until then.
    StringFormat();
    StartArrowAnimation();
}

void InGameEventTimer::StringFormat() {
    const std::string text = GetStringFormat();
    SetText(timerText, text);
    SetText(timerTextShadow, text);
}

// --- EventTimerController -----------------------------------------------------------------------

void EventTimerController::RemapReferences(const engine::ObjectRemap& remap) {
    TimerController::RemapReferences(remap);
    remap.Remap(timerTextShadow);
}

void EventTimerController::StartEventTimer(Timestamp finishTime) {
    SetTimer(finishTime);
    StringFormat();
    StartTimer();
}

void EventTimerController::StringFormat() {
    // Formatted once for both texts, so the shadow cannot differ from the text it lies under.
    const std::string text = GetStringFormat();
    SetText(timerText, text);
    SetText(timerTextShadow, text);
}

// --- TimerAnimator ------------------------------------------------------------------------------

void TimerAnimator::Start() {
    SetTimer(AnimationDurationInSeconds);
    StartArrowAnimation();
}

// Replaces the base's stop instead of extending it: only the hand is reset, and the sequence and
// the text are left alone. When the timer is set again, GetSequence still kills the old sequence.
void TimerAnimator::StopTimer() { ClockInitialize(); }

}  // namespace glimvale
