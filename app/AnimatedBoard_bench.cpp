// The largest shipped level at rest with every item on its board animated: each item wears a
// skeleton with its controller (a piece the one of its template, every other item one given
// here), idling on a loop at its own speed, and every few frames one
// more item is tapped, another takes damage and a third falls, so tracks start, block, finish
// and clear while the frame is timed. Beside the board the level's mascot fidgets. The figures
// are those of FrameTimings over runs of 120 frames, after warm-up runs enough for the entry
// pools to grow.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/BotGame.h"
#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/FrameTimings.h"
#include "core/level/LevelFormat.h"
#include "core/level/LevelLibrary.h"
#include "items/Item.h"
#include "level/GameStateController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "presentation/skeleton/AnimationRandom.h"
#include "presentation/skeleton/DovraAnimatorComponent.h"
#include "presentation/skeleton/SkeletonAnimationController.h"

namespace glimvale {
namespace {

using Type = ISkeletonAnimationController::AnimationType;

constexpr int MaxFramesToRest = 3000;
constexpr int FramesPerRun = 120;
constexpr int WarmUpRuns = 12;
constexpr int FramesBetweenTaps = 4;

// The animation names are the ones Animate lists in animationReferences, so renaming one means
// changing both places. The idle loop carries its event halfway through, at 0.8 of 1.6 seconds.
constexpr const char* ItemSkeleton = R"({"bones": ["root", "body", "face"], "animations": [
  {"name": "create", "duration": 0.3}, {"name": "idle", "duration": 1.6, "events": [{"name": "blink", "time": 0.8}]},
  {"name": "tap", "duration": 0.35}, {"name": "damage", "duration": 0.4},
  {"name": "fallStart", "duration": 0.1}, {"name": "fall", "duration": 0.3}, {"name": "place", "duration": 0.25}]})";

constexpr const char* MascotSkeleton = R"({"animations": [
  {"name": "idle1", "duration": 2.0}, {"name": "idle2", "duration": 2.5}, {"name": "idle3", "duration": 1.5},
  {"name": "idle4", "duration": 3.5}, {"name": "idle5", "duration": 2.0}, {"name": "stress1", "duration": 1.0},
  {"name": "stress2", "duration": 1.0}, {"name": "idleTostress", "duration": 0.5}, {"name": "stressToidle", "duration": 0.5},
  {"name": "happy", "duration": 1.0}, {"name": "happyToidle", "duration": 0.5}, {"name": "sad", "duration": 1.0},
  {"name": "sadToidle", "duration": 0.5}]})";

// Builds the scene once, then plays it in runs. The object owns the game, while the board, the
// host and the controllers are held as plain pointers. Run may be called only when ready() is
// true, because it takes remainders by the number of controllers and dereferences the host, which
// is set along with the first of them.
class AnimatedBoard {
public:
    AnimatedBoard() {
        // Seeding comes before the game or any controller exists, so the animations' random draws
        // start from the same point each time the benchmark is set up.
        AnimationRandom::Seed(3);
        // This is a copy, so moving it into the game below leaves the library's own level
        // untouched. The name is taken before that move, which may empty the string.
        LevelFormat level = *engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName)->LargestLevel();
        _name = level.name;
        _game = std::make_unique<BotGame>(_options, std::make_shared<const LevelFormat>(std::move(level)), 1);
        _board = _game->Start();
        const auto itemData = std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(ItemSkeleton));
        // Returning here leaves _ready false, and the benchmark then skips itself with an error
        // instead of timing an unsettled board.
        if (!_board || !Rest())
            return;
        for (Tile* tile : _board->TileMatrix()->GetAllInsideBorderTiles())
            if (Item* item = tile->GetTopDown())
                Animate(*item, itemData);
        engine::GameObject& mascot = engine::GameObject::Create("Dovra");
        mascot.SetActive(false);
        mascot.AddComponent<skeleton::SkeletonGraphic>().SetSkeletonData(
            std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(MascotSkeleton)));
        mascot.AddComponent<DovraAnimatorComponent>();
        mascot.SetActive(true);
        _ready = !_controllers.empty();
    }

    bool ready() const { return _ready; }
    const std::string& name() const { return _name; }

    double Run(testing::FrameTimings& timings) {
        int frames = 0;
        // The predicate counts its own calls and asks to stop at the 120th. The number passed
        // before it is one higher, so that the predicate decides where a run ends.
        return timings.Run(
            _game->Engine(), _options.frameSeconds, FramesPerRun + 1, [&] { return ++frames >= FramesPerRun; },
            [&](int frame) {
                if (frame % FramesBetweenTaps != 0)
                    return;
                const std::size_t count = _controllers.size();
                // Steps of 7 spread the rounds over the board, and _next carries on from one run
                // to the next. With 10 controllers and _next at 0, the first round taps 7, damages
                // 0 and drops 2; the next one starts from 4. When the count shares no factor with
                // 7, every controller is tapped before one is tapped again.
                _next = (_next + 7) % count;
                _controllers[_next]->PlayTapAnimation(0);
                _controllers[(_next + 3) % count]->PlayDamageAnimation(0);
                // The coroutine is started on the first controller kept, whichever controller is
                // the one falling.
                _host->StartCoroutine(_controllers[(_next + 5) % count]->PlayFallAnimationsRoutine(0));
            });
    }

