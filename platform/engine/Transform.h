#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Scene;

// Position, rotation and scale of a game object, relative to its parent. The world position,
// rotation and lossy scale are kept once computed, until this transform or one above it
// changes; a cached value is the very one a fresh computation would give.

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    Vector3 position() const;
    void SetPosition(const Vector3& position);
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position);

    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { SetLocalRotation(Quaternion::Euler(euler)); }

    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale);
    Vector3 lossyScale() const;

    void Translate(const Vector3& delta) { SetPosition(position() + delta); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }

    Transform* parent() const { return _parent; }
    Transform& root();
    // Re-parents; with worldPositionStays the world position, rotation and
    // scale are kept, otherwise the local ones are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;

    int childCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const;
    std::span<Transform* const> children() const { return _children; }
    // The first direct child with this name; a "a/b" path walks down.
    Transform* Find(std::string_view name) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromSiblings();
    void MoveToScene(Scene& scene);
    // Sets the parent link alone, for the engine's own building and freeing of trees.
    void LinkParent(Transform* parent);

    // Which world values are out of date. A value is never up to date below one that is not:
    // a transform brings its parent's up to date before its own, and marking one out of date
    // marks it out of date all the way down, so the marking stops where it already holds.
    enum Stale : std::uint8_t {
        StalePosition = 1,
        StaleRotation = 2,
        StaleScale = 4,
        StaleAll = StalePosition | StaleRotation | StaleScale,
    };
    // Marks `own` out of date here and `below` in every transform under this one.
    void MarkStale(std::uint8_t own, std::uint8_t below);
    void MarkTreeStale(std::uint8_t stale);

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;

    mutable Vector3 _worldPosition;
    mutable Quaternion _worldRotation;
    mutable Vector3 _worldScale = Vector3::one();
    mutable std::uint8_t _stale = StaleAll;
};

}  // namespace engine
