/*
 * Builds game objects inside a scene, attaches their components, spreads active state down the
 * transform tree and copies whole trees. An object's effective activity is its own flag combined
 * with its parent's, and a change to it wakes, enables or disables the behaviours below. While an
 * object is marked as building, those flags change without callbacks. Copying uses this: the tree
 * is cloned, its references remapped, its parent and caller's changes applied, and only then are
 * its behaviours woken. Callbacks can destroy objects or change activity, so loops that run them
 * hold Refs and recheck state.
 */
#include "platform/engine/GameObject.h"

#include <stdexcept>
#include <typeinfo>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"

namespace engine {

// The transform is put in directly instead of through Attach and is always component 0. The
// copying loops rely on this and start at index 1.
GameObject::GameObject(Token, std::string name, Scene& scene) : Object(std::move(name)), _scene(&scene) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    transform->_classId = detail::ComponentClassId<Transform>();
    _transform = transform.get();
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return Create(std::move(name), Engine::Instance().SceneForNewObjects());
}

// Adopt hands ownership to the scene and AddRoot lists the object as having no parent. These are
// separate steps because the inner objects of a copied tree are adopted without becoming roots.
GameObject& GameObject::Create(std::string name, Scene& scene) {
    GameObject& object = scene.Adopt(std::make_unique<GameObject>(Token{}, std::move(name), scene));
    // Objects made while a scene is built wake together when the build ends.
    object._building = Engine::Instance().IsBuildingScene();
    scene.AddRoot(object);
    return object;
}

// Returns the first match in scene order, or null. Inactive objects and those already waiting to
// be destroyed are passed over.
GameObject* GameObject::Find(std::string_view name) {
    for (const auto& scene : Engine::Instance().Scenes())
        for (const auto& object : scene->_objects)
            if (object->_activeInHierarchy && object->name() == name && !object->_destroyRequested)
                return object.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const auto& scene : Engine::Instance().Scenes())
        for (const auto& object : scene->_objects)
            if (object->_activeInHierarchy && object->CompareTag(tag) && !object->_destroyRequested)
                return object.get();
    return nullptr;
}

bool GameObject::survivesSceneChanges() const {
    return _scene == &Engine::Instance().PersistentScene();
}

void GameObject::DontDestroyOnLoad() {
    // The whole tree moves, even when this is called on a child, since a child cannot live in a
    // different scene from its root.
    GameObject& root = _transform->root().gameObject();
    Scene& persistent = Engine::Instance().PersistentScene();
    if (&root.scene() == &persistent) return;
    // Taken off the old root list first, while scene() still names the old scene.
    root.scene().RemoveRoot(root);
    root._transform->MoveToScene(persistent);
    persistent.AddRoot(root);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, std::uint32_t classId,
                              Component::Cloner cloner, std::uint8_t callbacks) {
    component->_gameObject = this;
    component->_classId = classId;
    component->_cloner = cloner;
    Component& result = *component;
    // The component lives on the heap, so the reference in result stays valid when this vector
    // grows, including when waking it below adds further components.
    _components.push_back(std::move(component));
    if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(&result)) {
        behaviour->_callbacks = callbacks;
        Engine& engine = Engine::Instance();
        engine.Register(*behaviour);
        // A behaviour added to an inactive or building object is registered but stays asleep until
        // the object is activated or its building ends.
        if (_activeInHierarchy && !_building) engine.WakeAndEnable(*behaviour);
    }
    return result;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

// Recomputes this object's effective activity after its own flag or its parent changed. Nothing
// below is touched when the result is the same: switching on a child of an inactive parent only
// records the child's flag.
void GameObject::RefreshActiveInHierarchy() {
    Transform* parent = _transform->parent();
    bool parentActive = parent ? parent->gameObject()._activeInHierarchy : true;
    if (_building) {
        SetActivityQuietly(parentActive);
        return;
    }
    bool active = _activeSelf && parentActive;
    if (active == _activeInHierarchy) return;
    Engine& engine = Engine::Instance();
    // Each nesting level gets its own list. They are held by pointer, so a callback that starts
    // another change and grows the outer vector leaves the reference taken here valid.
    if (engine._activityLists.size() == engine._activityDepth)
        engine._activityLists.push_back(std::make_unique<std::vector<Ref<GameObject>>>());
    std::vector<Ref<GameObject>>& changed = *engine._activityLists[engine._activityDepth++];
    // Gives the list back on every way out, including a callback that throws; otherwise the depth
    // would stay raised.
    struct Release {
        Engine& engine;
        std::vector<Ref<GameObject>>& list;
        ~Release() {
            list.clear();
            --engine._activityDepth;
        }
    } release{engine, changed};
    // All flags in the tree are set before the first callback runs, so callbacks see the final
    // state of the whole tree.
    CollectActivityChange(active, changed);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        GameObject* object = changed[i].Get();
        // An earlier callback may have destroyed this object or switched it back, in which case
        // the nested change has already dealt with it.
        if (!object || object->_activeInHierarchy != active) continue;
        if (active) object->ActivateComponents();
        else object->DeactivateComponents();
    }
}

