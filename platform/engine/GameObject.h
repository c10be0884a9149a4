#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Transform.h"

namespace engine {

class Scene;

// Maps objects of a template to their copies during Instantiate.
class ObjectRemap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = _map.find(original);
        return it == _map.end() ? nullptr : it->second;
    }
    // Points a handle at the copy of its target, when the target was copied.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* target = ref.Get()) {
            auto* original = dynamic_cast<const Object*>(target);
            if (auto* copy = dynamic_cast<T*>(Find(original))) ref = Ref<T>(copy);
        }
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

class GameObject;
// Sees a copy made by Instantiate before any of its components gets a
// life-cycle call (a dependency container injects there). When it throws, the
// copy is destroyed and the exception passes on.
using PrepareCopy = std::function<void(GameObject& copy)>;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new object in the active scene (or in `scene`), active, at the origin.
    static GameObject& Create(std::string name = "New Game Object");
    static GameObject& Create(std::string name, Scene& scene);
    // The first active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);
    // The first active object with this tag in any loaded scene.
    static GameObject* FindWithTag(std::string_view tag);

    Transform& transform() const { return *_transform; }
    Scene& scene() const { return *_scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    // Kept across scene changes (moved to the engine's persistent scene).
    bool survivesSceneChanges() const;
    void DontDestroyOnLoad();
    bool IsDestroyRequested() const { return _destroyRequested; }

    template <class T, class... Args>
        requires std::derived_from<T, Component>
    T& AddComponent(Args&&... args);
    // AddComponent that hands the new component to `prepare` before its first
    // life-cycle call (a dependency container injects there). When `prepare`
    // throws, the component is removed again and the exception passes on.
    template <class T, class... Args>
        requires std::derived_from<T, Component>
    T& AddComponentPrepared(const std::function<void(T&)>& prepare, Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Appends into a caller's buffer, for paths that must not allocate.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    std::size_t componentCount() const { return _components.size(); }
    Component& GetComponentAt(std::size_t index) const { return *_components[index]; }

private:
    friend class Engine;
    friend class Transform;
    friend class Scene;
    friend class Component;
    struct Token {};

public:
    GameObject(Token, std::string name, Scene& scene);

private:
    Component& Attach(std::unique_ptr<Component> component, std::uint32_t classId,
                      Component::Cloner cloner, std::uint8_t callbacks);
    void RefreshActiveInHierarchy();
    void CollectActivityChange(bool active, std::vector<Ref<GameObject>>& changed);
    void SetActivityQuietly(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();
    static GameObject& CloneTree(const GameObject& original, Scene& scene, ObjectRemap& map);
    static void CheckCopyable(const GameObject& original);
    void ForEachInTree(const std::function<void(GameObject&)>& visit);
    friend GameObject& Instantiate(const GameObject&, Transform*, bool, const PrepareCopy&);
    friend GameObject& Instantiate(const GameObject&, const Vector3&, const Quaternion&, Transform*,
                                   const PrepareCopy&);
    static void Prepare(GameObject& copy, const PrepareCopy& prepare);
    void WakeAdded(Component& component);
    static GameObject& InstantiateDetached(const GameObject& original, Transform* parent);
    // Wakes a built or copied tree: its objects get their life-cycle calls as new objects.
    static void FinishBuilding(GameObject& root);

    template <class T>
    static Component* CloneComponent(const Component& original) {
        return new T(static_cast<const T&>(original));
    }

    std::vector<std::unique_ptr<Component>> _components;  // [0] is the transform
    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    std::size_t _sceneSlot = 0;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyRequested = false;
    bool _building = false;  // a copy under construction gets no life-cycle calls yet
};

// Copies a template object with its children and components. The copy lives in
// the active scene (or under `parent`) and gets its life-cycle calls as a new object.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false, const PrepareCopy& prepare = {});
GameObject& Instantiate(const GameObject& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr,
                        const PrepareCopy& prepare = {});
template <class T>
    requires std::derived_from<T, Component>
T& Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);
template <class T>
    requires std::derived_from<T, Component>
T& Instantiate(const T& original, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr);

// Destroys at the end of the frame (or after `delaySeconds` of scaled time).
void Destroy(Object& object, float delaySeconds = 0.0f);
inline void Destroy(Object* object, float delaySeconds = 0.0f) {
    if (object) Destroy(*object, delaySeconds);
}
void DestroyImmediate(Object& object);

// --- templates ---------------------------------------------------------------

template <class T, class... Args>
    requires std::derived_from<T, Component>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) cloner = &CloneComponent<T>;
    std::uint8_t callbacks = 0;
    if constexpr (std::derived_from<T, MonoBehaviour>) callbacks = detail::FrameCallbackMask<T>();
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& result = *component;
    Attach(std::move(component), detail::ComponentClassId<T>(), cloner, callbacks);
    return result;
}

template <class T, class... Args>
    requires std::derived_from<T, Component>
T& GameObject::AddComponentPrepared(const std::function<void(T&)>& prepare, Args&&... args) {
    const bool building = _building;
    _building = true;  // attached without waking
    T* added = nullptr;
    try {
        added = &AddComponent<T>(std::forward<Args>(args)...);
    } catch (...) {
        _building = building;
        throw;
    }
    _building = building;
    try {
        prepare(*added);
    } catch (...) {
        DestroyImmediate(*added);
        throw;
    }
    WakeAdded(*added);
    return *added;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : _components)
        if (T* match = detail::ComponentCast<T>::From(component.get()))
            return match;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> result;
    for (const auto& component : _components)
        if (T* match = detail::ComponentCast<T>::From(component.get()))
            result.push_back(match);
    return result;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : _transform->children())
        if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t; t = t->parent()) {
        const GameObject& object = t->gameObject();
        if (!includeInactive && !object._activeInHierarchy) continue;
        if (T* found = object.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& component : _components)
        if (T* match = detail::ComponentCast<T>::From(component.get()))
            out.push_back(match);
    for (Transform* child : _transform->children())
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> result;
    GetComponentsInChildren<T>(result, includeInactive);
    return result;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

namespace detail {
// The component of a copy that stands where `original` stood in its template.
Component& CorrespondingComponent(const Component& original, GameObject& copy);
}

template <class T>
    requires std::derived_from<T, Component>
T& Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
    GameObject& copy = Instantiate(original.gameObject(), parent, worldPositionStays);
    return static_cast<T&>(detail::CorrespondingComponent(original, copy));
}

template <class T>
    requires std::derived_from<T, Component>
T& Instantiate(const T& original, const Vector3& position, const Quaternion& rotation,
               Transform* parent) {
    GameObject& copy = Instantiate(original.gameObject(), position, rotation, parent);
    return static_cast<T&>(detail::CorrespondingComponent(original, copy));
}

}  // namespace engine
