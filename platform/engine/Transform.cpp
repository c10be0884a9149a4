/*
 * Stores local values as the truth and derives world values from them on demand, walking up the
 * parents and caching the result. Setters change a local value, then mark the affected world
 * values stale here and in the tree below; the next read recomputes them. World setters convert
 * through the parent and end in the local setters, so the marking happens in one place.
 * Re-parenting keeps three things in step: the parent link, the child list or scene root list, and
 * the owning scene.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine {
namespace {
// A zero scale has no inverse, so an axis flattened to 0 maps back to 0 instead of infinity.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
}  // namespace

// Parent, children and cached world values are not copied: the copy starts unlinked with
// everything stale.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // Scale, then rotate, then move, and only then the parent's turn. Unrotated, with scale 2 and
    // x position 1, local x 3 becomes 7.
    Vector3 p = _localRotation * Vector3::Scale(_localScale, local) + _localPosition;
    return _parent ? _parent->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undoes TransformPoint in reverse, outermost ancestor first: 7 less 1, divided by 2, is 3
    // again.
    Vector3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    Vector3 unrotated = _localRotation.Inverse() * (p - _localPosition);
    return {SafeDivide(unrotated.x, _localScale.x), SafeDivide(unrotated.y, _localScale.y),
            SafeDivide(unrotated.z, _localScale.z)};
}

Vector3 Transform::position() const {
    if (_stale & StalePosition) {
        if (_parent) {
            _parent->position();  // up to date above first, so marking can stop where it holds
            _worldPosition = _parent->TransformPoint(_localPosition);
        } else {
            _worldPosition = _localPosition;
        }
        _stale &= static_cast<std::uint8_t>(~StalePosition);
    }
    return _worldPosition;
}

void Transform::SetPosition(const Vector3& position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

void Transform::SetLocalPosition(const Vector3& position) {
    _localPosition = position;
    // Children keep their rotation and scale when this one moves, so only positions go stale
    // below.
    MarkStale(StalePosition, StalePosition);
}

Quaternion Transform::rotation() const {
    if (_stale & StaleRotation) {
        _worldRotation = _parent ? _parent->rotation() * _localRotation : _localRotation;
        _stale &= static_cast<std::uint8_t>(~StaleRotation);
    }
    return _worldRotation;
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(_parent ? _parent->rotation().Inverse() * rotation : rotation);
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    _localRotation = rotation;
    // Turning leaves this transform's own position alone but swings its children around it, hence
    // the extra flag below. Scaling works the same way.
    MarkStale(StaleRotation, StaleRotation | StalePosition);
}

Vector3 Transform::lossyScale() const {
    if (_stale & StaleScale) {
        // Multiplied axis by axis, without regard to any rotation between the levels.
        _worldScale = _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
        _stale &= static_cast<std::uint8_t>(~StaleScale);
    }
    return _worldScale;
}

void Transform::SetLocalScale(const Vector3& scale) {
    _localScale = scale;
    MarkStale(StaleScale, StaleScale | StalePosition);
}

void Transform::MarkStale(std::uint8_t own, std::uint8_t below) {
    _stale |= own;
    for (Transform* child : _children) child->MarkTreeStale(below);
}

void Transform::MarkTreeStale(std::uint8_t stale) {
    // Stops only if every requested flag is already set, since the tree below then has them too.
    // With just one of two set, the walk must go on.
    if ((_stale & stale) == stale)
        return;
    _stale |= stale;
    for (Transform* child : _children) child->MarkTreeStale(stale);
}

void Transform::LinkParent(Transform* parent) {
    _parent = parent;
    // Every world value depends on the parent. The child lists are left to the caller.
    MarkStale(StaleAll, StaleAll);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child out of bounds");
    return *_children[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    // For "a/b", each child named "a" is searched for "b", so a first "a" without a "b" does not
    // end the search.
    for (Transform* child : _children) {
        if (child->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return child;
        if (Transform* found = child->Find(name.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Transform::DetachFromSiblings() {
    if (_parent) {
        auto& list = _parent->_children;
        // This transform must be in the list, as erasing end() is undefined. _parent stays set,
        // which lets the sibling setters insert into the same list afterwards.
        list.erase(std::find(list.begin(), list.end(), this));
    } else {
        gameObject().scene().RemoveRoot(gameObject());
    }
}

void Transform::MoveToScene(Scene& scene) {
    GameObject& object = gameObject();
    // Stopping here skips the children too, which relies on a whole tree being in one scene.
    if (&object.scene() == &scene) return;
    scene.Adopt(object.scene().Release(object));
    for (Transform* child : _children) child->MoveToScene(scene);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // IsChildOf also counts the transform itself, so this one test refuses every cycle; a cycle
    // would make the walks up the parents endless.
    if (parent && parent->IsChildOf(*this))
        throw std::invalid_argument("A transform cannot become a child of itself or of its children");

    // Read before the link changes, as these values come from the old parent.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();

    // Must run before LinkParent, because the old _parent tells which list to leave.
    DetachFromSiblings();
    LinkParent(parent);
    if (parent) {
        parent->_children.push_back(this);
        MoveToScene(parent->gameObject().scene());
    } else {
        gameObject().scene().AddRoot(gameObject());
    }

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        // Dividing by the new parent's scale keeps the world scale: 6 under a parent of 3 becomes
        // local 2. Under a parent scale of 0 the local scale becomes 0.
        Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        SetLocalScale({SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)});
    }
    // The new ancestors may differ in being active, so this comes once the links are final.
    gameObject().RefreshActiveInHierarchy();
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& list = _parent->_children;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    auto& roots = gameObject().scene().GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), &gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    DetachFromSiblings();
    if (_parent) {
        auto& list = _parent->_children;
        // The list is already one shorter, so the index counts positions without this transform:
        // among three siblings, 5 becomes 2, the last place.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else {
        gameObject().scene().AddRoot(gameObject(), std::max(index, 0));
    }
}

void Transform::SetAsLastSibling() {
    DetachFromSiblings();
    if (_parent) _parent->_children.push_back(this);
    else gameObject().scene().AddRoot(gameObject());
}

}  // namespace engine
