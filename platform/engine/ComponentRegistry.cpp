/*
 * Builds a tree of game objects from JSON descriptions, with a registry that maps type names to
 * the functions adding components. For each object the builder stacks its prototypes and its own
 * descriptions into layers, where a later layer wins, creates the object, adds its components and
 * then builds its children the same way. Component fields are read through TemplateFields, which
 * notes the keys taken so that the rest can be reported. References to other objects wait until
 * the whole tree stands. A failure on the way removes the partial tree and reaches the caller as
 * an exception.
 */
#include "platform/engine/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {

// Deep enough for any sensible chain of prototypes.
constexpr std::size_t MaxExtendsDepth = 32;
// Object names are short words; a longer one is a broken or hostile file.
constexpr std::size_t MaxNameBytes = 256;
// Unread fields listed in one message.
constexpr std::size_t MaxListedKeys = 8;

// Every key an object description may hold. BuildObject refuses others, so a new key has to be
// added here as well as read there.
constexpr std::string_view ObjectKeys[] = {"name",     "tag",      "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "extends"};

float ReadNumber(const nlohmann::json& value) {
    if (!value.is_number())
        throw std::invalid_argument("expected a number");
    // Checked as a double before narrowing: 1e39 is a fine double but beyond the largest float,
    // about 3.4e38, and is refused.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
        throw std::invalid_argument("the number is out of range");
    return static_cast<float>(number);
}

// Both bounds are inclusive. The callers index the result without a check and rely on at least min
// entries being there.
std::vector<float> ReadNumbers(const nlohmann::json& value, std::size_t min, std::size_t max) {
    if (!value.is_array() || value.size() < min || value.size() > max)
        throw std::invalid_argument(
            min == max ? Format("expected a list of {0} numbers", min)
                       : Format("expected a list of {0} to {1} numbers", min, max));
    std::vector<float> numbers;
    for (const nlohmann::json& entry : value)
        numbers.push_back(ReadNumber(entry));
    return numbers;
}

std::string TypeNameOf(std::type_index type) {
    // Prefers the name that template files use; a type that is not registered, such as an
    // interface, falls back to its C++ name.
    if (std::string_view registered = ComponentRegistry::NameOf(type); !registered.empty())
        return std::string(registered);
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence free as the deleter. If it fails, the
    // mangled name is still better than none.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

struct RegistryEntry {
    std::type_index type;
    ComponentRegistry::Adder adder;
};

// The map is made on first use, so types can be registered during static initialization, whatever
// the order of the source files. std::less<> lets a string_view be looked up without making a
// string.
std::map<std::string, RegistryEntry, std::less<>>& Registry() {
    static std::map<std::string, RegistryEntry, std::less<>> registry;
    return registry;
}

}  // namespace

// --- values --------------------------------------------------------------------------------

bool TemplateValue<bool>::Read(const nlohmann::json& value) {
    if (!value.is_boolean())
        throw std::invalid_argument("expected true or false");
    return value.get<bool>();
}

int TemplateValue<int>::Read(const nlohmann::json& value) {
    // Goes by how the number is written: 3 is accepted, 3.0 is a floating-point value to the
    // parser and is refused.
    if (!value.is_number_integer())
        throw std::invalid_argument("expected a whole number");
    const auto number = value.get<long long>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw std::invalid_argument("the number is out of range");
    return static_cast<int>(number);
}

float TemplateValue<float>::Read(const nlohmann::json& value) {
    return ReadNumber(value);
}

std::string TemplateValue<std::string>::Read(const nlohmann::json& value) {
    if (!value.is_string())
        throw std::invalid_argument("expected a text");
    return value.get<std::string>();
}

Vector2 TemplateValue<Vector2>::Read(const nlohmann::json& value) {
    const std::vector<float> n = ReadNumbers(value, 2, 2);
    return {n[0], n[1]};
}

Vector3 TemplateValue<Vector3>::Read(const nlohmann::json& value) {
    const std::vector<float> n = ReadNumbers(value, 3, 3);
    return {n[0], n[1], n[2]};
}

Vector2Int TemplateValue<Vector2Int>::Read(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 2)
        throw std::invalid_argument("expected a list of 2 whole numbers");
    return {TemplateValue<int>::Read(value[0]), TemplateValue<int>::Read(value[1])};
}

