#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object dies.
struct ObjectLife {
    Object* object = nullptr;
    // Kept by the tween library: the first of the animations aimed at the object (a slot of
    // its manager), so that ending them all needs no search.
    std::uint32_t firstAnimation = std::numeric_limits<std::uint32_t>::max();
};
}  // namespace detail

// Thrown when code reaches through a handle whose object was destroyed.
class MissingReferenceException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Base of everything that lives in a scene: game objects and their components.
class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    virtual const std::string& name() const { return _name; }
    virtual void SetName(std::string name) { _name = std::move(name); }
    int GetInstanceID() const { return _instanceId; }

    // False once the engine has destroyed the object.
    bool IsAlive() const { return _life->object != nullptr; }
    const std::shared_ptr<detail::ObjectLife>& Life() const { return _life; }

protected:
    explicit Object(std::string name = {});
    // A copy is a new object with the same name.
    Object(const Object& other);

private:
    friend class Engine;
    void MarkDead() { _life->object = nullptr; }

    std::shared_ptr<detail::ObjectLife> _life;
    std::string _name;
    int _instanceId;
};

// A non-owning handle that knows when its target died: once the object is
// destroyed the handle compares equal to nullptr and never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit like a pointer

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(U* object) : _ptr(object) {  // NOLINT: implicit like a pointer
        if (!object) return;
        if constexpr (std::derived_from<U, Object>) {
            _life = object->Life();
        } else {
            auto* base = dynamic_cast<const Object*>(object);
            if (!base) throw std::invalid_argument("Ref target is not an engine object");
            _life = base->Life();
        }
    }

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(U& object) : Ref(&object) {}  // NOLINT

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _life(other._life), _ptr(other._ptr) {}  // NOLINT

    // The target, or nullptr once it was destroyed.
    T* Get() const noexcept { return _life && _life->object ? _ptr : nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const noexcept { return Get() != nullptr; }

    // The handle's identity, stable whether or not the target still lives.
    const void* Identity() const noexcept { return _life.get(); }
    // The life record shared with the target, whether or not it still lives.
    detail::ObjectLife* Life() const noexcept { return _life.get(); }
    void Reset() noexcept {
        _life.reset();
        _ptr = nullptr;
    }

    template <class U>
    Ref<U> As() const {
        T* object = Get();
        return Ref<U>(object ? dynamic_cast<U*>(object) : nullptr);
    }

    friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return !a; }
    friend bool operator==(const Ref& a, const T* b) noexcept { return a.Get() == b; }

private:
    template <class U>
    friend class Ref;

    T& Checked() const {
        T* object = Get();
        if (!object) throw MissingReferenceException("The object has been destroyed but you are still trying to access it.");
        return *object;
    }

    std::shared_ptr<detail::ObjectLife> _life;
    T* _ptr = nullptr;
};

// Hashing and equality by handle identity, for hashed containers keyed by
// handles: a key keeps its place even after its target dies.
struct RefHash {
    template <class T>
    size_t operator()(const Ref<T>& ref) const noexcept {
        return std::hash<const void*>{}(ref.Identity());
    }
};
struct RefKeyEqual {
    template <class T>
    bool operator()(const Ref<T>& a, const Ref<T>& b) const noexcept {
        return a.Identity() == b.Identity();
    }
};

}  // namespace engine