private:
    void Animate(Item& item, const std::shared_ptr<const skeleton::SkeletonData>& data) {
        // Pieces wear the skeleton of their template; the others are given one here.
        if (auto* own = dynamic_cast<SkeletonAnimationController*>(item.SkeletonAnimationController())) {
            Keep(*own);
            return;
        }
        engine::GameObject& look = engine::GameObject::Create("Skeleton");
        look.SetActive(false);
        look.transform().SetParent(&item.transform(), false);
        look.AddComponent<skeleton::SkeletonAnimation>().SetSkeletonData(data);
        auto& controller = look.AddComponent<SkeletonAnimationController>();
        controller.animationReferences = {{{"create"}, Type::Creation}, {{"idle"}, Type::Idle},
                                          {{"tap"}, Type::Tap},         {{"damage"}, Type::Damage},
                                          {{"fallStart"}, Type::FallStart}, {{"fall"}, Type::Fall},
                                          {{"place"}, Type::Place}};
        look.SetActive(true);
        controller.PlayCreationAnimation(true, {});
        controller.PlayIdleAnimation(0.15f);
        Keep(controller);
    }

    void Keep(SkeletonAnimationController& controller) {
        if (!_host)
            _host = &controller;
        _controllers.push_back(&controller);
    }

    // Steps the game until the board is still, has no work in progress and accepts touches. The
    // test comes before the step, so a board already at rest costs no frame. A missing state
    // controller counts as not yet at rest, and after 3000 frames the answer is false.
    bool Rest() {
        for (int frame = 0; frame < MaxFramesToRest; ++frame) {
            const BoardStateController* states = _board->BoardStateController();
            const GameStateController* gate = _board->GameStateController();
            if (states && states->IsBoardStateStill() && !_board->HasWorkInProgress() && gate && gate->IsTouchEnabled())
                return true;
            _game->Engine().Step(_options.frameSeconds);
        }
        return false;
    }

    // Declared before _game, so the options are destroyed after the game that was built from them.
    const HeadlessBatchOptions _options;
    std::string _name;
    std::unique_ptr<BotGame> _game;
    Board* _board = nullptr;
    std::vector<SkeletonAnimationController*> _controllers;
    engine::MonoBehaviour* _host = nullptr;
    std::size_t _next = 0;
    bool _ready = false;
};

void BM_AnimatedBoardAtRest(benchmark::State& state) {
    AnimatedBoard board;
    if (!board.ready()) {
        state.SkipWithError("the largest level never came to rest");
        return;
    }
    // Warm-up runs collect into an object of their own that is never reported, which keeps their
    // slower frames out of the figures.
    testing::FrameTimings warmUp;
    for (int run = 0; run < WarmUpRuns; ++run)
        board.Run(warmUp);
    testing::FrameTimings timings;
    for (auto _ : state)
        state.SetIterationTime(board.Run(timings));
    timings.Report(state);
    state.SetLabel(board.name());
}
// Manual time makes the benchmark count just the seconds that Run returns, not the whole loop
// body. The fixed 20 iterations give 20 x 120 = 2400 timed frames.
BENCHMARK(BM_AnimatedBoardAtRest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace glimvale
