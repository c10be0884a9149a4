#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class GameObject;

// What the objects of one scene share, by type: its pools, its board's item handler, its link.
// A component reaches them through its own scene, so two scenes in one process (a level beside
// the editor, two boards in a test) never reach each other's. A service provides itself when it
// wakes and withdraws when it goes; a newer one of a type replaces the older. Main thread only.
class SceneServices {
public:
    template <class T>
    void Provide(T& service) {
        for (auto& [key, value] : _entries)
            if (key == Key<T>()) {
                value = &service;
                return;
            }
        _entries.emplace_back(Key<T>(), &service);
    }
    // Only while `service` is the one provided: an older one going leaves its successor.
    template <class T>
    void Withdraw(const T& service) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->first == Key<T>() && it->second == static_cast<const void*>(&service)) {
                _entries.erase(it);
                return;
            }
    }
    template <class T>
    T* Find() const {
        for (const auto& [key, value] : _entries)
            if (key == Key<T>())
                return static_cast<T*>(value);
        return nullptr;
    }
    // What the scene's objects share with no object to own it: the scene keeps it, made on
    // first use, and it goes after the scene's objects.
    template <class T>
    T& Own() {
        if (T* found = Find<T>())
            return *found;
        auto owned = std::make_shared<T>();
        T& service = *owned;
        _owned.push_back(std::move(owned));
        Provide(service);
        return service;
    }

private:
    using TypeKey = const void*;
    template <class T>
    static TypeKey Key() {
        static constexpr char key = 0;
        return &key;
    }
    std::vector<std::pair<TypeKey, void*>> _entries;
    std::vector<std::shared_ptr<void>> _owned;
};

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
    SceneServices& services() { return _services; }
    const SceneServices& services() const { return _services; }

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
    // Before the objects: those that withdraw from it as they go outlive it otherwise.
    SceneServices _services;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _roots;  // root objects in sibling order
};

}  // namespace engine
