/*
 * Checks that one engine step pumps the dispatcher exactly while a FramePump is alive, for posted
 * work and for a due timer alike.
 */
#include "platform/async/FramePump.h"

#include <gtest/gtest.h>

#include "platform/async/Combinators.h"
#include "platform/async/testing/AsyncTestSupport.h"

namespace async {
namespace {

using namespace std::chrono_literals;

TEST(FramePumpTest, EachFrameResumesWhatEndedAndStopsWhenThePumpGoes) {
    testing::MainThread main;
    engine::Engine engine;
    int ran = 0;
    {
        FramePump pump(engine, main.dispatcher);
        Task<void> delay = Delay(20ms);
        main.dispatcher.Post([&] { ++ran; });
        // Moves the clock to the delay's exact due time; the step's pump then ends it.
        main.clock.Advance(20ms);
        engine.Step(0.02f);
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(delay.IsCompleted());
    }
    // With the pump destroyed, this work stays in the queue and `ran` keeps its 1.
    main.dispatcher.Post([&] { ++ran; });
    engine.Step(0.02f);
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace async
