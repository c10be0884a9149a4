#pragma once

#include <memory>
#include <optional>

#include "app/BatchRun.h"
#include "app/GameApplication.h"
#include "app/GameScenes.h"
#include "app/HeadlessBatch.h"
#include "board/BoardInvariants.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/services/AnalyticsService.h"
#include "platform/ui/EventSystem.h"

namespace glimvale {

class Board;
class LevelFormat;
class Progress;

// One play's game for a bot, started as the program starts: an engine and physics of its own,
// the game's randomness seeded, a profile of its own (or the one the options name), the
// board's invariants watched from before the load, then the application with the level scene
// set to the level. Start steps fixed frames, accepting consent as the batch run does, until
// the level's board is still and the loading scene has gone. Runs on no other engine.
class BotGame {
public:
    BotGame(const HeadlessBatchOptions& options, std::shared_ptr<const LevelFormat> level,
            int seed);
    BotGame(const BotGame&) = delete;
    BotGame& operator=(const BotGame&) = delete;

    // The level's board once it is still; none when it was not within options.maxFrames.
    Board* Start();

    engine::Engine& Engine() { return _engine; }
    glimvale::Progress& PlayerProgress();
    const BoardInvariants& Invariants() const { return _invariants; }
    // The game's analytics service, once the application has made it.
    services::AnalyticsService* Analytics() {
        return _application.Container().TryResolve<services::AnalyticsService>();
    }

private:
    const HeadlessBatchOptions& _options;
    engine::Engine _engine;
    engine::Physics2DWorld _physics;
    engine::EventSystem _events;
    BatchProfile _profile;
    SeededRandomness _seeded;
    BoardInvariants _invariants;
    GameApplication _application;
    LevelSceneOptions _levelScene;
};

}  // namespace glimvale
