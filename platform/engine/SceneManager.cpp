/*
 * Carries out scene loads and unloads from a queue, at most one for each call of
 * ProcessOperations. The static SceneManager functions pass requests to the engine's SceneSystem,
 * which checks them, queues a SceneOperation and returns an AsyncOperation sharing that record.
 * Once the record is at the front and a frame has passed, the scene work runs and raises its
 * signals; then the record is marked done and its callbacks run. Progress, the activation flag and
 * the callbacks live in the record, so copies of a handle agree.
 */
#include "platform/engine/SceneManager.h"

#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneSystem.h"
#include "platform/engine/Time.h"

namespace engine {

// --- AsyncOperation ----------------------------------------------------------------

bool AsyncOperation::isDone() const { return _operation && _operation->done; }
// A refused request returns an empty handle, which reads as zero progress and never as done. Test
// the handle itself before waiting on it.
float AsyncOperation::progress() const { return _operation ? _operation->progress : 0.0f; }
bool AsyncOperation::allowSceneActivation() const { return _operation && _operation->allowActivation; }
void AsyncOperation::SetAllowSceneActivation(bool allow) {
    if (_operation) _operation->allowActivation = allow;
}
// On an empty handle the callback is dropped without being called.
void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!_operation) return;
    if (_operation->done) callback(*this);
    else _operation->callbacks.push_back(std::move(callback));
}

// --- SceneSystem -------------------------------------------------------------------

void SceneSystem::AddToBuild(std::string name, SceneManager::SceneBuilder builder) {
    _build.push_back({std::move(name), std::move(builder)});
}

const std::string& SceneSystem::BuildName(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= BuildCount())
        throw std::out_of_range(Format("No scene at build index {0}", buildIndex));
    return _build[static_cast<size_t>(buildIndex)].name;
}

