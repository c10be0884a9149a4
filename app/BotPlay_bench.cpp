// The bots at full fidelity, headless, on one core: every frame of every move is a real engine
// frame of the whole game (level scene, board, touch, falls, tools, the level's end), as the
// batch run plays. One iteration is one move of the bot, from the finger's press to the board
// at rest again (or the level's end); a play that ends starts the next on a new game, outside
// the timing. Reported: moves per second over the bot's steps alone (its choosing included),
// on the wall clock and in the main thread's processor time, which a busy machine disturbs
// less; the frames a move takes, the worst and the 99th-percentile frame, and the most
// allocations one frame made, also counted apart for the frames after each play's first
// moves, once the play's pools and buffers have grown to what play asks of them. A frame is
// the engine's step alone, without the bot's choosing and checking around it, timed twice: on
// the wall clock, and in the main thread's own processor time, which leaves out the time the
// machine gave to other threads (the game's workers included) and so shows the frame's own
// work on a shared machine. The worst frame's place tells where to look: its frame in the
// play, and whether it ended the play. The game's analytics run as in the program (to a file
// in the play's profile); the events their queue dropped are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/BotGame.h"
#include "board/Board.h"
#include "board/testing/FrameTimings.h"
#include "bot/BotPlayer.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "progress/records/Progress.h"
#include "tools/powerups/PowerUp.h"
#include "platform/engine/testing/AllocationCounter.h"

namespace glimvale {
namespace {

using testing::ThreadSeconds;

// A play's moves before its pools and buffers count as grown.
constexpr int WarmUpMovesPerPlay = 5;

double Percentile99(std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(0.99 * static_cast<double>(values.size() - 1))];
}

// Each engine frame's wall and processor time and allocations, and which frame took the most
// processor time.
struct FrameRecord {
    std::vector<double> seconds;
    std::vector<double> threadSeconds;
    std::size_t worstIndex = 0;
    long mostAllocations = 0;
    long mostAllocationsWarm = 0;
    long allocatingFramesWarm = 0;
    long framesWarm = 0;

    void Begin() {
        _allocationsBefore = engine::testing::AllocationCount();
        _start = std::chrono::steady_clock::now();
        _threadStart = ThreadSeconds();
    }
    void End(bool warm) {
        const double thread = ThreadSeconds() - _threadStart;
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - _start;
        const long allocations = engine::testing::AllocationCount() - _allocationsBefore;
        mostAllocations = std::max(mostAllocations, allocations);
        if (warm) {
            ++framesWarm;
            allocatingFramesWarm += allocations > 0 ? 1 : 0;
            mostAllocationsWarm = std::max(mostAllocationsWarm, allocations);
        }
        if (threadSeconds.empty() || thread > threadSeconds[worstIndex])
            worstIndex = threadSeconds.size();
        seconds.push_back(wall.count());
        threadSeconds.push_back(thread);
    }

private:
    long _allocationsBefore = 0;
    std::chrono::steady_clock::time_point _start;
    double _threadStart = 0;
};

// The level interface's power-ups unlocked, with a full stock each, for a bot that takes them
// first: every play then begins with nine uses.
std::vector<PowerUp*> ArmPowerUps(Progress& progress) {
    progress.SetPlayerLevel(Constants::DovrasGiftUnlockLevel - 1);
    progress.SetHammerPowerUp(Constants::MaxPowerUpCount);
    progress.SetWreckingBallPowerUp(Constants::MaxPowerUpCount);
    progress.SetMagicBrushPowerUp(Constants::MaxPowerUpCount);
    std::vector<PowerUp*> powerUps;
    for (const char* name : {"Hammer Power Up", "Wrecking Ball Power Up", "Magic Brush Power Up"})
        if (engine::GameObject* object = engine::GameObject::Find(name))
            if (auto* powerUp = object->GetComponent<PowerUp>()) {
                powerUp->SetActive(true);
                powerUps.push_back(powerUp);
            }
    return powerUps;
}

void BM_BotMovesOnTheLargestShippedLevel(benchmark::State& state, BotKind kind, bool powerUps) {
    using Clock = std::chrono::steady_clock;
    const HeadlessBatchOptions options;
    const auto level =
        engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName)->LargestLevel();
    int seed = 1;
    std::unique_ptr<BotPlayer> bot;
    std::unique_ptr<BotGame> game;
    bool settled = false;
    FrameRecord frame;
    int worstFrameOfPlay = 0;
    bool worstEndedPlay = false;
    std::size_t analyticsDropped = 0;
    const auto endPlay = [&] {
        bot.reset();
        if (services::AnalyticsService* analytics = game ? game->Analytics() : nullptr)
            analyticsDropped += analytics->DroppedEvents();
        game.reset();
    };
    const auto startPlay = [&] {
        endPlay();
        game = std::make_unique<BotGame>(options, level, seed);
        Board* board = game->Start();
        if (!board)
            return false;
        BotPlayOptions botOptions;
        botOptions.kind = kind;
        botOptions.seed = static_cast<std::uint32_t>(seed++);
        botOptions.frameSeconds = options.frameSeconds;
        botOptions.preferPowerUps = powerUps;
        bot = std::make_unique<BotPlayer>(*board, game->Engine(), botOptions);
        if (powerUps)
            bot->UsePowerUps(ArmPowerUps(game->PlayerProgress()));
        bot->onMoveSettled = [&](int) { settled = true; };
        bot->onFrameBegin = [&] { frame.Begin(); };
        bot->onFrameEnd = [&] { frame.End(bot->Result().movesMade > WarmUpMovesPerPlay); };
        return true;
    };

