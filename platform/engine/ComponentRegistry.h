#pragma once

// Templates as data: scene objects described in JSON and built by component type name.
//
// A template description is a JSON object:
//
//   {
//     "name": "BluePiece",              the object's name (a child must have one)
//     "tag": "Untagged", "layer": 0,    optional
//     "active": true,                   optional, true when left out
//     "position": [0, 0, 0],            optional local position, rotation (Euler angles in
//     "rotation": [0, 0, 0],            degrees) and scale
//     "scale": [1, 1, 1],
//     "components": [                   in order; each names a registered type, and a
//       {"type": "SpriteRenderer",      Behaviour may say "enabled"; every other key is a
//        "sprite": "Items/BluePiece"}   field the type reads
//     ],
//     "children": [ {...}, ... ],       descriptions of the child objects
//     "extends": "Piece"                optional: a named prototype this one builds on
//   }
//
// A description that extends a prototype is the prototype with the description merged over
// it: a component merges its fields into the prototype's first component of the same type
// (or is added after them), a child merges into the prototype's child of the same name (or
// is added after them), and any other key replaces the prototype's value. Prototypes may
// extend prototypes.
//
// Merging reads through the descriptions in order and copies none of them, so building
// costs what the template holds. A template is refused when its prototypes extend each other
// in a cycle, when it would contain itself (a prototype reached again through a child, so
// that objects would nest without end), when its objects nest deeper than MaxObjectDepth or
// when it would hold more than MaxObjects objects.
//
// A field that refers to another part of the template holds the path of an object from the
// template's root: "" is the root itself, "Sprite" a child, "Sprite/Shadow" a grandchild. It
// refers to that object, or to the first component on it of the kind the field holds.

#include <concepts>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldTable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

// A template that cannot be built. The message names where the description came from, the
// template, the object, the component and the field, and what is wrong.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a field of type T is read from its JSON value. Read throws std::invalid_argument with
// what is wrong; the reader says where. Libraries add specialisations for their own types.
template <class T>
struct TemplateValue;

template <>
struct TemplateValue<bool> {
    static bool Read(const nlohmann::json& value);
};
template <>
struct TemplateValue<int> {
    static int Read(const nlohmann::json& value);
};
template <>
struct TemplateValue<float> {
    static float Read(const nlohmann::json& value);
};
template <>
struct TemplateValue<std::string> {
    static std::string Read(const nlohmann::json& value);
};
template <>
struct TemplateValue<Vector2> {
    static Vector2 Read(const nlohmann::json& value);
};
template <>
struct TemplateValue<Vector3> {
    static Vector3 Read(const nlohmann::json& value);
};
template <>
struct TemplateValue<Vector2Int> {
    static Vector2Int Read(const nlohmann::json& value);
};
// [r, g, b] or [r, g, b, a], each from 0 to 1.
template <>
struct TemplateValue<Color> {
    static Color Read(const nlohmann::json& value);
};
template <class T>
struct TemplateValue<std::vector<T>> {
    static std::vector<T> Read(const nlohmann::json& value) {
        if (!value.is_array())
            throw std::invalid_argument("expected a list");
        std::vector<T> list;
        list.reserve(value.size());
        for (const nlohmann::json& entry : value)
            list.push_back(TemplateValue<T>::Read(entry));
        return list;
    }
};

class TemplateBuilder;

// The fields of one component in a template description, as its type's field table reads
// them. A key the table does not name is an error once the table is read, so a misspelt field
// never passes silently; a field the description leaves out keeps the value the class gave.
class TemplateFields {
public:
    TemplateFields(const TemplateFields&) = delete;
    TemplateFields& operator=(const TemplateFields&) = delete;

    // The fields a table lists (FieldTable.h), read into `target` in the table's order: a
    // member in place, a setter's value handed to it (a text as std::string), a part's table
    // into the part.
    template <class Target, class Table>
    void ReadTable(Target& target, const Table& table) {
        ForEachField(table, [&](const auto& row) { ReadRow(target, row); });
    }

    // Ends the build with an error about this field.
    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;

private:
    friend class TemplateBuilder;
    // Sets the field when the object at the path carries what it refers to.
    using Binder = std::function<bool(GameObject& target)>;
    // The component's descriptions, its prototypes' first: the last that has a key gives it.
    using Layers = std::vector<const nlohmann::json*>;

    TemplateFields(const Layers& layers, std::size_t where, TemplateBuilder& builder);

    template <class T>
    void Read(std::string_view key, T& field) {
        if (const nlohmann::json* value = Take(key))
            field = Convert<T>(key, *value);
    }

    // A part of the same template, by its path; resolved once the whole template is built.
    template <class T>
    void Read(std::string_view key, Ref<T>& field) {
        if (const nlohmann::json* value = Take(key))
            DeferReference(key, Convert<std::string>(key, *value), typeid(T), BindTo(field));
    }

    template <class T>
    void Read(std::string_view key, std::vector<Ref<T>>& field) {
        const nlohmann::json* value = Take(key);
        if (!value)
            return;
        if (!value->is_array())
            Fail(key, "expected a list of object paths");
        field.assign(value->size(), Ref<T>());
        for (std::size_t i = 0; i < value->size(); ++i)
            DeferReference(key, Convert<std::string>(key, (*value)[i]), typeid(T),
                           BindTo(field[i]));
    }

