#include "app/HeadlessBatch.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/BoardReport.h"
#include "app/GameApplication.h"
#include "app/GameScenes.h"
#include "app/Scenes.h"
#include "board/Board.h"
#include "board/BoardEventLog.h"
#include "board/BoardStateController.h"
#include "board/TileMatrix.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/engine/Time.h"
#include "progress/records/Progress.h"

namespace glimvale {

namespace {

using engine::Format;

// A batch run plays on a profile of its own, so it never reads or changes what the player has
// saved on this device, unless it is given a profile to play on.
class BatchProfile {
public:
    explicit BatchProfile(const std::optional<std::filesystem::path>& directory) {
        if (!directory) {
            _temporary.emplace("glimvale-batch");
            return;
        }
        _previous = engine::PlayerPrefs::DataDirectory();
        engine::PlayerPrefs::SetDataDirectory(*directory);
    }
    ~BatchProfile() {
        if (_previous)
            engine::PlayerPrefs::SetDataDirectory(*_previous);
    }
    BatchProfile(const BatchProfile&) = delete;
    BatchProfile& operator=(const BatchProfile&) = delete;

private:
    std::optional<engine::TemporaryDataDirectory> _temporary;
    std::optional<std::filesystem::path> _previous;
};

void ReportPlayer(std::string_view when, const Progress& progress, std::ostream& out) {
    out << Format(
        "Player {0}: level {1}, lives {2}, gold {3}, stardust {4}, wins in a row {5}, losses in a "
        "row {6}\n",
        when, progress.PlayerLevel(), progress.Life(), progress.Gold(), progress.StarDust(),
        progress.ConsecutiveWinsCount(), progress.ConsecutiveFailCount());
}

using engine::SceneManager;

void ReportScenes(std::ostream& out) {
    out << Format("Active scene: \"{0}\"; loaded:", SceneManager::GetActiveScene().name());
    for (int index = 0; index < SceneManager::sceneCount(); ++index)
        out << Format(" \"{0}\"", SceneManager::GetSceneAt(index).name());
    out << '\n';
}

// The library entry the run plays: the one asked for, else the player's next level (player
// level + 1, kept within the list). Throws std::out_of_range for an entry the list lacks.
std::size_t ChooseLevelIndex(const LevelLibrary& library, int playerLevel,
                             std::optional<int> levelIndex) {
    const int count = static_cast<int>(library.levelList.size());
    if (count == 0)
        throw std::out_of_range("The level library holds no level");
    if (!levelIndex)
        return static_cast<std::size_t>(std::clamp(playerLevel + 1, 0, count - 1));
    if (*levelIndex < 0 || *levelIndex >= count)
        throw std::out_of_range(
            Format("The level library has no entry {0}: it holds entries 0 to {1}", *levelIndex,
                   count - 1));
    return static_cast<std::size_t>(*levelIndex);
}

void ReportLevel(const LevelFormat& level, std::size_t index, std::size_t count,
                 std::ostream& out) {
    out << Format("Level \"{0}\", entry {1} of {2} in \"{3}\": {4} x {5} tiles, {6} moves, {7}",
                  level.name, index, count, LevelLibrary::MainResourceName, level.width,
                  level.height, level.moveCount, Constants::ToString(level.levelDifficulty));
    for (const LevelTask& task : level.levelTasks)
        out << Format("; task {0} x {1}", task.count, Constants::ToString(task.itemType));
    out << '\n';
}

bool BoardIsStill(const Board* board) {
    const BoardStateController* states = board ? board->BoardStateController() : nullptr;
    return states && states->IsBoardStateStill() && !board->HasWorkInProgress();
}

}  // namespace

int RunHeadlessBatch(const HeadlessBatchOptions& options, std::ostream& out) {
    engine::Engine& engine = engine::Engine::Instance();
    BatchProfile profile(options.profileDirectory);
    out << Format("Glimvale headless run: frames of {0} s, at most {1} frames\n",
                  options.frameSeconds, options.maxFrames);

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
    BoardEventLog events;
    // Failures inside the frame loop are logged, not thrown: the report lists them.
    engine::LogCapture logged(false);
    try {
        GameApplication application(options.cloud);
        di::Container& container = application.Container();
        const auto& library = container.Resolve<const LevelLibrary>();
        const Progress& progress = container.Resolve<Progress>();
        ReportPlayer("at the start", progress, out);
        const std::size_t index =
            ChooseLevelIndex(library, progress.PlayerLevel(), options.levelIndex);
        LevelSceneOptions levelScene{library.levelList[index]};
        container.Bind<LevelSceneOptions>().FromInstance(levelScene);
        ReportLevel(*levelScene.level, index, library.levelList.size(), out);

        // The load is the first thing that raises the recorded events.
        events.Start();
        application.Start();
        bool consentAnswered = false;
        bool settled = false;
        int frames = 0;
        while (!settled && frames < options.maxFrames) {
            engine.Step(options.frameSeconds);
            ++frames;
            if (!consentAnswered && engine::GameObject::Find(GameScenes::ConsentDialog)) {
                out << Format(
                    "frame {0}: the consent dialog is up; the batch run accepts the terms\n",
                    engine::Time::frameCount());
                EventManager::ButtonClicked(Constants::ButtonClick::AcceptTermsButton, false);
                consentAnswered = true;
            }
            // The loading scene leaves once the board exists; the run waits for that too.
            settled =
                BoardIsStill(container.TryResolve<Board>()) && SceneManager::sceneCount() == 1;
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
        }
        ReportPlayer("now", container.Resolve<Progress>(), out);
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
            result = 1;
    }
    if (!events.Entries().empty()) {
        out << "Events of the load, in order:\n";
        events.Write(out);
    }
    SceneManager::sceneLoaded().Unsubscribe(loaded);
    SceneManager::sceneUnloaded().Unsubscribe(unloaded);
    return result;
}

}  // namespace glimvale
