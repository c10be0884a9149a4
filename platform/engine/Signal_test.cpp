#include "platform/engine/Signal.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Listeners leave by their tokens in any order, many at a time, also while a raise runs; the
// ones left are called in subscription order, each once a raise.
TEST(SignalTest, ListenersLeavingInAnyOrderLeaveTheOthersInSubscriptionOrder) {
    Signal<int> signal;
    std::vector<int> calls;
    std::vector<Signal<int>::Token> tokens;
    for (int listener = 0; listener < 40; ++listener)
        tokens.push_back(signal.Subscribe([&calls, listener](int) { calls.push_back(listener); }));

    // Every third one leaves, from the back, and a token twice or unknown changes nothing.
    for (int listener = 39; listener >= 0; listener -= 3)
        signal.Unsubscribe(tokens[static_cast<std::size_t>(listener)]);
    signal.Unsubscribe(tokens[39]);
    signal.Unsubscribe(12345);
    // One more, taken out during a raise by a listener after it.
    const auto late = signal.Subscribe([&calls](int) { calls.push_back(100); });
    signal.Subscribe([&](int) { signal.Unsubscribe(late); });

    std::vector<int> expected;
    for (int listener = 0; listener < 40; ++listener)
        if ((39 - listener) % 3 != 0)
            expected.push_back(listener);
    expected.push_back(100);  // subscribed before the one that takes it out
    signal.Raise(0);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(signal.ListenerCount(), expected.size());

    calls.clear();
    expected.pop_back();
    signal.Raise(0);
    EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace engine