// Stops at a child whose own flag is off: it is inactive before and after the change, and so is
// everything under it.
void GameObject::CollectActivityChange(bool active, std::vector<Ref<GameObject>>& changed) {
    _activeInHierarchy = active;
    changed.emplace_back(this);
    for (Transform* child : _transform->children())
        if (child->gameObject()._activeSelf) child->gameObject().CollectActivityChange(active, changed);
}

// Unlike CollectActivityChange, this visits every descendant, because the flags of a tree still
// being built may not yet agree with its parents.
void GameObject::SetActivityQuietly(bool parentActive) {
    _activeInHierarchy = _activeSelf && parentActive;
    for (Transform* child : _transform->children())
        child->gameObject().SetActivityQuietly(_activeInHierarchy);
}

void GameObject::ActivateComponents() {
    Engine& engine = Engine::Instance();
    Ref<GameObject> self(this);
    // Indexed because a callback may add components and reallocate the vector; those added are
    // reached too.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(_components[i].get()))
            engine.WakeAndEnable(*behaviour);
        // The Ref is tested first, since reading the member after the object was destroyed would
        // be invalid.
        if (!self || !_activeInHierarchy) return;
    }
}

void GameObject::DeactivateComponents() {
    Engine& engine = Engine::Instance();
    Ref<GameObject> self(this);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(_components[i].get()))
            engine.DisableBehaviour(*behaviour);
        if (!self || _activeInHierarchy) return;
    }
    // Deactivating an object stops the routines of its components.
    for (std::size_t i = 0; i < _components.size(); ++i)
        if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(_components[i].get()))
            behaviour->StopAllCoroutines();
}

void GameObject::ForEachInTree(const std::function<void(GameObject&)>& visit) {
    visit(*this);
    for (std::size_t i = 0; i < _transform->_children.size(); ++i)
        _transform->_children[i]->gameObject().ForEachInTree(visit);
}

// --- Instantiate ---------------------------------------------------------------

void GameObject::CheckCopyable(const GameObject& original) {
    // Checks the whole tree before anything is created, so a component without a cloner throws
    // without leaving a partial copy behind.
    for (std::size_t i = 1; i < original._components.size(); ++i)
        if (!original._components[i]->_cloner)
            throw std::logic_error(Format("Cannot instantiate '{0}': component {1} cannot be copied",
                                          original.name(), typeid(*original._components[i]).name()));
    for (Transform* child : original._transform->children()) CheckCopyable(child->gameObject());
}

GameObject& GameObject::CloneTree(const GameObject& original, Scene& scene, ObjectRemap& map) {
    GameObject& copy = scene.Adopt(std::make_unique<GameObject>(Token{}, original.name(), scene));
    // Set before components are attached, so Attach registers the behaviours without waking them.
    copy._building = true;
    copy._activeSelf = original._activeSelf;
    copy._tag = original._tag;
    copy._layer = original._layer;
    const Transform& from = *original._transform;
    copy._transform->SetLocalPosition(from._localPosition);
    copy._transform->SetLocalRotation(from._localRotation);
    copy._transform->SetLocalScale(from._localScale);
    // Each original is paired with its copy, for redirecting references once the whole tree
    // exists.
    map.Add(&original, &copy);
    map.Add(original._transform, copy._transform);

    // Components are attached in the original order, so equal indexes correspond;
    // CorrespondingComponent depends on that.
    for (std::size_t i = 1; i < original._components.size(); ++i) {
        Component& component = *original._components[i];
        std::unique_ptr<Component> clone(component._cloner(component));
        std::uint8_t callbacks = 0;
        if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(&component)) callbacks = behaviour->_callbacks;
        map.Add(&component, &copy.Attach(std::move(clone), component._classId, component._cloner, callbacks));
    }
    for (Transform* child : from.children()) {
        GameObject& childCopy = CloneTree(child->gameObject(), scene, map);
        childCopy._transform->LinkParent(copy._transform);
        copy._transform->_children.push_back(childCopy._transform);
    }
    return copy;
}

