/*
 * Keeps a scene's objects and, apart from them, its roots in sibling order. Adopt and Release move
 * ownership in and out, and each object remembers its slot so that release needs no search. Root
 * entries own nothing and are added and removed by calls of their own.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, int handle)
    : _name(std::move(name)), _buildIndex(buildIndex), _handle(handle) {}

Scene::~Scene() = default;

GameObject& Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->_scene = this;
    object->_sceneSlot = _objects.size();
    _objects.push_back(std::move(object));
    return *_objects.back();
}

std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    std::size_t slot = object._sceneSlot;
    std::unique_ptr<GameObject> owned = std::move(_objects[slot]);
    // The last object fills the gap, so _objects keeps no order: releasing slot 1 of 4 moves the
    // object in slot 3 to slot 1.
    if (slot + 1 != _objects.size()) {
        _objects[slot] = std::move(_objects.back());
        _objects[slot]->_sceneSlot = slot;
    }
    _objects.pop_back();
    object._scene = nullptr;
    return owned;
}

// An index outside the list, such as the default -1, appends.
void Scene::AddRoot(GameObject& object, int index) {
    if (index < 0 || index >= static_cast<int>(_roots.size())) _roots.push_back(&object);
    else _roots.insert(_roots.begin() + index, &object);
}

void Scene::RemoveRoot(GameObject& object) {
    auto it = std::find(_roots.begin(), _roots.end(), &object);
    if (it != _roots.end()) _roots.erase(it);
}

}  // namespace engine
