#include "app/GameApplication.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameMainInstaller.h"
#include "app/GameScenes.h"
#include "board/BoardComponentTypes.h"
#include "core/constants/Constants.h"
#include "core/scenes/Scenes.h"
#include "level/DataManager.h"
#include "level/LevelManagerComponent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/CrashReports.h"
#include "platform/presentation/SortingLayers.h"
#include "presentation/pool/PlatformComponentTypes.h"
#include "ui/difficulty/DifficultyColorizeManager.h"

namespace glimvale {

namespace {

// The skins follow the level played inside the level scene and the player's next level
// elsewhere; the play records answer the latter once the loading scene has made them.
void InstallDifficultySources(di::Container& container) {
    DifficultyColorizeManager::SetLevelSources({
        .levelInPlay = []() -> std::shared_ptr<const LevelFormat> {
            for (int index = 0; index < engine::SceneManager::sceneCount(); ++index)
                if (const LevelManagerComponent* manager =
                        LevelManagerComponent::In(engine::SceneManager::GetSceneAt(index));
                    manager && manager->CurrentLevel())
                    return manager->CurrentLevel();
            return nullptr;
        },
        .nextLevel = [&container]() -> std::shared_ptr<const LevelFormat> {
            const DataManager* records = container.TryResolve<DataManager>();
            return records ? records->GetNextLevel() : nullptr;
        },
    });
}

}  // namespace

void GameApplication::PrepareEngine() {
    engine::SortingLayers::Set(Constants::GameSortingLayers());
    RegisterPlatformComponentTypes();
    RegisterBoardComponentTypes();
}

GameApplication::GameApplication(services::CloudSettings cloud, DebugModeManager debugMode)
    : _framePump(engine::Engine::Instance(), _dispatcher),
      _cloud(std::move(cloud)),
      _debugMode(debugMode) {
    PrepareEngine();
    _container.Bind<services::CloudSettings>().FromInstance(_cloud);
    _container.Bind<DebugModeManager>().FromInstance(_debugMode);
    // The scene registry comes first: the scene message queues are made from the build list.
    GameScenes::Register(_container);
    GameMainInstaller::InstallBindings(_container);
    _container.Initialize();
    InstallDifficultySources(_container);
}

void GameApplication::CatchFatalSignals() {
    _container.Resolve<services::FileCrashReporter>().InstallFatalSignalHandler();
}

GameApplication::~GameApplication() {
    // The scenes' objects go first: their OnDestroy may still use the services.
    if (engine::Engine::HasInstance())
        engine::Engine::Instance().DestroyEveryObject();
    DifficultyColorizeManager::SetLevelSources({});
    _container.Dispose();
}

void GameApplication::Start() {
    engine::SceneManager::LoadSceneAsync(0, engine::LoadSceneMode::Single);
}

void GameApplication::StartInLevelEditor() {
    if (!engine::SceneManager::LoadSceneAsync(Scenes::LevelEditorScene, engine::LoadSceneMode::Single))
        throw std::logic_error("This build has no level editor");
}

}  // namespace glimvale
