#include "progress/auth/FirebaseAccessibilityChecker.h"

#include "core/events/EventManager.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Time.h"

namespace glimvale {

FirebaseAccessibilityChecker::FirebaseAccessibilityChecker(
    IFirebaseAccessibility& authenticationManager)
    : _authenticationManager(authenticationManager) {}

FirebaseAccessibilityChecker::~FirebaseAccessibilityChecker() {
    Dispose();
}

void FirebaseAccessibilityChecker::Dispose() {
    *_alive = false;
    _checkTimeoutCancellation.Cancel();
}

void FirebaseAccessibilityChecker::FixedTick() {
    if (_accessibilityCheckTask.Valid() && !_accessibilityCheckTask.IsCompleted())
        return;
    _timeSinceLastCheckInSeconds += engine::Time::fixedDeltaTime();
    const float threshold = _firebaseIsAccessible ? FirebaseCheckThresholdWhenOnlineInSeconds
                                                  : FirebaseCheckThresholdWhenOfflineInSeconds;
    if (_timeSinceLastCheckInSeconds < threshold)
        return;
    _timeSinceLastCheckInSeconds = 0.0f;
    _checkTimeoutCancellation = async::CancellationTokenSource();
    _accessibilityCheckTask = CheckAccessibilityAsync(_alive, _checkTimeoutCancellation.Token());
}

async::Task<void> FirebaseAccessibilityChecker::CheckAccessibilityAsync(
    std::shared_ptr<const bool> alive, async::CancellationToken timeoutCancellation) {
    const async::Task<bool> probe = _authenticationManager.IsFirebaseAccessible();
    const async::Task<void> timeout = async::Delay(
        async::Milliseconds(AccessibilityCheckTimeoutInMilliseconds), timeoutCancellation);
    const std::size_t first = co_await async::WhenAny(probe, timeout);
    if (!*alive || first != 0)
        co_return;  // no answer in time: nothing changes

    bool accessible = false;
    try {
        accessible = probe.Result();
    } catch (...) {
        // a probe that failed counts as unreachable
    }
    if (_firebaseAccessibilityEverChecked && accessible != _firebaseIsAccessible)
        EventManager::FirebaseAccessibilityChanged(accessible);
    _firebaseIsAccessible = accessible;
    _firebaseAccessibilityEverChecked = true;
    _checkTimeoutCancellation.Cancel();
}

}  // namespace glimvale
