#include "app/HeadlessBatch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "app/BatchRun.h"
#include "app/BoardReport.h"
#include "app/GameApplication.h"
#include "app/GameScenes.h"
#include "app/LevelFile.h"
#include "app/PointerScript.h"
#include "board/Board.h"
#include "board/BoardEventLog.h"
#include "board/BoardStateController.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/level/LevelLibrary.h"
#include "core/scenes/Scenes.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/input/PointerDriver.h"
#include "platform/async/ThreadPool.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/Time.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/ui/InterfaceReport.h"
#include "progress/records/Progress.h"

namespace glimvale {

namespace {

using engine::Format;

void ReportPlayer(std::string_view when, const Progress& progress, std::ostream& out) {
    out << Format(
        "Player {0}: level {1}, lives {2}, gold {3}, stardust {4}, wins in a row {5}, losses in a "
        "row {6}\n",
        when, progress.PlayerLevel(), progress.Life(), progress.Gold(), progress.StarDust(),
        progress.ConsecutiveWinsCount(), progress.ConsecutiveFailCount());
}

using engine::SceneManager;

// Against a cloud the run steps its frames far faster than the cloud answers. Before each
// frame it waits for the answers to what the frames before asked (the requests of the workers
// and the document database's calls), so every answer lands at the same frame each time and a
// replay against a server prints the same as often as it is played.
class CloudPace {
public:
    CloudPace(const services::CloudSettings& cloud, di::Container& container) {
        if (!cloud.endpoint)
            return;
        _workers = container.TryResolve<async::ThreadPool>();
        _database = container.TryResolve<docdb::DocumentDatabase>();
    }

    void BeforeFrame() const {
        if (_workers)
            _workers->Drain();
        if (_database)
            _database->WaitForCalls();
    }

private:
    async::ThreadPool* _workers = nullptr;
    docdb::DocumentDatabase* _database = nullptr;
};

void ReportScenes(std::ostream& out) {
    out << Format("Active scene: \"{0}\"; loaded:", SceneManager::GetActiveScene().name());
    for (int index = 0; index < SceneManager::sceneCount(); ++index)
        out << Format(" \"{0}\"", SceneManager::GetSceneAt(index).name());
    out << '\n';
}

// `source` says where the level comes from: "entry 3 of 40 in ..." or "from the file ...".
void ReportLevel(const LevelFormat& level, std::string_view source, std::ostream& out) {
    out << Format("Level \"{0}\", {1}: {2} x {3} tiles, {4} moves, {5}", level.name, source,
                  level.width, level.height, level.moveCount,
                  Constants::ToString(level.levelDifficulty));
    for (const LevelTask& task : level.levelTasks)
        out << Format("; task {0} x {1}", task.count, Constants::ToString(task.itemType));
    out << '\n';
}

// Waits for the start's synchronisation once the board is still, and reports how it ended.
std::optional<Progress::SyncStatus> ReportStartSync(const Progress& progress, float frameSeconds,
                                                    std::ostream& out) {
    const auto status = AwaitStartSync(progress, frameSeconds);
    out << Format("Progress synchronisation at the start: {0}\n",
                  status ? Progress::ToString(*status)
                         : std::string_view("not finished within the run"));
    return status;
}

bool BoardIsStill(const Board* board) {
    const BoardStateController* states = board ? board->BoardStateController() : nullptr;
    return states && states->IsBoardStateStill() && !board->HasWorkInProgress();
}

// Prints the interface after each frame it changed in, when asked to.
class InterfaceWatch {
public:
    InterfaceWatch(bool enabled, std::ostream& out) : _enabled(enabled), _out(out) {}

