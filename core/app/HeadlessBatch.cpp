/*
 * Runs the game application frame by frame from its first scene until the main menu or the level
 * scene has loaded or the frame budget is spent, logging each step to a stream. The scene-loaded
 * handler ends the loop by filling in `reached`, the one signal the two share. A temporary profile
 * is set before the application is made and outlives it, so its saved data stays in that
 * directory. The return value is 0 once a playing scene has loaded, otherwise 1.
 */
#include "core/app/HeadlessBatch.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <exception>
#include <ostream>
#include <string>

#include "core/app/GameApplication.h"
#include "core/app/GameScenes.h"
#include "core/app/Scenes.h"
#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "progress/records/Progress.h"

namespace glimvale {

namespace {

using engine::Format;

// A batch run plays on a profile of its own, so it never reads or changes what
// the player has saved on this device.
class TemporaryProfile {
public:
    TemporaryProfile() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string;
        // each run gets a directory of its own. A failure throws before the engine's data
        // directory has been touched.
        std::string pattern = (std::filesystem::temp_directory_path() / "glimvale-batch-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a profile directory for the run");
        _directory = pattern;
        _previous = engine::PlayerPrefs::DataDirectory();
        engine::PlayerPrefs::SetDataDirectory(_directory);
    }
    ~TemporaryProfile() {
        // The old directory goes back first, so the preferences no longer point at the one about
        // to be deleted. The error_code overload reports a failed removal there instead of
        // throwing out of a destructor.
        engine::PlayerPrefs::SetDataDirectory(_previous);
        std::error_code ignored;
        std::filesystem::remove_all(_directory, ignored);
    }
    // A copy would restore the directory and delete the profile a second time.
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;

private:
    std::filesystem::path _directory;
    std::filesystem::path _previous;
};
using engine::SceneManager;

bool IsPlayingScene(std::string_view name) {
    return name == Scenes::LevelScene || name == Scenes::MainMenuScene;
}

char TileSymbol(Constants::TileType type) {
    switch (type) {
        case Constants::TileType::Fillable:
            return 'o';
        case Constants::TileType::Generation:
            return '^';
        default:
            return '.';
    }
}

void ReportScenes(std::ostream& out) {
    out << Format("Active scene: \"{0}\"; loaded:", SceneManager::GetActiveScene().name());
    for (int index = 0; index < SceneManager::sceneCount(); ++index)
        out << Format(" \"{0}\"", SceneManager::GetSceneAt(index).name());
    out << '\n';
}

// The level the player plays next, as the level scene will load it onto the board.
void ReportNextLevel(di::Container& container, std::ostream& out) {
    const int playerLevel = container.Resolve<Progress>().PlayerLevel();
    const auto& library = container.Resolve<const LevelLibrary>();
    if (library.levelList.empty()) {
        out << "The level library holds no level\n";
        return;
    }
    // The empty library has returned above: with `last` at -1 the clamp's bounds would be
    // reversed, which is undefined.
    const int last = static_cast<int>(library.levelList.size()) - 1;
    // With 21 entries, player level 4 gives entry 5, while level 20 gives 21 and is held at 20, so
    // the last entry repeats.
    const int index = std::clamp(playerLevel + 1, 0, last);
    const LevelFormat& level = *library.levelList[static_cast<std::size_t>(index)];
    // The entry number counts from 0 but the total does not: the last of 21 reads "entry 20 of
    // 21".
    out << Format(
        "Player level {0}: next level \"{1}\", entry {2} of {3} in \"{4}\": {5} x {6} tiles, "
        "{7} moves, {8}",
        playerLevel, level.name, index, last + 1, LevelLibrary::MainResourceName, level.width,
        level.height, level.moveCount, Constants::ToString(level.levelDifficulty));
    for (const LevelTask& task : level.levelTasks)
        out << Format("; task {0} x {1}", task.count, Constants::ToString(task.itemType));
    out << '\n';
    const auto tiles = level.GetTileFormatMatrix();
    // The highest y is printed first, so row 0 comes out at the bottom. A cell without a tile
    // prints a space, which keeps the columns aligned.
    for (int y = level.height - 1; y >= 0; --y) {
        std::string row = "    ";
        for (int x = 0; x < level.width; ++x) {
            const TileFormat* tile = tiles(x, y);
            row += tile ? TileSymbol(tile->type) : ' ';
        }
        out << row << '\n';
    }
    out << "The board is not built yet: the level scene's GameContext will create it, raise "
           "BoardCreated (which runs the level scene's queued steps and takes the loading scene "
           "down) and load this level onto it.\n";
}

}  // namespace

int RunHeadlessBatch(const HeadlessBatchOptions& options, std::ostream& out) {
    engine::Engine& engine = engine::Engine::Instance();
    TemporaryProfile profile;
    out << Format("Glimvale headless run: frames of {0} s, at most {1} frames\n",
                  options.frameSeconds, options.maxFrames);

    // Written by the handler below during a step. Both handlers hold references to this function's
    // locals, so they must be unsubscribed before it returns.
    std::string reached;
    auto loaded = SceneManager::sceneLoaded().Subscribe(
        [&](engine::Scene& scene, engine::LoadSceneMode mode) {
            out << Format(
                "frame {0}: \"{1}\" loaded{2}\n", engine::Time::frameCount(), scene.name(),
                mode == engine::LoadSceneMode::Single ? " in place of the scenes before it" : "");
            if (IsPlayingScene(scene.name()))
                reached = scene.name();
        });
    auto unloaded = SceneManager::sceneUnloaded().Subscribe([&](const engine::Scene& scene) {
        if (scene.buildIndex() < 0)
            return;  // the engine's empty start-up scene
        out << Format("frame {0}: \"{1}\" unloaded\n", engine::Time::frameCount(), scene.name());
    });

    // Stays 1 if the frames run out, including a budget of zero, where no step is made.
    int result = 1;
    try {
        // Lives only inside the try block: its container is disposed before the handlers and the
        // profile go, and the level report, which needs the container, must run in here.
        GameApplication application;
        application.Start();
        bool consentAnswered = false;
        int frames = 0;
        while (reached.empty() && frames < options.maxFrames) {
            engine.Step(options.frameSeconds);
            ++frames;
            // The flag limits the answer to a single click, even if the dialog can still be found
            // in later frames.
            if (!consentAnswered && engine::GameObject::Find(GameScenes::ConsentDialog)) {
                out << Format(
                    "frame {0}: the consent dialog is up; the batch run accepts the terms\n",
                    engine::Time::frameCount());
                EventManager::ButtonClicked(Constants::ButtonClick::AcceptTermsButton, false);
                consentAnswered = true;
            }
        }
        ReportScenes(out);
        if (reached.empty()) {
            out << Format("No playing scene loaded within {0} frames\n", options.maxFrames);
        } else {
            // Reaching the main menu also counts as success, but has no level to report.
            if (reached == Scenes::LevelScene)
                ReportNextLevel(application.Container(), out);
            result = 0;
        }
    } catch (const std::exception& error) {
        out << "The run failed: " << error.what() << '\n';
        result = 1;
    }
    SceneManager::sceneLoaded().Unsubscribe(loaded);
    SceneManager::sceneUnloaded().Unsubscribe(unloaded);
    return result;
}

}  // namespace glimvale
