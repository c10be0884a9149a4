#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneManager.h"

namespace engine {

class Engine;

namespace detail {
struct SceneOperation {
    enum class Kind { Load, Unload } kind = Kind::Load;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    int sceneHandle = 0;  // the scene an unload targets
    int startFrame = 0;
    bool done = false;
    bool allowActivation = true;
    float progress = 0.0f;
    std::vector<std::function<void(AsyncOperation&)>> callbacks;
};
}  // namespace detail

// The engine's scene loading: the build list and the queue of loads and
// unloads. SceneManager is its static face.
class SceneSystem {
public:
    explicit SceneSystem(Engine& engine) : _engine(engine) {}

    void AddToBuild(std::string name, SceneManager::SceneBuilder builder);
    int BuildCount() const { return static_cast<int>(_build.size()); }
    const std::string& BuildName(int buildIndex) const;
    int BuildIndexOf(std::string_view name) const;

    AsyncOperation Load(int buildIndex, LoadSceneMode mode);
    AsyncOperation Unload(Scene& scene);
    bool SetActive(Scene& scene);
    std::vector<Scene*> LoadedScenes() const;

    // Finishes the operation at the head of the queue, at most one per frame.
    void ProcessOperations();

    Signal<Scene&, LoadSceneMode> loaded;
    Signal<const Scene&> unloaded;
    Signal<Scene&> activeChanged;

private:
    struct BuildEntry {
        std::string name;
        SceneManager::SceneBuilder builder;
    };
    AsyncOperation Enqueue(std::shared_ptr<detail::SceneOperation> operation);
    void ExecuteLoad(detail::SceneOperation& operation);
    void ExecuteUnload(detail::SceneOperation& operation);
    void UnloadNow(Scene& scene);
    Scene* FindByHandle(int handle) const;

    Engine& _engine;
    std::vector<BuildEntry> _build;
    std::deque<std::shared_ptr<detail::SceneOperation>> _operations;
};

}  // namespace engine
