#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class ObjectRemap;
class Component;
namespace detail {
template <class T>
class ComponentCast;
}  // namespace detail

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
    template <class T>
    friend class detail::ComponentCast;
    using Cloner = Component* (*)(const Component&);

    GameObject* _gameObject = nullptr;
    Cloner _cloner = nullptr;
    std::uint32_t _classId = 0;  // of the component's own class; see detail::ComponentClassId
    bool _destroyRequested = false;
};

namespace detail {
std::uint32_t NextComponentClassId();

// A small number for each component class, given out on first use.
template <class T>
std::uint32_t ComponentClassId() {
    static const std::uint32_t id = NextComponentClassId();
    return id;
}

// Finds the T in a component without an RTTI walk: the offset of T inside each component
// class is learnt once, by a dynamic_cast, and read from a table after that. A component is
// always a whole object of its class, so the offset is fixed per class.
template <class T>
class ComponentCast {
public:
    static T* From(Component* component) {
        const std::uint32_t id = component->_classId;
        if (id == 0)
            return dynamic_cast<T*>(component);  // not attached: no class learnt yet
        if (id < Offsets().size()) {
            const std::ptrdiff_t offset = Offsets()[id];
            if (offset == NotA) return nullptr;
            if (offset != Unknown) return Apply(component, offset);
        }
        return Learn(component);
    }

private:
    static constexpr std::ptrdiff_t Unknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t NotA = std::numeric_limits<std::ptrdiff_t>::max();

    static std::vector<std::ptrdiff_t>& Offsets() {
        static std::vector<std::ptrdiff_t> offsets;
        return offsets;
    }
    static T* Apply(Component* component, std::ptrdiff_t offset) {
        return reinterpret_cast<T*>(reinterpret_cast<std::byte*>(component) + offset);
    }
    static T* Learn(Component* component) {
        T* match = dynamic_cast<T*>(component);
        auto& offsets = Offsets();
        if (component->_classId >= offsets.size()) offsets.resize(component->_classId + 1, Unknown);
        offsets[component->_classId] =
            match ? reinterpret_cast<const volatile std::byte*>(match) -
                        reinterpret_cast<const volatile std::byte*>(component)
                  : NotA;
        return match;
    }
};
}  // namespace detail

// The component as a T (its class, a base or an interface it implements), or nullptr: what
// a dynamic_cast answers, learnt once per component class and read from a table after that,
// so that code running every frame may ask it freely.
template <class T>
T* ComponentAs(Component* component) {
    return component ? detail::ComponentCast<T>::From(component) : nullptr;
}
template <class T>
const T* ComponentAs(const Component* component) {
    return ComponentAs<T>(const_cast<Component*>(component));
}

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
