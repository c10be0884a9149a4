/*
 * Plays the receiving end of analytics delivery in tests, following a script of outcomes and
 * recording what it accepted. Deliver takes the next answer under the mutex and, on success,
 * stores the batch and wakes WaitForEvents. The readers take the same mutex and return copies, so
 * their results stay valid while deliveries go on.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace services::testing {

// Keeps every batch it took; answers the scripted results first (a throw where the script
// says Throw), then Delivered. Safe to read from the test's thread while the service's
// worker delivers.
class RecordingAnalyticsBackend final : public IAnalyticsBackend {
public:
    enum class Answer { Deliver, RetryLater, Reject, Throw };

    explicit RecordingAnalyticsBackend(std::deque<Answer> script = {}) : _script(std::move(script)) {}

    DeliveryResult Deliver(std::span<const AnalyticsEvent> batch) override {
        std::unique_lock lock(_mutex);
        // Counted before the answer is chosen, so failures count too: a script of RetryLater and
        // Throw followed by one success gives 3 attempts but one batch.
        ++_attempts;
        Answer answer = Answer::Deliver;
        if (!_script.empty()) {
            answer = _script.front();
            _script.pop_front();
        }
        switch (answer) {
            case Answer::Throw:
                throw std::runtime_error("the backend broke");
            case Answer::RetryLater:
                return DeliveryResult::RetryLater;
            case Answer::Reject:
                return DeliveryResult::Rejected;
            case Answer::Deliver:
                break;
        }
        // The span only views the caller's events, so they are copied to outlive this call.
        _batches.emplace_back(batch.begin(), batch.end());
        _changed.notify_all();
        return DeliveryResult::Delivered;
    }

    // Waits (not sleeps) until that many events were delivered; false after the time-out.
    bool WaitForEvents(std::size_t count, std::chrono::seconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(_mutex);
        // The predicate is tested before the first wait, so events delivered earlier count, and a
        // spurious wake-up just tests it again.
        return _changed.wait_for(lock, timeout, [&] { return CountLocked() >= count; });
    }

    std::vector<std::string> Names() const {
        const std::lock_guard lock(_mutex);
        std::vector<std::string> names;
        for (const auto& batch : _batches)
            for (const AnalyticsEvent& event : batch)
                names.push_back(event.name);
        return names;
    }
    std::vector<std::vector<AnalyticsEvent>> Batches() const {
        const std::lock_guard lock(_mutex);
        return _batches;
    }
    int Attempts() const {
        const std::lock_guard lock(_mutex);
        return _attempts;
    }

private:
    // Call with _mutex held. It must not lock by itself, because std::mutex is not recursive.
    std::size_t CountLocked() const {
        std::size_t count = 0;
        for (const auto& batch : _batches)
            count += batch.size();
        return count;
    }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Answer> _script;
    std::vector<std::vector<AnalyticsEvent>> _batches;
    int _attempts = 0;
};

}  // namespace services::testing
