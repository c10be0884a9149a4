#pragma once

#include <atomic>

#include "platform/async/Clock.h"

namespace async::testing {

// A clock that only moves when told to.
class ManualClock final : public IClock {
public:
    TimePoint Now() const override { return TimePoint(Milliseconds(_now.load())); }
    void Advance(Milliseconds by) { _now += by.count(); }

private:
    std::atomic<Milliseconds::rep> _now{0};
};

}  // namespace async::testing
