#include "platform/engine/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>

#include "platform/engine/Format.h"
#include "platform/engine/Transform.h"

namespace engine {

namespace {

// Deep enough for any sensible chain of prototypes; a longer one is a cycle.
constexpr int MaxExtendsDepth = 32;

constexpr std::string_view ObjectKeys[] = {"name",     "tag",      "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "extends"};

float ReadNumber(const nlohmann::json& value) {
    if (!value.is_number())
        throw std::invalid_argument("expected a number");
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max())
        throw std::invalid_argument("the number is out of range");
    return static_cast<float>(number);
}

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
    if (std::string_view registered = ComponentRegistry::NameOf(type); !registered.empty())
        return std::string(registered);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

struct RegistryEntry {
    std::type_index type;
    ComponentRegistry::Adder adder;
};

std::map<std::string, RegistryEntry, std::less<>>& Registry() {
    static std::map<std::string, RegistryEntry, std::less<>> registry;
    return registry;
}

const nlohmann::json& EmptyList() {
    static const nlohmann::json empty = nlohmann::json::array();
    return empty;
}

// The list under `key`, or an empty one when the description has none.
const nlohmann::json& ListOf(const nlohmann::json& description, std::string_view key) {
    auto found = description.find(key);
    return found == description.end() ? EmptyList() : *found;
}

}  // namespace

// --- values --------------------------------------------------------------------------------

bool TemplateValue<bool>::Read(const nlohmann::json& value) {
    if (!value.is_boolean())
        throw std::invalid_argument("expected true or false");
    return value.get<bool>();
}

int TemplateValue<int>::Read(const nlohmann::json& value) {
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
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

// --- fields --------------------------------------------------------------------------------

TemplateFields::TemplateFields(const nlohmann::json& fields, std::string where,
                               TemplateBuilder& builder)
    : _fields(fields), _where(std::move(where)), _builder(builder) {}

const nlohmann::json* TemplateFields::Take(std::string_view key) {
    auto found = _fields.find(key);
    if (found == _fields.end())
        return nullptr;
    if (std::find(_taken.begin(), _taken.end(), key) == _taken.end())
        _taken.emplace_back(key);
    return &*found;
}

void TemplateFields::Fail(std::string_view key, std::string_view problem) const {
    _builder.Fail(_where, Format("field \"{0}\": {1}", key, problem));
}

void TemplateFields::DeferReference(std::string_view key, std::string path, std::type_index wanted,
                                    Binder bind) {
    _builder._pending.push_back(
        {_where, std::string(key), std::move(path), wanted, std::move(bind)});
}

std::vector<std::string> TemplateFields::UnreadKeys() const {
    std::vector<std::string> unread;
    for (const auto& [key, value] : _fields.items())
        if (key != "type" && key != "enabled" &&
            std::find(_taken.begin(), _taken.end(), key) == _taken.end())
            unread.push_back(key);
    return unread;
}

// --- registry ------------------------------------------------------------------------------

void ComponentRegistry::Add(std::string_view typeName, std::type_index type, Adder adder) {
    if (typeName.empty())
        throw std::invalid_argument("A component type needs a name");
    auto& registry = Registry();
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

TemplateBuilder::TemplateBuilder(std::string source, const nlohmann::json* prototypes)
    : _source(std::move(source)), _prototypes(prototypes) {}

void TemplateBuilder::Fail(std::string_view where, std::string_view problem) const {
    throw TemplateError(
        Format("{0}: template \"{1}\", {2}: {3}", _source, _templateName, where, problem));
}

GameObject& TemplateBuilder::Build(const nlohmann::json& description, Transform& parent,
                                   std::string_view templateName) {
    _templateName = std::string(templateName);
    _pending.clear();
    _root.Reset();
    try {
        const std::string where = Format("object \"{0}\"", templateName);
        GameObject& built = BuildObject(Resolve(description, where, 0), parent, "", templateName);
        ResolveReferences(built);
    } catch (...) {
        _pending.clear();
        if (GameObject* partial = _root.Get())
            DestroyImmediate(*partial);
        _root.Reset();
        throw;
    }
    _pending.clear();
    GameObject& built = *_root;
    _root.Reset();
    return built;
}

nlohmann::json TemplateBuilder::Resolve(const nlohmann::json& description, const std::string& where,
                                        int depth) const {
    if (!description.is_object())
        Fail(where, "a description is a JSON object");
    auto extends = description.find("extends");
    if (extends == description.end())
        return description;
    if (depth >= MaxExtendsDepth)
        Fail(where, "prototypes extend each other in a cycle");
    if (!extends->is_string())
        Fail(where, "\"extends\" names a prototype");
    const std::string name = extends->get<std::string>();
    if (!_prototypes || !_prototypes->contains(name))
        Fail(where, Format("there is no prototype \"{0}\"", name));
    nlohmann::json overlay = description;
    overlay.erase("extends");
    return Merge(Resolve((*_prototypes)[name], where, depth + 1), overlay, where, depth);
}

std::string TemplateBuilder::EffectiveName(const nlohmann::json& description, int depth) const {
    if (!description.is_object())
        return {};
    if (auto name = description.find("name"); name != description.end() && name->is_string())
        return name->get<std::string>();
    auto extends = description.find("extends");
    if (extends == description.end() || !extends->is_string() || depth >= MaxExtendsDepth ||
        !_prototypes || !_prototypes->contains(extends->get<std::string>()))
        return {};
    return EffectiveName((*_prototypes)[extends->get<std::string>()], depth + 1);
}

nlohmann::json TemplateBuilder::Merge(nlohmann::json base, const nlohmann::json& overlay,
                                      const std::string& where, int depth) const {
    if (!base.is_object() || !overlay.is_object())
        Fail(where, "a description is a JSON object");
    for (const auto& [key, value] : overlay.items()) {
        if (key == "components") {
            if (!value.is_array())
                Fail(where, "\"components\" is a list");
            nlohmann::json& merged = base["components"];
            if (!merged.is_array())
                merged = nlohmann::json::array();
            for (const nlohmann::json& component : value) {
                auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& existing) {
                    return existing.is_object() && component.is_object() &&
                           existing.value("type", "") == component.value("type", "");
                });
                if (same == merged.end())
                    merged.push_back(component);
                else
                    same->update(component);
            }
        } else if (key == "children") {
            if (!value.is_array())
                Fail(where, "\"children\" is a list");
            nlohmann::json& merged = base["children"];
            if (!merged.is_array())
                merged = nlohmann::json::array();
            for (const nlohmann::json& child : value) {
                const std::string name = EffectiveName(child, depth);
                auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& existing) {
                    return !name.empty() && EffectiveName(existing, depth) == name;
                });
                if (same == merged.end())
                    merged.push_back(child);
                else
                    *same = Merge(*same, child, where, depth);
            }
        } else {
            base[key] = value;
        }
    }
    return base;
}