GameObject& GameObject::InstantiateDetached(const GameObject& original, Transform* parent) {
    CheckCopyable(original);
    Scene& scene = parent ? parent->gameObject().scene() : Engine::Instance().SceneForNewObjects();
    ObjectRemap map;
    GameObject& copy = CloneTree(original, scene, map);
    scene.AddRoot(copy);
    copy.SetName(original.name() + "(Clone)");
    // A second pass is needed because a component may refer to an object cloned after it, which is
    // in the map only once CloneTree has returned.
    copy.ForEachInTree([&](GameObject& object) {
        for (std::size_t i = 1; i < object._components.size(); ++i)
            object._components[i]->RemapReferences(map);
    });
    return copy;
}

void GameObject::FinishBuilding(GameObject& copy) {
    // Runs while the copy is still marked as building, so it settles the flags without callbacks.
    copy.RefreshActiveInHierarchy();
    if (Engine::Instance().IsBuildingScene()) return;  // woken with the scene
    std::vector<Ref<GameObject>> tree;
    // Marks are cleared and the objects gathered before any wakes, because callbacks may rearrange
    // or destroy parts of the tree.
    copy.ForEachInTree([&](GameObject& object) {
        object._building = false;
        tree.emplace_back(&object);
    });
    for (auto& ref : tree)
        if (GameObject* object = ref.Get(); object && object->_activeInHierarchy) object->ActivateComponents();
}

// Runs before FinishBuilding, so the caller's changes are in place when the behaviours wake. If it
// throws, the copy is destroyed and the exception passed on.
void GameObject::Prepare(GameObject& copy, const PrepareCopy& prepare) {
    if (!prepare) return;
    try {
        prepare(copy);
    } catch (...) {
        Engine::Instance().DestroyImmediate(copy);
        throw;
    }
}

void GameObject::WakeAdded(Component& component) {
    if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(&component); behaviour && _activeInHierarchy && !_building)
        Engine::Instance().WakeAndEnable(*behaviour);
}

GameObject& Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays,
                        const PrepareCopy& prepare) {
    GameObject& copy = GameObject::InstantiateDetached(original, parent);
    if (worldPositionStays) {
        // The copy has no parent yet, so world scale can be assigned as local scale: an original
        // scaled 2 under a parent scaled 3, both unrotated, gives 6. SetParent is then told to
        // keep that pose.
        copy.transform().SetPosition(original.transform().position());
        copy.transform().SetRotation(original.transform().rotation());
        copy.transform().SetLocalScale(original.transform().lossyScale());
    }
    if (parent) copy.transform().SetParent(parent, worldPositionStays);
    GameObject::Prepare(copy, prepare);
    GameObject::FinishBuilding(copy);
    return copy;
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent, const PrepareCopy& prepare) {
    GameObject& copy = GameObject::InstantiateDetached(original, parent);
    if (parent) copy.transform().SetParent(parent, false);
    // Set after parenting, so position and rotation are world values whatever the parent's own
    // pose.
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    GameObject::Prepare(copy, prepare);
    GameObject::FinishBuilding(copy);
    return copy;
}

namespace detail {
// Finds the counterpart by index, so it needs a copy whose component order still matches the
// original's. A component on a child of the template is not found unless copy is that child's own
// copy.
Component& CorrespondingComponent(const Component& original, GameObject& copy) {
    const GameObject& source = original.gameObject();
    for (std::size_t i = 0; i < source.componentCount(); ++i)
        if (&source.GetComponentAt(i) == &original) return copy.GetComponentAt(i);
    throw std::logic_error("The component is not on the root of its template");
}
}  // namespace detail

void Destroy(Object& object, float delaySeconds) { Engine::Instance().Destroy(object, delaySeconds); }
void DestroyImmediate(Object& object) { Engine::Instance().DestroyImmediate(object); }

}  // namespace engine
