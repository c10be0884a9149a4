#pragma once

#include <memory>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "progress/auth/FirebaseAccessibilityProbe.h"

namespace glimvale {

// Repeats the reachability probe on physics time and announces each change through the
// hub's FirebaseAccessibilityChanged. Starting unreachable and never checked, the first check
// runs after 5 s of physics time and only records its answer; then a check runs 30 s after the
// end of the previous one while the database answers and 5 s after while it does not. Time
// spent inside a check does not count. A check waits at most 5000 ms for the probe: a slower
// probe is no answer, changes nothing and finishes unobserved. A probe that fails answers
// unreachable. Main thread only; the container calls FixedTick at every physics step.
class FirebaseAccessibilityChecker final : public di::IFixedTickable, public di::IDisposable {
public:
    using Inject = di::Inject<IFirebaseAccessibility&>;

    static constexpr float FirebaseCheckThresholdWhenOnlineInSeconds = 30.0f;
    static constexpr float FirebaseCheckThresholdWhenOfflineInSeconds = 5.0f;
    static constexpr int AccessibilityCheckTimeoutInMilliseconds = 5000;

    explicit FirebaseAccessibilityChecker(IFirebaseAccessibility& authenticationManager);
    // A check still running when the checker is disposed or goes ends at once, changing
    // nothing; its probe finishes unobserved.
    ~FirebaseAccessibilityChecker() override;
    void Dispose() override;
    FirebaseAccessibilityChecker(const FirebaseAccessibilityChecker&) = delete;
    FirebaseAccessibilityChecker& operator=(const FirebaseAccessibilityChecker&) = delete;

    void FixedTick() override;

    // The last known reachability; false until a check has answered.
    bool FirebaseIsAccessible() const noexcept { return _firebaseIsAccessible; }

private:
    async::Task<void> CheckAccessibilityAsync(std::shared_ptr<const bool> alive,
                                              async::CancellationToken timeoutCancellation);

    IFirebaseAccessibility& _authenticationManager;
    bool _firebaseIsAccessible = false;
    bool _firebaseAccessibilityEverChecked = false;
    float _timeSinceLastCheckInSeconds = 0.0f;
    async::Task<void> _accessibilityCheckTask;
    async::CancellationTokenSource _checkTimeoutCancellation;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
