// Counts heap allocations made while the frame loop steps running tweens: the
// update must serve from its pools. This file replaces the global allocation
// functions for the whole test binary; they only count, then use malloc.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"


namespace tween {
namespace {

TEST(TweenAllocationTest, SteppingRunningTweensAllocatesNothing) {
    engine::Engine engine;
    std::vector<engine::Transform*> movers;
    for (int i = 0; i < 200; ++i)
        movers.push_back(&engine::GameObject::Create("mover").transform());
    for (engine::Transform* mover : movers) {
        Move(*mover, {1, 2, 0}, 0.5f).SetLoops(Endless, LoopType::Yoyo).OnUpdate([] {});
        ShakeRotation(*mover, engine::Vector3(0, 0, 20), 0.3f).SetLoops(Endless);
    }
    for (int i = 0; i < 50; ++i) {
        Sequence::Create()
            .Append(MoveX(*movers[i], 3, 0.2f))
            .AppendCallback([] {})
            .Join(Scale(*movers[i], 2, 0.3f))
            .SetLoops(Endless, LoopType::Yoyo);
    }
    engine.StepFrames(40, 0.02f);  // every tween has started and looped

    const long before = engine::testing::AllocationCount();
    ASSERT_GT(before, 0);  // the counter is live
    engine.StepFrames(100, 0.02f);
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace tween
