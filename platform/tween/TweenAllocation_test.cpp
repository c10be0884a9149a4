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
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/BatchedColorFades.h"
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

// A link drawn and released darkens and lightens every piece over and over: once the first
// batches ran, batches of any size and overlap reuse their records.
TEST(TweenAllocationTest, BatchedFadesAllocateNothingOnceWarm) {
    engine::Engine engine;
    std::vector<engine::SpriteRenderer*> sprites;
    for (int i = 0; i < 300; ++i)
        sprites.push_back(&engine::GameObject::Create("piece").AddComponent<engine::SpriteRenderer>());
    BatchedColorFades& fades = BatchedColorFades::Of(*sprites.front());
    std::vector<BatchedColorFades::Handle> handles(sprites.size());
    const auto fadeSome = [&](std::size_t from, std::size_t count, float brightness) {
        for (std::size_t i = from; i < from + count; ++i) {
            fades.Stop(handles[i]);
            handles[i] = fades.Start(*sprites[i], engine::Color(brightness, brightness, brightness, 1.0f), 0.35f);
        }
    };
    const auto play = [&] {
        fadeSome(0, 300, 0.5f);  // the press darkens every piece
        for (std::size_t linked = 0; linked < 12; ++linked) {
            engine.StepFrames(1, 1.0f / 60.0f);
            fadeSome(linked * 20, 20, 1.0f);  // each new cell lights some
            fadeSome(linked * 20 + 5, 10, 0.5f);
        }
        fadeSome(0, 300, 1.0f);  // the release lights them all
        engine.StepFrames(30, 1.0f / 60.0f);
    };
    play();
    play();

    const long before = engine::testing::AllocationCount();
    play();
    play();
    EXPECT_EQ(engine::testing::AllocationCount() - before, 0);
}

}  // namespace
}  // namespace tween