Color TemplateValue<Color>::Read(const nlohmann::json& value) {
    const std::vector<float> n = ReadNumbers(value, 3, 4);
    // Alpha may be left out: [1, 0, 0] becomes an opaque red with alpha 1.
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

// --- fields --------------------------------------------------------------------------------

TemplateFields::TemplateFields(const Layers& layers, std::size_t where, TemplateBuilder& builder)
    : _layers(layers), _where(where), _builder(builder) {}

// Searches from the last layer back, so an object's own value hides its prototype's. The whole
// value is taken from one layer; lists and objects inside a field are not merged. The key does not
// count as read, unlike with Take().
const nlohmann::json* TemplateFields::Find(std::string_view key) const {
    for (auto layer = _layers.rbegin(); layer != _layers.rend(); ++layer)
        if (auto found = (*layer)->find(key); found != (*layer)->end())
            return &*found;
    return nullptr;
}

const nlohmann::json* TemplateFields::Take(std::string_view key) {
    const nlohmann::json* found = Find(key);
    // One entry per key is enough, as UnreadKeys() compares by name: a key taken once counts as
    // read in all layers, also in those whose value was hidden.
    if (found && std::find(_taken.begin(), _taken.end(), key) == _taken.end())
        _taken.emplace_back(key);
    return found;
}

void TemplateFields::Fail(std::string_view key, std::string_view problem) const {
    _builder.Fail(_where, Format("field \"{0}\": {1}", Excerpt(key), problem));
}

void TemplateFields::DeferReference(std::string_view key, std::string path, std::type_index wanted,
                                    Binder bind) {
    // The target may not be built yet, so only the path and the binder are kept.
    // ResolveReferences() runs them at the end, and the place lets a late failure still name this
    // component.
    _builder._pending.push_back(
        {_where, std::string(key), std::move(path), wanted, std::move(bind)});
}

// Only meaningful once the component has taken its fields. The keys "type" and "enabled" are left
// out because the builder reads them itself, and a key present in several layers is listed once.
std::vector<std::string> TemplateFields::UnreadKeys() const {
    std::vector<std::string> unread;
    for (const nlohmann::json* layer : _layers)
        for (const auto& [key, value] : layer->items()) {
            if (unread.size() == MaxListedKeys)
                return unread;
            if (key != "type" && key != "enabled" &&
                std::find(_taken.begin(), _taken.end(), key) == _taken.end() &&
                std::find(unread.begin(), unread.end(), key) == unread.end())
                unread.push_back(key);
        }
    return unread;
}

// --- registry ------------------------------------------------------------------------------

void ComponentRegistry::Add(std::string_view typeName, std::type_index type, Adder adder) {
    if (typeName.empty())
        throw std::invalid_argument("A component type needs a name");
    auto& registry = Registry();
    // Registering the same name and type again changes nothing and keeps the first adder. Only a
    // different type under a taken name is an error.
    if (auto found = registry.find(typeName); found != registry.end()) {
        if (found->second.type != type)
            throw std::logic_error(Format("The component type name \"{0}\" is taken by {1}",
                                          typeName, TypeNameOf(found->second.type)));
        return;
    }
    registry.emplace(std::string(typeName), RegistryEntry{type, adder});
}

bool ComponentRegistry::IsRegistered(std::string_view typeName) {
    return Registry().contains(typeName);
}

// Searches all entries, since the map is ordered by name. A type registered under two names gets
// the alphabetically first one. The view points into the map's key, which stays in place when
// others are added.
std::string_view ComponentRegistry::NameOf(std::type_index type) {
    for (const auto& [name, entry] : Registry())
        if (entry.type == type)
            return name;
    return {};
}

Component& ComponentRegistry::AddRegistered(std::string_view typeName, GameObject& object,
                                            TemplateFields& fields) {
    auto& registry = Registry();
    auto found = registry.find(typeName);
    if (found == registry.end())
        throw std::out_of_range(Format("unknown component type \"{0}\"", typeName));
    return found->second.adder(object, fields);
}

// --- builder -------------------------------------------------------------------------------

namespace {

// The value of the last layer that has the key, or none.
const nlohmann::json* LastOf(const std::vector<const nlohmann::json*>& layers,
                             std::string_view key) {
    // Every layer has to be a JSON object already. Callers working on an object's own layers get
    // that from Resolve().
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        if (auto found = (*layer)->find(key); found != (*layer)->end())
            return &*found;
    return nullptr;
}

// A component's type as merging compares it; empty for what is no component at all.
std::string_view TypeOf(const nlohmann::json& component) {
    if (!component.is_object())
        return {};
    // The result is a view into the JSON itself, valid as long as the description is.
    auto type = component.find("type");
    return type != component.end() && type->is_string()
               ? std::string_view(type->get_ref<const std::string&>())
               : std::string_view();
}

std::string ObjectPlace(std::string_view path) {
    return Format("object \"{0}\"", Excerpt(path, 120));
}

}  // namespace

// The prototypes are not copied, so they must outlive the builds. Null is allowed: templates then
// work as long as none uses "extends".
TemplateBuilder::TemplateBuilder(std::string source, const nlohmann::json* prototypes)
    : _source(std::move(source)), _prototypes(prototypes) {}

// Returns an index that stays valid while the list grows, so deferred references can hold on to it
// until the end of the build.
std::size_t TemplateBuilder::AddPlace(std::string place) {
    _places.push_back(std::move(place));
    return _places.size() - 1;
}

// Always throws, which lets callers use what they have checked without another branch.
void TemplateBuilder::Fail(std::size_t where, std::string_view problem) const {
    throw TemplateError(Format("{0}: template \"{1}\", {2}: {3}", _source, Excerpt(_templateName),
                               _places[where], problem));
}

GameObject& TemplateBuilder::Build(const nlohmann::json& description, Transform& parent,
                                   std::string_view templateName) {
    _templateName = std::string(templateName);
    // The state of the last build is dropped here and not only at its end: a build that threw
    // leaves its places and ancestors behind, and those ancestors point to layers that no longer
    // exist.
    _places.clear();
    _pending.clear();
    _ancestors.clear();
    _objects = 0;
    _root.Reset();
    try {
        BuildObject({&description}, parent, "", templateName);
        ResolveReferences(*_root);
    } catch (...) {
        _pending.clear();
        // Null when the failure came before the root object was made, for example on an unknown
        // key. Otherwise destroying the root takes the children built so far along.
        if (GameObject* partial = _root.Get())
            DestroyImmediate(*partial);
        _root.Reset();
        throw;
    }
    _pending.clear();
    _places.clear();
    // Taken before the handle is reset, as the handle is only needed while a failure could still
    // call for removal.
    GameObject& built = *_root;
    _root.Reset();
    return built;
}

const nlohmann::json* TemplateBuilder::Prototype(const nlohmann::json& name,
                                                 std::size_t where) const {
    if (!name.is_string())
        Fail(where, "\"extends\" names a prototype");
    const std::string& text = name.get_ref<const std::string&>();
    // The iterator only means something when there is an object of prototypes, so the test below
    // asks for that first and compares the iterator last.
    auto found = _prototypes && _prototypes->is_object() ? _prototypes->find(text)
                                                          : nlohmann::json::const_iterator();
    if (!_prototypes || !_prototypes->is_object() || found == _prototypes->end())
        Fail(where, Format("there is no prototype \"{0}\"", Excerpt(text)));
    if (!found->is_object())
        Fail(where, Format("prototype \"{0}\" is not a JSON object", Excerpt(text)));
    // Points into the prototypes and is no copy: the checks for cycles compare these addresses to
    // recognise a description.
    return &*found;
}

// Returns the layers from the most basic prototype to the object's own. If an object extends B and
// B extends A, the chain collects [B, A] and the result is [A, B, own], so B overrides A and the
// object overrides both.
TemplateBuilder::Layers TemplateBuilder::Resolve(const Layers& own, std::size_t where) const {
    for (const nlohmann::json* layer : own)
        if (!layer->is_object())
            Fail(where, "a description is a JSON object");
    // The last "extends" of the object's own layers decides; each prototype may extend another.
    Layers chain;
    std::string names;
    for (const nlohmann::json* extends = LastOf(own, "extends"); extends;) {
        const nlohmann::json* prototype = Prototype(*extends, where);
        names += Format("{0}\"{1}\"", names.empty() ? "" : " -> ",
                        Excerpt(extends->get_ref<const std::string&>()));
        // Tested before the depth, so a cycle is reported as one, with the names that lead round
        // it, and not as a chain that is too deep.
        if (std::find(chain.begin(), chain.end(), prototype) != chain.end())
            Fail(where, Format("prototypes extend each other in a cycle: {0}", names));
        if (chain.size() == MaxExtendsDepth)
            Fail(where, Format("prototypes extend each other deeper than {0}", MaxExtendsDepth));
        chain.push_back(prototype);
        auto next = prototype->find("extends");
        extends = next == prototype->end() ? nullptr : &*next;
    }
    // The chain was collected from the nearest prototype outwards; reversing it puts the most
    // basic one first.
    Layers layers(chain.rbegin(), chain.rend());
    layers.insert(layers.end(), own.begin(), own.end());
    return layers;
}

// Finds the name a child will have before it is resolved, because children of different layers are
// matched by name. Unlike Resolve() it never fails: a broken description gives an empty name, and
// the error is reported later with its place.
std::string TemplateBuilder::EffectiveName(const Layers& own) const {
    for (auto layer = own.rbegin(); layer != own.rend(); ++layer)
        if ((*layer)->is_object())
            if (auto name = (*layer)->find("name"); name != (*layer)->end() && name->is_string())
                return name->get<std::string>();
    const nlohmann::json* extends = nullptr;
    for (const nlohmann::json* layer : own)
        if (layer->is_object())
            if (auto found = layer->find("extends"); found != layer->end())
                extends = &*found;
    // The limit on hops also ends the walk when prototypes extend each other in a cycle.
    for (std::size_t hops = 0; extends && extends->is_string() && hops < MaxExtendsDepth; ++hops) {
        if (!_prototypes || !_prototypes->is_object())
            return {};
        auto prototype = _prototypes->find(extends->get_ref<const std::string&>());
        if (prototype == _prototypes->end() || !prototype->is_object())
            return {};
        if (auto name = prototype->find("name"); name != prototype->end() && name->is_string())
            return name->get<std::string>();
        auto next = prototype->find("extends");
        extends = next == prototype->end() ? nullptr : &*next;
    }
    return {};
}

GameObject& TemplateBuilder::BuildObject(const Layers& own, Transform& parent,
                                         const std::string& path, std::string_view defaultName) {
    // The root has an empty path and is named after the template in messages.
    const std::size_t where = AddPlace(ObjectPlace(path.empty() ? defaultName : path));
    // The ancestors are the objects around this one, so their number is its depth, with the root
    // at 0.
    if (_ancestors.size() >= static_cast<std::size_t>(MaxObjectDepth))
        Fail(where, Format("objects nest deeper than {0} levels", MaxObjectDepth));
    // Counts the objects of the whole build, not just of this branch.
    if (++_objects > MaxObjects)
        Fail(where, Format("the template holds more than {0} objects", MaxObjects));
    // The comparison below works on the pointers in these layers. Say prototype P has a child c
    // that extends P: the root resolves to [P, own], c to [P, c], and the c inside it to [P, c]
    // once more, which is where the build stops.
    const Layers layers = Resolve(own, where);
    // The same descriptions always make the same object, so meeting them again inside
    // themselves would nest objects without end.
    for (const Layers* ancestor : _ancestors)
        if (*ancestor == layers)
            Fail(where,
                 "the template contains itself: this object is made of the same descriptions as "
                 "one around it (a prototype that a child of its own extends)");

    // Covers the prototypes' keys too, so a misspelt key fails wherever it stands and is not
    // silently ignored.
    for (const nlohmann::json* layer : layers)
        for (const auto& [key, value] : layer->items())
            if (std::find(std::begin(ObjectKeys), std::end(ObjectKeys), key) ==
                std::end(ObjectKeys))
                Fail(where, Format("unknown key \"{0}\"", Excerpt(key)));

    // The template's name serves only as the root's fallback. A child must find its name in its
    // own layers or its prototypes'.
    std::string name(defaultName);
    if (const nlohmann::json* found = LastOf(layers, "name")) {
        if (!found->is_string() || found->get_ref<const std::string&>().empty())
            Fail(where, "\"name\" is a text that is not empty");
        name = found->get<std::string>();
    } else if (!path.empty() || name.empty()) {
        Fail(where, "a child object needs a \"name\"");
    }
    if (name.size() > MaxNameBytes)
        Fail(where, Format("a name of {0} bytes is longer than the {1} allowed", name.size(),
                           MaxNameBytes));

    GameObject& object = GameObject::Create(name, parent.gameObject().scene());
    object.transform().SetParent(&parent, false);
    Ref<GameObject> made(&object);
    // Only the root has an empty path, because a child without a name is refused before it is
    // built.
    if (path.empty())
        _root = made;  // removed again when the build fails
    // Reads an optional key from the last layer that has it. The fallback also fixes the type T
    // that is read, and a value of the wrong kind fails with the key and the object's place added.
    auto read = [&]<class T>(std::string_view key, T fallback) {
        const nlohmann::json* found = LastOf(layers, key);
        if (!found)
            return fallback;
        try {
            return TemplateValue<T>::Read(*found);
        } catch (const std::exception& error) {
            Fail(where, Format("\"{0}\": {1}", key, error.what()));
        }
    };
    // Set before the components are added, so an object described as inactive is already inactive
    // when they arrive.
    object.SetActive(read("active", true));
    object.SetTag(read("tag", std::string(object.tag())));
    object.SetLayer(read("layer", object.layer()));
    object.transform().SetLocalPosition(read("position", Vector3()));
    object.transform().SetLocalRotation(Quaternion::Euler(read("rotation", Vector3())));
    object.transform().SetLocalScale(read("scale", Vector3::one()));

    AddComponents(layers, object, where);

    // The first layer's children as they are; each later one's merge into a child of the same
    // name, or come after them.
    std::vector<Layers> children;
    // Runs parallel to children: the entry at an index belongs to the child at the same index.
    std::vector<std::string> childNames;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Each layer is asked alone, as the lists of all layers are combined and the last one does
        // not replace the others.
        const nlohmann::json* list = LastOf({layers[i]}, "children");
        if (!list)
            continue;
        if (!list->is_array())
            Fail(where, "\"children\" is a list");
        for (const nlohmann::json& child : *list) {
            std::string childName = EffectiveName({&child});
            // Within the first layer two children of one name stay two objects. A child without a
            // name is never matched; it is refused when its turn to be built comes.
            if (i > 0 && !childName.empty()) {
                auto same = std::find(childNames.begin(), childNames.end(), childName);
                if (same != childNames.end()) {
                    const auto index = static_cast<std::size_t>(same - childNames.begin());
                    children[index].push_back(&child);
                    childNames[index] = EffectiveName(children[index]);
                    continue;
                }
            }
            // Stops an oversized list while it is gathered. This object is already in _objects, so
            // one more child would make _objects + children.size() + 1, which must not pass the
            // limit.
            if (_objects + static_cast<int>(children.size()) >= MaxObjects)
                Fail(where, Format("the template holds more than {0} objects", MaxObjects));
            children.push_back({&child});
            childNames.push_back(std::move(childName));
        }
    }
    // The pointer to a local is good for as long as the children are built below, and it is taken
    // off again before this call returns.
    _ancestors.push_back(&layers);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const std::string& childName = childNames[i];
        if (childName.empty())
            Fail(where, "a child object needs a \"name\"");
        // Paths leave out the root's own name: a lamp in the root's child "Hall" is "Hall/Lamp".
        BuildObject(children[i], made->transform(), path.empty() ? childName : path + "/" + childName,
                    childName);
    }
    _ancestors.pop_back();
    return *made;
}

