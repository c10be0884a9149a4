#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Signal.h"

namespace engine {

class Scene;
class SceneSystem;

enum class LoadSceneMode { Single, Additive };

namespace detail {
struct SceneOperation;
}

// The progress of a scene load or unload. Operations finish one per frame, in
// the order they were started; a load whose activation is held back keeps the
// ones behind it waiting.
class AsyncOperation {
public:
    AsyncOperation() = default;
    explicit operator bool() const noexcept { return static_cast<bool>(_operation); }
    bool isDone() const;
    float progress() const;
    bool allowSceneActivation() const;
    void SetAllowSceneActivation(bool allow);
    // Called when the operation finishes; at once when it already has.
    void OnCompleted(std::function<void(AsyncOperation&)> callback);
    friend bool operator==(const AsyncOperation&, const AsyncOperation&) = default;

private:
    friend class SceneSystem;
    explicit AsyncOperation(std::shared_ptr<detail::SceneOperation> operation)
        : _operation(std::move(operation)) {}
    std::shared_ptr<detail::SceneOperation> _operation;
};

// Scenes by name. The build list names the scenes the program ships, in build
// order; each is built by code registered under its name (there are no scene
// files). Loads and unloads are asynchronous and driven by the frame loop.
class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    // Appends a scene to the build list.
    static void AddToBuild(std::string name, SceneBuilder builder);
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    static int GetBuildIndexByName(std::string_view name);  // -1 when not in the build

    // An unknown name logs an error and returns no operation.
    static AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Refused (no operation) for a scene that is not loaded or is the last one.
    static AsyncOperation UnloadSceneAsync(std::string_view name);
    static AsyncOperation UnloadSceneAsync(Scene& scene);

    static Scene& GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    // Loaded scenes, in load order, without the persistent scene.
    static int sceneCount();
    static Scene& GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);

    static Signal<Scene&, LoadSceneMode>& sceneLoaded();
    // Raised while the scene still exists, right before it is freed.
    static Signal<const Scene&>& sceneUnloaded();
    static Signal<Scene&>& activeSceneChanged();  // the new active scene
};

}  // namespace engine
