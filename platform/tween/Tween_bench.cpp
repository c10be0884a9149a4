/*
 * Measures how much tween work fits in a frame: many plain moves, a mix of tween kinds, tweens
 * inside sequences, and a start-and-finish churn. Each benchmark builds its own engine and movers
 * outside the timed loop, then times either whole engine steps or the manager's update alone.
 * Items processed count tweens, so the reported rate is tweens per second and can be compared
 * between benchmarks of different size.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr float Frame = 0.016f;

std::vector<engine::Transform*> MakeMovers(int count) {
    std::vector<engine::Transform*> movers;
    movers.reserve(count);
    for (int i = 0; i < count; ++i)
        movers.push_back(&engine::GameObject::Create("mover").transform());
    return movers;
}

// One frame of the engine with N moves running (endless there-and-back loops).
void BM_FrameWithRunningMoves(benchmark::State& state) {
    engine::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (engine::Transform* mover : MakeMovers(count))
        tween::Move(*mover, {3, 2, 0}, 0.5f).SetLoops(tween::Endless, tween::LoopType::Yoyo);
    // This untimed step takes the first frame of the new tweens, so the loop below measures only
    // tweens already under way.
    engine.Step(Frame);
    for (auto _ : state)
        engine.Step(Frame);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRunningMoves)->Arg(1000)->Arg(10000);

// The tween manager's update alone for 1,000 tweens of mixed kinds.
void BM_UpdateMixedTweens(benchmark::State& state) {
    engine::Engine engine;
    // 250 movers with four tweens each give the 1,000 items counted at the end.
    std::vector<engine::Transform*> movers = MakeMovers(250);
    for (engine::Transform* mover : movers) {
        tween::Move(*mover, {3, 2, 0}, 0.5f).SetLoops(tween::Endless, tween::LoopType::Yoyo);
        tween::Rotate(*mover, engine::Vector3(0, 0, 90), 0.4f).SetLoops(tween::Endless);
        tween::ShakeScale(*mover, 0.2f, 0.3f).SetLoops(tween::Endless);
        tween::MoveLocalY(*mover, 1.0f, 0.6f)
            .SetLoops(tween::Endless, tween::LoopType::Incremental);
    }
    engine.Step(Frame);
    tween::TweenManager& manager = tween::TweenManager::Get();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateMixedTweens);

// 1,000 tweens placed in 100 sequences of ten, each child a tenth of the timeline.
void BM_UpdateSequencedTweens(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::Transform*> movers = MakeMovers(100);
    for (engine::Transform* mover : movers) {
        tween::Sequence sequence = tween::Sequence::Create();
        // Ten moves of 0.1 s, appended one after another, make a timeline of 1 s that steps x
        // through 0 to 9.
        for (int i = 0; i < 10; ++i)
            sequence.Append(tween::MoveX(*mover, float(i), 0.1f));
        sequence.SetLoops(tween::Endless, tween::LoopType::Yoyo);
    }
    engine.Step(Frame);
    tween::TweenManager& manager = tween::TweenManager::Get();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_UpdateSequencedTweens);

// Starting 1,000 tweens and playing them to their end in the next frame.
void BM_StartAndFinishTweens(benchmark::State& state) {
    engine::Engine engine;
    std::vector<engine::Transform*> movers = MakeMovers(1000);
    tween::SetCapacity(1000, 0);
    for (auto _ : state) {
        for (engine::Transform* mover : movers)
            tween::Move(*mover, {1, 1, 0}, Frame);
        // Each move lasts exactly one Frame, so this step ends all tweens of the pass and the next
        // pass begins with none left over.
        engine.Step(Frame);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StartAndFinishTweens);

}  // namespace
