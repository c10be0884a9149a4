#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A set of game objects loaded together. The scene owns its objects.
class Scene {
public:
    Scene(std::string name, int buildIndex, int handle);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    bool isLoaded() const { return _loaded; }
    // Tells apart two loaded copies of one scene.
    int handle() const { return _handle; }
    int rootCount() const { return static_cast<int>(_roots.size()); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
    std::size_t objectCount() const { return _objects.size(); }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class SceneSystem;

    GameObject& Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject& object);
    void AddRoot(GameObject& object, int index = -1);
    void RemoveRoot(GameObject& object);

    std::string _name;
    int _buildIndex;
    int _handle;
    bool _loaded = true;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;  // root objects in sibling order
};

}  // namespace engine