// The first match wins, so a second scene added under the same name can be reached by index only.
int SceneSystem::BuildIndexOf(std::string_view name) const {
    for (int i = 0; i < BuildCount(); ++i)
        if (_build[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

// Leaves out a scene whose _loaded is false, so one still being built by ExecuteLoad is not
// counted. The result is a separate list, which lets a caller unload scenes while walking it.
std::vector<Scene*> SceneSystem::LoadedScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : _engine.Scenes())
        if (scene.get() != &_engine.PersistentScene() && scene->isLoaded()) scenes.push_back(scene.get());
    return scenes;
}

Scene* SceneSystem::FindByHandle(int handle) const {
    for (const auto& scene : _engine.Scenes())
        if (scene->handle() == handle) return scene.get();
    return nullptr;
}

AsyncOperation SceneSystem::Enqueue(std::shared_ptr<detail::SceneOperation> operation) {
    operation->startFrame = Time::frameCount();
    _operations.push_back(operation);
    return AsyncOperation(std::move(operation));
}

AsyncOperation SceneSystem::Load(int buildIndex, LoadSceneMode mode) {
    // ExecuteLoad uses the index without checking it again, so a bad one must be stopped here.
    if (buildIndex < 0 || buildIndex >= BuildCount()) {
        Debug::LogError(Format("Scene with build index {0} couldn't be loaded because it is not in the build", buildIndex));
        return {};
    }
    auto operation = std::make_shared<detail::SceneOperation>();
    operation->kind = detail::SceneOperation::Kind::Load;
    operation->buildIndex = buildIndex;
    operation->mode = mode;
    return Enqueue(std::move(operation));
}

AsyncOperation SceneSystem::Unload(Scene& scene) {
    std::vector<Scene*> loaded = LoadedScenes();
    if (!scene.isLoaded() || &scene == &_engine.PersistentScene()) {
        Debug::LogError(Format("Scene '{0}' is not loaded and cannot be unloaded", scene.name()));
        return {};
    }
    if (loaded.size() <= 1) {
        Debug::LogError("Unloading the last loaded scene is not supported");
        return {};
    }
    auto operation = std::make_shared<detail::SceneOperation>();
    operation->kind = detail::SceneOperation::Kind::Unload;
    // The handle is stored rather than the address, because an operation ahead in the queue may
    // free the scene before this one runs.
    operation->sceneHandle = scene.handle();
    return Enqueue(std::move(operation));
}

bool SceneSystem::SetActive(Scene& scene) {
    if (!scene.isLoaded() || &scene == &_engine.PersistentScene()) return false;
    // Already active counts as success, but activeChanged is not raised.
    if (&_engine.ActiveScene() == &scene) return true;
    _engine.SetActiveScene(scene);
    activeChanged.Raise(scene);
    return true;
}

void SceneSystem::ProcessOperations() {
    if (_operations.empty()) return;
    std::shared_ptr<detail::SceneOperation> head = _operations.front();
    // Queued in frame 7, an operation waits while the count is 7 and can run from 8 on. Only the
    // front is looked at, so those behind it wait as well.
    if (head->startFrame >= Time::frameCount()) return;  // at least one frame in flight
    // A held load stays at the front of the queue at 0.9 until activation is allowed. Unloads
    // ignore the flag.
    if (head->kind == detail::SceneOperation::Kind::Load && !head->allowActivation) {
        head->progress = 0.9f;
        return;
    }
    // Removed before it runs, so whatever the builder or a signal handler enqueues joins a queue
    // that no longer holds this operation. The local pointer keeps the record alive.
    _operations.pop_front();
    if (head->kind == detail::SceneOperation::Kind::Load) ExecuteLoad(*head);
    else ExecuteUnload(*head);
    // Set before the callbacks run, so a callback that calls OnCompleted on its handle is answered
    // at once instead of being added to a finished record.
    head->done = true;
    head->progress = 1.0f;
    AsyncOperation handle(head);
    // Moved out so that the record lets go of them. A callback that captured its own handle would
    // otherwise keep the record alive through itself.
    auto callbacks = std::move(head->callbacks);
    for (auto& callback : callbacks) detail::Guarded([&] { callback(handle); });
}

void SceneSystem::UnloadNow(Scene& scene) {
    // Has to be read before the unload, which may choose another active scene and frees this one.
    const bool wasActive = &_engine.ActiveScene() == &scene;
    _engine.UnloadScene(scene, [&](const Scene& emptied) { unloaded.Raise(emptied); });
    if (wasActive) activeChanged.Raise(_engine.ActiveScene());
}

void SceneSystem::ExecuteLoad(detail::SceneOperation& operation) {
    const BuildEntry& entry = _build[static_cast<size_t>(operation.buildIndex)];
    Scene& scene = _engine.CreateScene(entry.name, operation.buildIndex);
    // A new scene starts out as loaded. Clearing the flag hides it from LoadedScenes and makes
    // Unload and SetActive refuse it until it is built.
    scene._loaded = false;
    if (operation.mode == LoadSceneMode::Single) {
        // Made active before the others go, so UnloadNow does not find them active and raises no
        // activeChanged of its own. The signal then comes once, at the end.
        _engine.SetActiveScene(scene);
        for (Scene* other : LoadedScenes())
            if (other != &scene) UnloadNow(*other);
    }
    _engine.BuildScene(scene, entry.builder);
    // Set before the signals, so their handlers can already find the scene by name.
    scene._loaded = true;
    loaded.Raise(scene, operation.mode);
    if (operation.mode == LoadSceneMode::Single) activeChanged.Raise(scene);
}

void SceneSystem::ExecuteUnload(detail::SceneOperation& operation) {
    Scene* scene = FindByHandle(operation.sceneHandle);
    // The scene may have gone since the request, for example through a Single load queued ahead.
    // The operation then finishes as done with no work.
    if (!scene || !scene->isLoaded()) return;
    // Checked again because the count may have dropped. With two scenes loaded, unloads of both
    // pass the check in Unload; the first leaves one scene, and the second is refused here yet
    // still ends as done.
    if (LoadedScenes().size() <= 1) {
        Debug::LogError("Unloading the last loaded scene is not supported");
        return;
    }
    UnloadNow(*scene);
}

// --- SceneManager ------------------------------------------------------------------

namespace {
// Looked up on every call rather than kept, so no reference to an earlier engine's system is held.
SceneSystem& System() { return Engine::Instance().SceneLoading(); }
}  // namespace

void SceneManager::AddToBuild(std::string name, SceneBuilder builder) {
    System().AddToBuild(std::move(name), std::move(builder));
}
int SceneManager::sceneCountInBuildSettings() { return System().BuildCount(); }
std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) { return System().BuildName(buildIndex); }
int SceneManager::GetBuildIndexByName(std::string_view name) { return System().BuildIndexOf(name); }

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int index = System().BuildIndexOf(name);
    if (index < 0) {
        Debug::LogError(Format("Scene '{0}' couldn't be loaded because it is not in the build", name));
        return {};
    }
    return System().Load(index, mode);
}

AsyncOperation SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return System().Load(buildIndex, mode);
}

// With two loaded copies of one scene this takes the first; the overload taking a Scene can name
// either.
AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) {
    if (Scene* scene = GetSceneByName(name)) return System().Unload(*scene);
    Debug::LogError(Format("Scene '{0}' is not loaded and cannot be unloaded", name));
    return {};
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene& scene) { return System().Unload(scene); }

Scene& SceneManager::GetActiveScene() { return Engine::Instance().ActiveScene(); }
bool SceneManager::SetActiveScene(Scene& scene) { return System().SetActive(scene); }
int SceneManager::sceneCount() { return static_cast<int>(System().LoadedScenes().size()); }

// The index counts loaded scenes at this moment, so it shifts when an earlier one is unloaded.
Scene& SceneManager::GetSceneAt(int index) {
    auto scenes = System().LoadedScenes();
    if (index < 0 || index >= static_cast<int>(scenes.size()))
        throw std::out_of_range(Format("No loaded scene at index {0}", index));
    return *scenes[static_cast<size_t>(index)];
}

Scene* SceneManager::GetSceneByName(std::string_view name) {
    for (Scene* scene : System().LoadedScenes())
        if (scene->name() == name) return scene;
    return nullptr;
}

Signal<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return System().loaded; }
Signal<const Scene&>& SceneManager::sceneUnloaded() { return System().unloaded; }
Signal<Scene&>& SceneManager::activeSceneChanged() { return System().activeChanged; }

}  // namespace engine
