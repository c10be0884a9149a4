#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class ObjectRemap;

// A part of a game object. Owned by its object; created by AddComponent.
class Component : public Object {
public:
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;

    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Called on a copy made by Instantiate, so handles into the copied
    // hierarchy can be pointed at the copies.
    virtual void RemapReferences(const ObjectRemap&) {}

protected:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component& other) : Object(other) {}

private:
    friend class GameObject;
    friend class Engine;
    using Cloner = Component* (*)(const Component&);

    GameObject* _gameObject = nullptr;
    Cloner _cloner = nullptr;
    bool _destroyRequested = false;
};

// A component that can be switched on and off.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Behaviour() = default;
    Behaviour(const Behaviour&) = default;
    virtual void EnabledChanged() {}

private:
    bool _enabled = true;
};

}  // namespace engine
