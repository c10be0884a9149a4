#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scenes/IGameSceneManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {

class MessageQueueManager;

// Moves between the game's scenes through the loading scene. Every move is additive: the
// loading scene is added, the scenes that were there are unloaded once it is up, the target
// is added, and the loading scene is unloaded once the target is up (for the level scene:
// once its board exists). None of the operations waits: each starts engine loads and
// unloads and queues its follow-up steps on the scenes they wait for. Main thread only.
class GameSceneManager final : public IGameSceneManager {
public:
    using Inject = di::Inject<MessageQueueManager&>;

    explicit GameSceneManager(MessageQueueManager& messageQueueManager);
    ~GameSceneManager() override;
    GameSceneManager(const GameSceneManager&) = delete;
    GameSceneManager& operator=(const GameSceneManager&) = delete;

    // Moves to the scene through the loading scene; a move to a scene already on its way is
    // ignored. A bad target is refused before the loading scene shows: "Cannot load into
    // just loading scene!" and the messages of the checks below.
    void LoadSceneThroughLoadingSceneAsync(std::string_view sceneName) override;
    // Unloads the active scene behind the loading scene and loads it anew.
    void ReloadActiveSceneThroughLoadingSceneAsync() override;
    // Reloads the active scene in place, without the loading scene and without announcing a
    // scene change.
    void ReloadActiveSceneAsync() override;
    // Reloads the scene when it is the active one, else moves to it through the loading scene.
    void ReloadOrLoadSceneAsync(std::string_view sceneName);

    // True until the loading scene of application start has been handled.
    bool LoadingSceneAtAppStart() const { return _loadingSceneAtAppStart; }
    void SetLoadingSceneAtAppStart(bool value) { _loadingSceneAtAppStart = value; }

    bool IsLevelEditorLoaded() const override { return LevelEditorIsLoaded(); }
    // The level scene is found by its name, whatever else is open, and counts as on its way
    // from this call until its queued steps have run.
    bool ReplaceLevelSceneAsync(std::function<void()> afterLoaded) override;

    // True from the start of a load of the scene until the steps queued on it have run.
    bool IsLoading(std::string_view sceneName) const {
        return _sceneName2LoadTask.contains(sceneName);
    }

private:
    void ActivateLoadingScene();
    engine::AsyncOperation LoadSceneAsync(std::string_view sceneName);
    void UnloadSceneAsync(std::string_view sceneName);
    void UnloadPreviousScenes(std::string_view currentActiveScene);
    // Loads the scene and queues on it: forget its load, then `afterLoaded`.
    void LoadAndThen(const std::string& sceneName, std::function<void()> afterLoaded);
    // Unloads the scene, and once its unload has finished loads it again (LoadAndThen); false
    // when the engine refuses the unload.
    bool ReloadOnceUnloaded(engine::Scene& scene, std::function<void()> afterLoaded);
    // Called by the steps queued on a scene once it has loaded.
    void ForgetLoad(std::string_view sceneName);
    void StopWatching(engine::Signal<const engine::Scene&>::Token watch);
    void Queue(std::string_view sceneName, std::function<void()> step);

    static std::vector<engine::Scene*> GetAllLoadedScenes();
    static bool LevelEditorIsLoaded();
    // "The scene '<name>' is not a known scene".
    static void AssertSceneValid(std::string_view sceneName);
    // "The scene '<name>' is not in the build": a known scene this build does not ship.
    static void AssertSceneInBuild(std::string_view sceneName);
    // "the scene '<name>' is already loaded" for a loaded scene other than the loading
    // scene; the recorded load when the scene is on its way; else no operation.
    engine::AsyncOperation AssertSceneNotLoadedOrLoading(std::string_view sceneName) const;

    std::map<std::string, engine::AsyncOperation, std::less<>> _sceneName2LoadTask;
    MessageQueueManager& _messageQueueManager;
    bool _loadingSceneAtAppStart = true;
    std::vector<engine::Signal<const engine::Scene&>::Token> _unloadWatches;
};

}  // namespace glimvale
