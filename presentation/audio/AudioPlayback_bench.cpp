// A frame of play with sounds starting, ending, fading and throttled, on the null output: the
// time of the sound service's share of a frame and its heap allocations, which must be none
// once every key has played once.
#include <benchmark/benchmark.h>

#include "platform/engine/testing/AllocationCounter.h"
#include "presentation/audio/testing/AudioTestSupport.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// What a busy frame asks of the sound service: link steps, damage by health, a throttled
// click, a stop with its fade, and a query.
void BusyFrame(AudioManager& audio, int frame) {
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
    audio.PlaySoundOnIndex(GameAudioType::ItemDamage, ItemType::Bomb, frame % 3);
    audio.PlaySound(GameAudioType::ItemDamage, ItemType::Bomb);
    audio.PlaySound(GameAudioType::ItemTap, ItemType::None);
    if (frame % 7 == 0)
        audio.StopSound(GameAudioType::ItemDamage, ItemType::Bomb);
    benchmark::DoNotOptimize(audio.IsPlaying(GameAudioType::ItemTap, ItemType::None, 0.2f));
}

void BM_SoundsPlayingThroughAFrame(benchmark::State& state) {
    testing::AudioRig rig;
    AudioManager& audio = rig.audioManager;
    audio.PlayMusic(GameAudioType::MainMenuMusic);
    int frame = 0;
    // Warm: every key played, ended, stopped and faded at least once.
    for (; frame < 400; ++frame) {
        BusyFrame(audio, frame);
        rig.Frame();
    }
    const long before = engine::testing::AllocationCount();
    long iterations = 0;
    for (auto _ : state) {
        BusyFrame(audio, frame++);
        rig.Frame();
        ++iterations;
    }
    const long allocations = engine::testing::AllocationCount() - before;
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(std::max(iterations, 1L)));
    if (allocations > 0)
        state.SkipWithError("a frame with sounds allocated");
}
BENCHMARK(BM_SoundsPlayingThroughAFrame);

}  // namespace
}  // namespace glimvale
