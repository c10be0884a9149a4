// Drawing one frame of the largest shipped level, still after its load, with SDL's software
// renderer into a picture of the window's default size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <stdexcept>

#include "app/GameApplication.h"
#include "app/GameScenes.h"
#include "board/Board.h"
#include "board/BoardStateController.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "platform/backends/OffscreenRenderer.h"
#include "platform/backends/SdlSession.h"
#include "platform/backends/SpriteArt.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/physics/Physics2DWorld.h"

namespace {

using namespace glimvale;

// Compares cell counts, so 9 x 9 (81) beats 8 x 10 (80). The strict comparison keeps the first of
// equal levels, which makes the choice stable for a given library order.
std::shared_ptr<const LevelFormat> LargestLevel(const LevelLibrary& library) {
    std::shared_ptr<const LevelFormat> largest;
    for (const auto& level : library.levelList)
        if (!largest || level->width * level->height > largest->width * largest->height)
            largest = level;
    if (!largest)
        throw std::runtime_error("The level library holds no level");
    return largest;
}

void DrawLargestLevel(benchmark::State& state) {
    backends::SdlSession session(false);
    // Declared before the engine and the application, so it is destroyed after them.
    engine::TemporaryDataDirectory profile("glimvale-draw-bench");
    engine::Engine engine;
    engine::Physics2DWorld physics;
    GameApplication application;
    di::Container& container = application.Container();
    LevelSceneOptions options{LargestLevel(container.Resolve<const LevelLibrary>())};
    // Bound before Start, so the level choice is in place when the scenes begin to load.
    container.Bind<LevelSceneOptions>().FromInstance(options);
    application.Start();
    // At most 900 steps of 1/60 s, or 15 seconds of game time, run outside the measurement.
    for (int frame = 0; frame < 900; ++frame) {
        engine.Step(1.0f / 60.0f);
        if (engine::GameObject::Find(GameScenes::ConsentDialog))
            EventManager::ButtonClicked(Constants::ButtonClick::AcceptTermsButton, false);
        // Asked for again on each pass, since there is no board until the level scene has made
        // one.
        const Board* board = container.TryResolve<Board>();
        // The null tests come first because the later calls go through those pointers. A scene
        // count of 1 means no other scene is still loaded beside the level.
        if (board && board->BoardStateController() && board->BoardStateController()->IsBoardStateStill() &&
            !board->HasWorkInProgress() && engine::SceneManager::sceneCount() == 1)
            break;
    }
    const auto art = engine::Resources::Load<backends::SpriteArtTable>(backends::SpriteArtTable::ResourceName);
    backends::OffscreenRenderer renderer(540, 960, *art);
    // One draw before timing keeps any first-use work out of the measured loop.
    renderer.Draw();
    for (auto _ : state)
        renderer.Draw();
    state.SetLabel(options.level->name + ", 540 x 960");
}

BENCHMARK(DrawLargestLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