void TemplateBuilder::AddComponents(const Layers& layers, GameObject& object, std::size_t where) {
    // The first layer's components as they are; each later one's merge into the first of the
    // same type, or come after them.
    std::vector<Layers> components;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const nlohmann::json* list = LastOf({layers[i]}, "components");
        if (!list)
            continue;
        if (!list->is_array())
            Fail(where, "\"components\" is a list");
        for (const nlohmann::json& component : *list) {
            // Two components of one type in the first layer stay two. In a later layer each
            // merges, even into one that the same layer has just added.
            if (i > 0 && component.is_object()) {
                auto same = std::find_if(components.begin(), components.end(), [&](const Layers& existing) {
                    // An entry that is no object has an empty type, as has an object without
                    // "type". The first test keeps the two from being merged.
                    return existing[0]->is_object() && TypeOf(*existing[0]) == TypeOf(component);
                });
                if (same != components.end()) {
                    same->push_back(&component);
                    continue;
                }
            }
            components.push_back({&component});
        }
    }

    for (const Layers& component : components) {
        // Merged descriptions share their type, so the first one speaks for all.
        const std::string type(TypeOf(*component[0]));
        if (type.empty())
            Fail(where, "a component is an object with a \"type\"");
        const std::size_t componentWhere =
            AddPlace(Format("{0}, component \"{1}\"", _places[where], Excerpt(type)));
        // Asked beforehand so that the message carries the object's place; AddRegistered() would
        // throw without it.
        if (!ComponentRegistry::IsRegistered(type))
            Fail(where, Format("unknown component type \"{0}\"", Excerpt(type)));

        TemplateFields fields(component, componentWhere, *this);
        Component& added = ComponentRegistry::AddRegistered(type, object, fields);
        // Applied after the adder has run, so the component has its fields before it is switched.
        // Absent, the component keeps the state it was created with.
        if (const nlohmann::json* enabled = fields.Find("enabled")) {
            auto* behaviour = dynamic_cast<Behaviour*>(&added);
            if (!behaviour)
                Fail(componentWhere, "\"enabled\" applies to behaviours only");
            try {
                behaviour->SetEnabled(TemplateValue<bool>::Read(*enabled));
            } catch (const std::invalid_argument& error) {
                Fail(componentWhere, Format("\"enabled\": {0}", error.what()));
            }
        }
        // Comes after the adder, because only then is it known which keys the component took. A
        // misspelt field therefore fails the build instead of leaving a default in place.
        if (std::vector<std::string> unread = fields.UnreadKeys(); !unread.empty()) {
            std::string list;
            for (const std::string& key : unread)
                list += (list.empty() ? "\"" : ", \"") + Excerpt(key) + "\"";
            Fail(componentWhere, Format("no such field {0}", list));
        }
    }
}

// Runs after the last object is built, so a reference may point forwards, to a sibling described
// later, or back up to the root.
void TemplateBuilder::ResolveReferences(GameObject& root) {
    for (PendingReference& reference : _pending) {
        // An empty path means the root itself; any other is looked up from the root, whichever
        // object holds the reference.
        Transform* target =
            reference.path.empty() ? &root.transform() : root.transform().Find(reference.path);
        if (!target)
            Fail(reference.where, Format("field \"{0}\": the template has no object \"{1}\"",
                                         Excerpt(reference.key), Excerpt(reference.path)));
        // The binder answers false when the object exists but lacks the wanted type, which gets a
        // message of its own, apart from a wrong path.
        if (!reference.bind(target->gameObject()))
            Fail(reference.where, Format("field \"{0}\": object \"{1}\" has no {2}",
                                         Excerpt(reference.key), Excerpt(reference.path),
                                         TypeNameOf(reference.wanted)));
    }
}

}  // namespace engine
