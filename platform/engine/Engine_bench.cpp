#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

struct Runner : engine::MonoBehaviour {};

engine::Routine Forever() {
    for (;;) co_await engine::NextFrame{};
}

engine::Routine OneFrame() { co_await engine::NextFrame{}; }

// One frame with 1,000 objects, each running a routine that waits a frame.
void BM_FrameWithThousandRoutines(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 1000; ++i)
        engine::GameObject::Create("runner").AddComponent<Runner>().StartCoroutine(Forever());
    engine.Step(0.02f);
    for (auto _ : state) engine.Step(0.02f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWithThousandRoutines);

// Starting a routine and letting it finish a frame later.
void BM_StartAndFinishRoutine(benchmark::State& state) {
    engine::Engine engine;
    auto& runner = engine::GameObject::Create("runner").AddComponent<Runner>();
    for (auto _ : state) {
        runner.StartCoroutine(OneFrame());
        engine.Step(0.02f);
    }
}
BENCHMARK(BM_StartAndFinishRoutine);

// Starting a routine that ends inside its first step.
void BM_StartInstantRoutine(benchmark::State& state) {
    engine::Engine engine;
    auto& runner = engine::GameObject::Create("runner").AddComponent<Runner>();
    auto instant = []() -> engine::Routine { co_return; };
    for (auto _ : state) benchmark::DoNotOptimize(runner.StartCoroutine(instant()));
}
BENCHMARK(BM_StartInstantRoutine);

}  // namespace
