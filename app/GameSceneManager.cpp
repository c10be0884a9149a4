/*
 * Carries out scene changes by starting engine loads and unloads at once and queueing the rest as
 * steps on the scene they wait for, so no call blocks. `_sceneName2LoadTask` is the shared record
 * of scenes on their way: an entry is made when a load starts and removed by a step queued on that
 * scene, which is how repeated requests are recognised. A reload first waits for the engine's
 * unload signal and then joins the same path through LoadAndThen. The tokens of those waits stay
 * in `_unloadWatches` until the wait ends or the manager is destroyed.
 */
#include "app/GameSceneManager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "app/MessageQueueManager.h"
#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"
#include "platform/tween/Tween.h"

namespace glimvale {

using engine::LoadSceneMode;
using engine::SceneManager;

namespace {

// Scene moves leave no animation of the old scene running.
void StopAllAnimations() {
    tween::KillAll(false);
}

}  // namespace

// Keeps a reference, so the queue has to outlive this manager.
GameSceneManager::GameSceneManager(MessageQueueManager& messageQueueManager)
    : _messageQueueManager(messageQueueManager) {}

GameSceneManager::~GameSceneManager() {
    // Without an engine there is no signal left to unsubscribe from. While it exists, the watches
    // must go, because their handlers hold `this`.
    if (!engine::Engine::HasInstance())
        return;
    for (auto watch : _unloadWatches)
        SceneManager::sceneUnloaded().Unsubscribe(watch);
}

void GameSceneManager::LoadSceneThroughLoadingSceneAsync(std::string_view sceneName) {
    if (sceneName == Scenes::LoadingScene)
        throw std::invalid_argument("Cannot load into just loading scene!");
    if (IsLoading(sceneName))
        return;
    // Checked before the loading scene shows, so a bad target cannot strand the player there.
    AssertSceneValid(sceneName);
    AssertSceneInBuild(sceneName);
    // The returned operation can be ignored: a load under way was ruled out above, so what counts
    // here is the exception for a scene that is already loaded.
    AssertSceneNotLoadedOrLoading(sceneName);

    ActivateLoadingScene();
    LoadSceneAsync(sceneName);
    // Going from the main menu to the level, this step removes the menu once the loading scene is
    // up, and the next removes the loading scene once the level is up. The target's name is copied
    // into its step because the caller's string_view may be gone by then.
    Queue(Scenes::LoadingScene, [this] { UnloadPreviousScenes(Scenes::LoadingScene); });
    Queue(sceneName, [this, name = std::string(sceneName)] {
        UnloadPreviousScenes(name);
        ForgetLoad(name);
    });
}

void GameSceneManager::ActivateLoadingScene() {
    if (IsLoading(Scenes::LoadingScene) || SceneManager::GetSceneByName(Scenes::LoadingScene))
        return;
    // Started directly rather than through LoadSceneAsync, which would also announce a scene
    // change for what is just a stop on the way.
    _sceneName2LoadTask[std::string(Scenes::LoadingScene)] =
        SceneManager::LoadSceneAsync(Scenes::LoadingScene, LoadSceneMode::Additive);
    Queue(Scenes::LoadingScene, [this] { ForgetLoad(Scenes::LoadingScene); });
}

engine::AsyncOperation GameSceneManager::LoadSceneAsync(std::string_view sceneName) {
    StopAllAnimations();
    AssertSceneValid(sceneName);
    AssertSceneInBuild(sceneName);
    if (engine::AsyncOperation underWay = AssertSceneNotLoadedOrLoading(sceneName))
        return underWay;
    engine::AsyncOperation operation =
        SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    _sceneName2LoadTask[std::string(sceneName)] = operation;
    // Announced after the load is recorded, so a listener that asks IsLoading gets true. A request
    // that joins a load under way returns earlier and announces nothing.
    EventManager::SceneChanged();
    return operation;
}

void GameSceneManager::UnloadPreviousScenes(std::string_view currentActiveScene) {
    // Walks a list collected beforehand, so unloads cannot shift the engine's indices under the
    // loop. The level editor stays open beside whichever scene is current.
    for (engine::Scene* scene : GetAllLoadedScenes())
        if (scene->name() != Scenes::LevelEditorScene && scene->name() != currentActiveScene)
            SceneManager::UnloadSceneAsync(*scene);
}

void GameSceneManager::UnloadSceneAsync(std::string_view sceneName) {
    AssertSceneValid(sceneName);
    if (engine::Scene* scene = SceneManager::GetSceneByName(sceneName))
        SceneManager::UnloadSceneAsync(*scene);
}

void GameSceneManager::ReloadActiveSceneThroughLoadingSceneAsync() {
    StopAllAnimations();
    engine::Scene& active = SceneManager::GetActiveScene();
    if (active.name() == Scenes::LoadingScene)
        return;
    AssertSceneInBuild(active.name());
    ActivateLoadingScene();
    // The scene may be gone when this step runs, so its handle and name are copied instead of
    // keeping the reference. The handle picks out that very scene, where a name could also match a
    // newer copy.
    Queue(Scenes::LoadingScene, [this, handle = active.handle(), name = active.name()] {
        auto unloadLoadingScene = [this] { UnloadSceneAsync(Scenes::LoadingScene); };
        for (engine::Scene* scene : GetAllLoadedScenes()) {
            if (scene->handle() == handle) {
                ReloadOnceUnloaded(*scene, unloadLoadingScene);
                return;
            }
        }
        LoadAndThen(name, unloadLoadingScene);  // it went meanwhile: only the load is left
    });
}

void GameSceneManager::ReloadActiveSceneAsync() {
    engine::Scene& active = SceneManager::GetActiveScene();
    const std::string name = active.name();
    if (name == Scenes::LoadingScene)
        return;
    AssertSceneInBuild(name);
    StopAllAnimations();
    if (!LevelEditorIsLoaded()) {
        // A Single load replaces whatever is open, so no unload is needed first.
        engine::AsyncOperation operation =
            SceneManager::LoadSceneAsync(name, LoadSceneMode::Single);
        operation.SetAllowSceneActivation(true);
        _sceneName2LoadTask[name] = operation;
        Queue(name, [this, name] { ForgetLoad(name); });
        return;
    }
    // A Single load would close the editor too, so the one scene beside it is unloaded and loaded
    // again. With none or several beside it, nothing is reloaded.
    std::vector<engine::Scene*> beside = GetAllLoadedScenes();
    std::erase_if(beside,
                  [](engine::Scene* scene) { return scene->name() == Scenes::LevelEditorScene; });
    if (beside.size() == 1)
        ReloadOnceUnloaded(*beside.front(), nullptr);
}

void GameSceneManager::ReloadOrLoadSceneAsync(std::string_view sceneName) {
    AssertSceneValid(sceneName);
    if (SceneManager::GetActiveScene().name() == sceneName)
        ReloadActiveSceneAsync();
    else
        LoadSceneThroughLoadingSceneAsync(sceneName);
}

void GameSceneManager::LoadAndThen(const std::string& sceneName,
                                   std::function<void()> afterLoaded) {
    LoadSceneAsync(sceneName);
    Queue(sceneName, [this, sceneName, afterLoaded = std::move(afterLoaded)] {
        // Forgotten before the callback runs, so a callback that moves to this scene again is not
        // turned away as a repeat.
        ForgetLoad(sceneName);
        if (afterLoaded)
            afterLoaded();
    });
}

bool GameSceneManager::ReplaceLevelSceneAsync(std::function<void()> afterLoaded) {
    const std::string name(Scenes::LevelScene);
    // False means that no replacement was started and `afterLoaded` will not be called.
    if (IsLoading(name))
        return false;
    AssertSceneInBuild(name);
    StopAllAnimations();
    // On its way from here, through the unload too, so a second call cannot start another.
    _sceneName2LoadTask[name] = engine::AsyncOperation{};
    if (engine::Scene* loaded = SceneManager::GetSceneByName(name)) {
        if (!ReloadOnceUnloaded(*loaded, std::move(afterLoaded))) {
            // The unload was refused, so the mark set above has to go; otherwise later calls would
            // keep finding the level on its way and return false.
            ForgetLoad(name);
            return false;
        }
        return true;
    }
    // The mark is an empty operation, which LoadSceneAsync reads as no load under way, so the real
    // load still starts and takes its place.
    LoadAndThen(name, std::move(afterLoaded));
    return true;
}

bool GameSceneManager::ReloadOnceUnloaded(engine::Scene& scene, std::function<void()> afterLoaded) {
    // The handler needs its own token to unsubscribe, but the token exists only once Subscribe has
    // returned; the shared pointer lets it be filled in afterwards. Subscribing comes before the
    // unload request, so its end cannot be missed.
    auto watch = std::make_shared<engine::Signal<const engine::Scene&>::Token>(0);
    *watch = SceneManager::sceneUnloaded().Subscribe(
        [this, watch, handle = scene.handle(), name = scene.name(),
         afterLoaded = std::move(afterLoaded)](const engine::Scene& unloaded) {
            // The signal reports unloads of other scenes too. The matching one ends the watch, so
            // the load starts once.
            if (unloaded.handle() != handle)
                return;
            StopWatching(*watch);
            LoadAndThen(name, afterLoaded);
        });
    _unloadWatches.push_back(*watch);
    if (SceneManager::UnloadSceneAsync(scene))
        return true;
    StopWatching(*watch);  // refused: logged there
    return false;
}

void GameSceneManager::StopWatching(engine::Signal<const engine::Scene&>::Token watch) {
    SceneManager::sceneUnloaded().Unsubscribe(watch);
    std::erase(_unloadWatches, watch);
}

void GameSceneManager::ForgetLoad(std::string_view sceneName) {
    // A scene without an entry is simply left alone. The lookup goes through find because the map
    // can search by string_view without building a string.
    if (auto recorded = _sceneName2LoadTask.find(sceneName); recorded != _sceneName2LoadTask.end())
        _sceneName2LoadTask.erase(recorded);
}

void GameSceneManager::Queue(std::string_view sceneName, std::function<void()> step) {
    _messageQueueManager.AddMessageToSceneQueue(sceneName, std::move(step));
}

std::vector<engine::Scene*> GameSceneManager::GetAllLoadedScenes() {
    std::vector<engine::Scene*> scenes;
    // The pointers refer to scenes the engine holds, so use the list at once and do not keep it
    // across an unload.
    for (int index = 0; index < SceneManager::sceneCount(); ++index)
        scenes.push_back(&SceneManager::GetSceneAt(index));
    return scenes;
}

bool GameSceneManager::LevelEditorIsLoaded() {
    return SceneManager::GetSceneByName(Scenes::LevelEditorScene) != nullptr;
}

void GameSceneManager::AssertSceneValid(std::string_view sceneName) {
    if (!Scenes::IsKnown(sceneName))
        throw std::invalid_argument("The scene '" + std::string(sceneName) +
                                    "' is not a known scene");
}

void GameSceneManager::AssertSceneInBuild(std::string_view sceneName) {
    if (SceneManager::GetBuildIndexByName(sceneName) < 0)
        throw std::invalid_argument("The scene '" + std::string(sceneName) +
                                    "' is not in the build");
}

engine::AsyncOperation GameSceneManager::AssertSceneNotLoadedOrLoading(
    std::string_view sceneName) const {
    // The loading scene is exempt, since finding it already open is a normal part of a move.
    if (sceneName == Scenes::LoadingScene)
        return {};
    if (SceneManager::GetSceneByName(sceneName))
        throw std::logic_error("the scene '" + std::string(sceneName) + "' is already loaded");
    auto recorded = _sceneName2LoadTask.find(sceneName);
    return recorded == _sceneName2LoadTask.end() ? engine::AsyncOperation{} : recorded->second;
}

}  // namespace glimvale