GameObject& TemplateBuilder::BuildObject(const nlohmann::json& description, Transform& parent,
                                         const std::string& path, std::string_view defaultName) {
    const std::string where = Format("object \"{0}\"", path.empty() ? defaultName : path);
    for (const auto& [key, value] : description.items())
        if (std::find(std::begin(ObjectKeys), std::end(ObjectKeys), key) == std::end(ObjectKeys))
            Fail(where, Format("unknown key \"{0}\"", key));

    std::string name(defaultName);
    if (auto found = description.find("name"); found != description.end()) {
        if (!found->is_string() || found->get<std::string>().empty())
            Fail(where, "\"name\" is a text that is not empty");
        name = found->get<std::string>();
    } else if (!path.empty() || name.empty()) {
        Fail(where, "a child object needs a \"name\"");
    }

    GameObject& object = GameObject::Create(name, parent.gameObject().scene());
    object.transform().SetParent(&parent, false);
    Ref<GameObject> made(&object);
    if (path.empty())
        _root = made;  // removed again when the build fails
    auto read = [&]<class T>(std::string_view key, T fallback) {
        auto found = description.find(key);
        if (found == description.end())
            return fallback;
        try {
            return TemplateValue<T>::Read(*found);
        } catch (const std::exception& error) {
            Fail(where, Format("\"{0}\": {1}", key, error.what()));
        }
    };
    object.SetActive(read("active", true));
    object.SetTag(read("tag", std::string(object.tag())));
    object.SetLayer(read("layer", object.layer()));
    object.transform().SetLocalPosition(read("position", Vector3()));
    object.transform().SetLocalRotation(Quaternion::Euler(read("rotation", Vector3())));
    object.transform().SetLocalScale(read("scale", Vector3::one()));

    const nlohmann::json& components = ListOf(description, "components");
    if (!components.is_array())
        Fail(where, "\"components\" is a list");
    AddComponents(components, object, where);

    const nlohmann::json& children = ListOf(description, "children");
    if (!children.is_array())
        Fail(where, "\"children\" is a list");
    for (const nlohmann::json& child : children) {
        const std::string childName = EffectiveName(child, 0);
        const std::string childPath = path.empty() ? childName : path + "/" + childName;
        const std::string childWhere = Format("object \"{0}\"", childPath);
        if (childName.empty())
            Fail(where, "a child object needs a \"name\"");
        BuildObject(Resolve(child, childWhere, 0), made->transform(), childPath, childName);
    }
    return *made;
}

void TemplateBuilder::AddComponents(const nlohmann::json& components, GameObject& object,
                                    const std::string& where) {
    for (const nlohmann::json& description : components) {
        if (!description.is_object() || !description.contains("type") ||
            !description["type"].is_string())
            Fail(where, "a component is an object with a \"type\"");
        const std::string type = description["type"].get<std::string>();
        const std::string componentWhere = Format("{0}, component \"{1}\"", where, type);
        if (!ComponentRegistry::IsRegistered(type))
            Fail(where, Format("unknown component type \"{0}\"", type));

        TemplateFields fields(description, componentWhere, *this);
        Component& component = ComponentRegistry::AddRegistered(type, object, fields);
        if (auto enabled = description.find("enabled"); enabled != description.end()) {
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (!behaviour)
                Fail(componentWhere, "\"enabled\" applies to behaviours only");
            try {
                behaviour->SetEnabled(TemplateValue<bool>::Read(*enabled));
            } catch (const std::invalid_argument& error) {
                Fail(componentWhere, Format("\"enabled\": {0}", error.what()));
            }
        }
        if (std::vector<std::string> unread = fields.UnreadKeys(); !unread.empty()) {
            std::string list;
            for (const std::string& key : unread)
                list += (list.empty() ? "\"" : ", \"") + key + "\"";
            Fail(componentWhere, Format("no such field {0}", list));
        }
    }
}

void TemplateBuilder::ResolveReferences(GameObject& root) {
    for (PendingReference& reference : _pending) {
        Transform* target =
            reference.path.empty() ? &root.transform() : root.transform().Find(reference.path);
        if (!target)
            Fail(reference.where, Format("field \"{0}\": the template has no object \"{1}\"",
                                         reference.key, reference.path));
        if (!reference.bind(target->gameObject()))
            Fail(reference.where, Format("field \"{0}\": object \"{1}\" has no {2}", reference.key,
                                         reference.path, TypeNameOf(reference.wanted)));
    }
}

}  // namespace engine