    template <class Target, class Owner, class Field>
    void ReadRow(Target& target, const MemberField<Owner, Field>& row) {
        Read(row.name, target.*row.member);
    }
    template <class Target, class Owner, class Value, class Set>
    void ReadRow(Target& target, const SetterField<Owner, Value, Set>& row) {
        using Plain = std::remove_cvref_t<Value>;
        using Stored =
            std::conditional_t<std::is_same_v<Plain, std::string_view>, std::string, Plain>;
        if (const nlohmann::json* value = Take(row.name))
            std::invoke(row.set, static_cast<Owner&>(target), Convert<Stored>(row.name, *value));
    }
    template <class Target, class Access, class Table>
    void ReadRow(Target& target, const PartFields<Access, Table>& row) {
        ReadTable(std::invoke(row.access, target), row.fields);
    }

    const nlohmann::json* Find(std::string_view key) const;
    const nlohmann::json* Take(std::string_view key);
    void DeferReference(std::string_view key, std::string path, std::type_index wanted,
                        Binder bind);
    // The keys that the table did not name, in the description's order.
    std::vector<std::string> UnreadKeys() const;

    template <class T>
    T Convert(std::string_view key, const nlohmann::json& value) const {
        try {
            return TemplateValue<T>::Read(value);
        } catch (const std::exception& error) {
            Fail(key, error.what());
        }
    }

    template <class T>
    static Binder BindTo(Ref<T>& field) {
        return [&field](GameObject& target) {
            T* found = nullptr;
            if constexpr (std::is_same_v<T, GameObject>)
                found = &target;
            else if constexpr (std::is_same_v<T, Transform>)
                found = &target.transform();
            else
                found = target.GetComponent<T>();
            field = Ref<T>(found);
            return found != nullptr;
        };
    }

    const Layers& _layers;
    std::size_t _where;  // in the builder's list of places
    TemplateBuilder& _builder;
    std::vector<std::string> _taken;
};

// Component types by name, for building templates. Each library registers its types in one
// registration function that the program calls at start; a name stands for one type only.
// Main thread only.
class ComponentRegistry {
public:
    using Adder = Component& (*)(GameObject& object, TemplateFields& fields);

    // Registers T under `typeName`, its fields read from the table `Fields` (FieldTable.h);
    // `Check(const T&, TemplateFields&)`, when given, then sees the component and fails the
    // field that leaves it unusable. Registering the same type under the same name again
    // changes nothing; another type under a taken name is a std::logic_error.
    template <class T, const auto& Fields, auto Check = nullptr>
    requires std::derived_from<T, Component>
    static void Register(std::string_view typeName) {
        static_assert(std::is_copy_constructible_v<T>, "template components are copied");
        Add(typeName, typeid(T), [](GameObject& object, TemplateFields& fields) -> Component& {
            T& component = object.AddComponent<T>();
            fields.ReadTable(component, Fields);
            if constexpr (!std::is_null_pointer_v<decltype(Check)>)
                Check(std::as_const(component), fields);
            return component;
        });
    }

    static bool IsRegistered(std::string_view typeName);
    // The name a type is registered under; empty when it is not.
    static std::string_view NameOf(std::type_index type);
    // Adds the named component to the object with its fields; std::out_of_range for a name
    // nobody registered.
    static Component& AddRegistered(std::string_view typeName, GameObject& object,
                                    TemplateFields& fields);

private:
    static void Add(std::string_view typeName, std::type_index type, Adder adder);
};

// Builds templates from their descriptions. Build them under an inactive holder: a template
// never wakes, and copies of it (Instantiate) wake as new objects.
class TemplateBuilder {
public:
    static constexpr int MaxObjectDepth = 32;
    static constexpr int MaxObjects = 4096;

    // `source` names where the descriptions come from (an asset), for messages. `prototypes`,
    // when given, is a JSON object of named descriptions that "extends" may name.
    explicit TemplateBuilder(std::string source, const nlohmann::json* prototypes = nullptr);

    // Builds the description under `parent`, in its scene; a root without a name takes
    // `templateName`. Throws TemplateError, and then nothing of the template remains.
    GameObject& Build(const nlohmann::json& description, Transform& parent,
                      std::string_view templateName);

private:
    friend class TemplateFields;
    using Layers = TemplateFields::Layers;
    struct PendingReference {
        std::size_t where;
        std::string key;
        std::string path;
        std::type_index wanted;
        TemplateFields::Binder bind;
    };

    // A description's own layers with the prototypes it extends put in front.
    Layers Resolve(const Layers& own, std::size_t where) const;
    const nlohmann::json* Prototype(const nlohmann::json& name, std::size_t where) const;
    // The name the layers give an object: their last "name", else their prototypes'.
    std::string EffectiveName(const Layers& own) const;
    GameObject& BuildObject(const Layers& own, Transform& parent, const std::string& path,
                            std::string_view defaultName);
    void AddComponents(const Layers& layers, GameObject& object, std::size_t where);
    void ResolveReferences(GameObject& root);
    // Places are kept once and referred to by index, so messages cost nothing until needed.
    std::size_t AddPlace(std::string place);
    [[noreturn]] void Fail(std::size_t where, std::string_view problem) const;

    std::string _source;
    const nlohmann::json* _prototypes;
    std::string _templateName;
    std::vector<std::string> _places;
    std::vector<PendingReference> _pending;
    std::vector<const Layers*> _ancestors;  // of the object being built
    int _objects = 0;
    Ref<GameObject> _root;  // of the template being built
};

}  // namespace engine