    void AfterFrame() {
        if (!_enabled)
            return;
        _now.str({});
        engine::WriteInterface(_now);
        std::string shown = _now.str();
        if (shown == _last)
            return;
        if (shown.empty())
            _out << Format("frame {0}: nothing on the interface can be pressed\n", engine::Time::frameCount());
        else
            _out << Format("frame {0}: the interface:\n", engine::Time::frameCount()) << shown;
        _last = std::move(shown);
    }

private:
    bool _enabled;
    std::ostream& _out;
    std::ostringstream _now;
    std::string _last;
};

// What the scripted level tells the run: the player's moves and the result. A level out of
// moves is lost only once the player turns down the extra moves (ExactLevelLost): until then
// the script may still buy them and play on.
class LevelWatch {
    // Deduced before the constructor reads it.
    static auto HubHandlers() {
        return std::tuple{
            Handle(EventManager::OnMoveSpent, &LevelWatch::MoveSpentEventHandler),
            Handle(EventManager::OnLevelWon, &LevelWatch::LevelWonEventHandler),
            Handle(EventManager::OnExactLevelLost, &LevelWatch::LevelLostEventHandler)};
    }

public:
    LevelWatch() { SubscribeAll(this, HubHandlers()); }
    ~LevelWatch() { UnsubscribeAll(this, HubHandlers()); }
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    int movesPlayed = 0;
    std::optional<int> status;

private:
    void MoveSpentEventHandler(const MoveSpentEventArgs& args) {
        if (!args.isLevelEnd)
            ++movesPlayed;
    }
    void LevelWonEventHandler(const LevelWonEventArgs&) { status = status.value_or(0); }
    void LevelLostEventHandler(const EventArgsBase&) {
        status = status.value_or(static_cast<int>(BatchLevelLost));
    }
};

// Plays the script on the level from the frame its board is first still until the level's
// result or the last frame; returns the status, and prints the board after each move.
int PlayScript(std::vector<PointerScriptStep> steps, di::Container& container, int framesLeft,
               float frameSeconds, const CloudPace& pace, InterfaceWatch& interface, std::ostream& out) {
    engine::Engine& engine = engine::Engine::Instance();
    out << Format("frame {0}: the level starts; the script plays it from its frame 0\n",
                  engine::Time::frameCount());
    LevelWatch level;
    PointerDriver pointer;
    PointerScriptPlayer player(std::move(steps), pointer, &out);
    int boardsShown = 0;
    bool resultShown = false;
    // A script with steps left after the level's end plays on: through the popups and the main
    // menu, into the next level.
    for (int levelFrame = 0; levelFrame < framesLeft && !(level.status && player.Finished()); ++levelFrame) {
        const Board* board = container.TryResolve<Board>();
        const GameStateController* gate = board ? board->GameStateController() : nullptr;
        const bool still = BoardIsStill(board);
        player.Advance(levelFrame, still && gate && gate->IsTouchEnabled());
        pointer.FeedNextFrame();
        pace.BeforeFrame();
        engine.Step(frameSeconds);
        interface.AfterFrame();
        board = container.TryResolve<Board>();
        if (boardsShown < level.movesPlayed && BoardIsStill(board) && board->TileMatrix()) {
            boardsShown = level.movesPlayed;
            out << Format("frame {0}: after move {1} the board is still, {2} moves left:\n",
                          engine::Time::frameCount(), boardsShown,
                          board->LevelManager() ? board->LevelManager()->MoveCount() : 0);
            WriteBoard(*board->TileMatrix(), out);
        }
        if (level.status && !resultShown) {
            out << Format(*level.status == 0 ? "frame {0}: the level is won\n" : "frame {0}: the level is lost\n",
                          engine::Time::frameCount());
            resultShown = true;
        }
    }
    if (!level.status)
        out << Format("frame {0}: the level is still being played; the frames ran out{1}\n",
                      engine::Time::frameCount(),
                      player.Finished() ? "" : " before the script ended");
    else if (!player.Finished())
        out << Format("frame {0}: the frames ran out before the script ended\n", engine::Time::frameCount());
    return level.status.value_or(static_cast<int>(BatchStillPlaying));
}

}  // namespace

int RunHeadlessBatch(const HeadlessBatchOptions& options, std::ostream& out) {
    engine::Engine& engine = engine::Engine::Instance();
    std::optional<PointerScript> script;
    if (options.script) {
        try {
            script = ReadPointerScriptFile(*options.script);
        } catch (const std::invalid_argument& error) {
            out << "The script is refused: " << error.what() << '\n';
            return BatchScriptRefused;
        }
    }
    std::shared_ptr<const LevelFormat> levelFile;
    if (options.playLevel) {
        try {
            levelFile = ReadLevelFile(*options.playLevel);
        } catch (const std::invalid_argument& error) {
            out << error.what() << '\n';
            return BatchScriptRefused;
        }
    }
    BatchProfile profile(options.profileDirectory);
    out << Format("Glimvale headless run: frames of {0} s, at most {1} frames\n",
                  options.frameSeconds, options.maxFrames);
    // The seed asked for, else the one the replay was made with.
    const std::optional<int> seed =
        options.seed ? options.seed : (script ? script->seed : std::nullopt);
    SeededRandomness seeded(seed);
    if (seed)
        out << Format("Randomness seeded with {0}\n", *seed);
    if (script)
        out << Format("Script \"{0}\": {1} steps\n", options.script->filename().string(),
                      script->steps.size());

    auto loaded = SceneManager::sceneLoaded().Subscribe(
        [&](engine::Scene& scene, engine::LoadSceneMode mode) {
            out << Format(
                "frame {0}: \"{1}\" loaded{2}\n", engine::Time::frameCount(), scene.name(),
                mode == engine::LoadSceneMode::Single ? " in place of the scenes before it" : "");
        });
    auto unloaded = SceneManager::sceneUnloaded().Subscribe([&](const engine::Scene& scene) {
        if (scene.buildIndex() < 0)
            return;  // the engine's empty start-up scene
        out << Format("frame {0}: \"{1}\" unloaded\n", engine::Time::frameCount(), scene.name());
    });

    int result = 1;
    bool saved = true;
    bool cloudReached = true;
    BoardEventLog events;
    // Failures inside the frame loop are logged, not thrown: the report lists them.
    engine::LogCapture logged(false);
    try {
        GameApplication application(options.cloud, DebugModeManager(options.developer));
        if (options.catchFatalSignals)
            application.CatchFatalSignals();
        di::Container& container = application.Container();
        const auto& library = container.Resolve<const LevelLibrary>();
        const Progress& progress = container.Resolve<Progress>();
        ReportPlayer("at the start", progress, out);
        LevelSceneOptions levelScene;
        levelScene.tutorials = options.tutorials;
        if (levelFile) {
            levelScene.level = levelFile;
            ReportLevel(*levelFile,
                        Format("from the file \"{0}\" in the level editor",
                               options.playLevel->filename().string()),
                        out);
        } else {
            const std::size_t index =
                ChooseLevelIndex(library, progress.PlayerLevel(), options.levelIndex);
            // An entry asked for is always the one played; else the level scene picks the same
            // next level as it is built. A player past the first level would land on the main
            // menu, so the batch names the next level and goes straight into it.
            if (options.levelIndex || progress.PlayerLevel() > 0)
                levelScene.level = library.levelList[index];
            ReportLevel(*library.levelList[index],
                        Format("entry {0} of {1} in \"{2}\"", index, library.levelList.size(),
                               LevelLibrary::MainResourceName),
                        out);
        }
        container.Bind<LevelSceneOptions>().FromInstance(levelScene);

        // The load is the first thing that raises the recorded events.
        events.Start();
        if (levelFile)
            application.StartInLevelEditor();
        else
            application.Start();
        bool consentAnswered = false;
        bool settled = false;
        int frames = 0;
        InterfaceWatch interface(options.printInterface, out);
        const CloudPace pace(options.cloud, container);
        while (!settled && frames < options.maxFrames) {
            pace.BeforeFrame();
            engine.Step(options.frameSeconds);
            interface.AfterFrame();
            ++frames;
            if (!consentAnswered && engine::GameObject::Find(GameScenes::ConsentDialog)) {
                out << Format(
                    "frame {0}: the consent dialog is up; the batch run accepts the terms\n",
                    engine::Time::frameCount());
                EventManager::ButtonClicked(Constants::ButtonClick::AcceptTermsButton, false);
                consentAnswered = true;
            }
            // The loading scene leaves once the board exists; the run waits for that too.
            settled = BoardIsStill(container.TryResolve<Board>()) &&
                      !SceneManager::GetSceneByName(Scenes::LoadingScene);
        }
        events.Stop();

        const Board* board = container.TryResolve<Board>();
        if (settled)
            out << Format("frame {0}: the board is still\n", engine::Time::frameCount());
        ReportScenes(out);
        if (!board || !board->TileMatrix()) {
            out << Format("No board was loaded within {0} frames\n", options.maxFrames);
        } else {
            const TileMatrix& grid = *board->TileMatrix();
            out << Format("Board {0} x {1} (the record's cell ({2}, {3}) at the lower left):\n",
                          grid.Width(), grid.Height(), grid.Offset().x, grid.Offset().y);
            WriteBoard(grid, out);
            if (!settled)
                out << Format("The board was not still within {0} frames\n", options.maxFrames);
            result = settled ? 0 : 1;
            if (settled && script) {
                events.Start();
                result = PlayScript(std::move(script->steps), container, options.maxFrames - frames,
                                    options.frameSeconds, pace, interface, out);
                events.Stop();
                if (const Board* played = container.TryResolve<Board>();
                    played && played->TileMatrix()) {
                    out << "Board at the end:\n";
                    WriteBoard(*played->TileMatrix(), out);
                }
            }
        }
        Progress& played = container.Resolve<Progress>();
        cloudReached = CloudReached(options.cloud,
                                    ReportStartSync(played, options.frameSeconds, out));
        ReportPlayer("now", played, out);
        saved = !SaveProgressAsTheRunEnds(played);
    } catch (const std::exception& error) {
        out << "The run failed: " << error.what() << '\n';
        result = 1;
    }
    for (const engine::LogEntry& entry : logged.Entries()) {
        if (entry.type != engine::LogType::Error && entry.type != engine::LogType::Exception)
            continue;
        out << (entry.type == engine::LogType::Error ? "Logged error: " : "Logged exception: ")
            << entry.message << '\n';
        if (entry.type == engine::LogType::Exception)
            result = BatchFailed;
    }
    if (!saved)
        result = BatchProgressNotSaved;
    else if (!cloudReached)
        result = BatchFailed;
    if (!events.Entries().empty()) {
        out << (script ? "Events of the load and the level, in order:\n"
                       : "Events of the load, in order:\n");
        events.Write(out);
    }
    SceneManager::sceneLoaded().Unsubscribe(loaded);
    SceneManager::sceneUnloaded().Unsubscribe(unloaded);
    return result;
}

}  // namespace glimvale
