#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// Position, rotation and scale of a game object, relative to its parent.
class Scene;

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform& other);

    Vector3 position() const;
    void SetPosition(const Vector3& position);
    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& position) { _localPosition = position; }

    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& rotation) { _localRotation = rotation; }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& euler) { SetRotation(Quaternion::Euler(euler)); }
    Vector3 localEulerAngles() const { return _localRotation.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& euler) { _localRotation = Quaternion::Euler(euler); }

    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& scale) { _localScale = scale; }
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

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace engine