    double totalSeconds = 0;
    double totalThreadSeconds = 0;
    long moves = 0;
    for (auto _ : state) {
        if ((!bot || bot->Result().outcome != BotPlayOutcome::Playing) && !startPlay()) {
            state.SkipWithError("the level's board was not still after its start");
            break;
        }
        double seconds = 0;
        const double threadStart = ThreadSeconds();
        settled = false;
        bool playing = true;
        while (!settled && playing) {
            const Clock::time_point start = Clock::now();
            const std::size_t worstBefore = frame.worstIndex;
            playing = bot->Step();
            const std::chrono::duration<double> elapsed = Clock::now() - start;
            seconds += elapsed.count();
            if (frame.worstIndex != worstBefore) {
                worstFrameOfPlay = bot->Result().frames;
                worstEndedPlay = bot->Result().outcome != BotPlayOutcome::Playing;
            }
        }
        if (bot->Result().outcome == BotPlayOutcome::Failed) {
            state.SkipWithError(bot->Result().failure.c_str());
            break;
        }
        ++moves;
        totalSeconds += seconds;
        totalThreadSeconds += ThreadSeconds() - threadStart;
        state.SetIterationTime(seconds);
    }
    endPlay();
    if (frame.seconds.empty() || totalSeconds <= 0)
        return;
    const double worstThreadSeconds = frame.threadSeconds[frame.worstIndex];
    const double p99ThreadSeconds = Percentile99(frame.threadSeconds);
    const double p99Seconds = Percentile99(frame.seconds);
    state.counters["moves_per_s"] = static_cast<double>(moves) / totalSeconds;
    state.counters["moves_per_cpu_s"] = static_cast<double>(moves) / totalThreadSeconds;
    state.counters["frames_per_move"] =
        static_cast<double>(frame.seconds.size()) / static_cast<double>(moves);
    state.counters["worst_frame_us"] = frame.seconds.back() * 1e6;
    state.counters["p99_frame_us"] = p99Seconds * 1e6;
    state.counters["worst_frame_cpu_us"] = worstThreadSeconds * 1e6;
    state.counters["p99_frame_cpu_us"] = p99ThreadSeconds * 1e6;
    state.counters["worst_cpu_frame_of_play"] = worstFrameOfPlay;
    state.counters["worst_cpu_frame_ended_play"] = worstEndedPlay ? 1 : 0;
    // The events the analytics queue had no room for: none, or the frames outran the sink.
    state.counters["analytics_dropped"] = static_cast<double>(analyticsDropped);
    state.counters["most_allocs_frame"] = static_cast<double>(frame.mostAllocations);
    state.counters["most_allocs_warm_frame"] = static_cast<double>(frame.mostAllocationsWarm);
    state.counters["allocating_warm_frames"] =
        frame.framesWarm > 0 ? static_cast<double>(frame.allocatingFramesWarm) /
                                   static_cast<double>(frame.framesWarm)
                             : 0.0;
    state.SetLabel(level->name);
}
BENCHMARK_CAPTURE(BM_BotMovesOnTheLargestShippedLevel, random, BotKind::Random, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BotMovesOnTheLargestShippedLevel, greedy, BotKind::Greedy, false)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BotMovesOnTheLargestShippedLevel, power_ups_first, BotKind::Greedy, true)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace glimvale
