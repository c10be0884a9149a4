#pragma once

// Field tables: a type's fields named once, as data, for whatever reads or writes them by name
// (the template builder, the stored records). A table is a tuple of rows, made by FieldTable:
//
//     constexpr auto LampFields = FieldTable(Member("power", &Lamp::power),
//                                            Setter("label", &Lamp::SetLabel));
//     constexpr auto DeskLampFields = FieldTable(LampFields, Member("arm", &DeskLamp::arm));
//
// A table given among the rows adds its rows in its place, so a derived type's table starts
// with its base's and the base's fields are named only there. Each reader walks the rows it
// knows (ForEachField) and decides what a row kind means to it.

#include <string_view>
#include <tuple>
#include <type_traits>

namespace engine {

// A member, read and written in place.
template <class Owner, class Field>
struct MemberField {
    using FieldType = Field;
    std::string_view name;
    Field Owner::*member;
};

// A value handed to the owner: `set` is a member function taking it, or a function of the
// owner and the value.
template <class Owner, class Value, class Set>
struct SetterField {
    using ValueType = Value;
    std::string_view name;
    Set set;
};

// A value the owner works out, for writing only.
template <class Owner, class Value>
struct GetterField {
    using ValueType = Value;
    std::string_view name;
    Value (Owner::*get)() const;
};

// The fields of a part the owner hands out by reference (`access(owner)`), in a table of the
// part's own.
template <class Access, class Table>
struct PartFields {
    Access access;
    Table fields;
};

template <class Owner, class Field>
constexpr MemberField<Owner, Field> Member(std::string_view name, Field Owner::*member) {
    return {name, member};
}

template <class Owner, class Value>
constexpr SetterField<Owner, Value, void (Owner::*)(Value)> Setter(std::string_view name,
                                                                   void (Owner::*set)(Value)) {
    return {name, set};
}
template <class Owner, class Value>
constexpr SetterField<Owner, Value, void (*)(Owner&, Value)> Setter(std::string_view name,
                                                                    void (*set)(Owner&, Value)) {
    return {name, set};
}

template <class Owner, class Value>
constexpr GetterField<Owner, Value> Getter(std::string_view name, Value (Owner::*get)() const) {
    return {name, get};
}

template <class Access, class Table>
constexpr PartFields<Access, Table> Part(Access access, Table fields) {
    return {access, fields};
}

namespace detail {
template <class T>
struct IsFieldTable : std::false_type {};
template <class... Rows>
struct IsFieldTable<std::tuple<Rows...>> : std::true_type {};

template <class Entry>
constexpr auto RowsOf(const Entry& entry) {
    if constexpr (IsFieldTable<Entry>::value)
        return entry;
    else
        return std::tuple<Entry>{entry};
}
}  // namespace detail

// The rows given, in order; a table among them adds its rows in its place.
template <class... Entries>
constexpr auto FieldTable(const Entries&... entries) {
    return std::tuple_cat(detail::RowsOf(entries)...);
}

// The table of a type with no fields of its own to read.
inline constexpr std::tuple<> NoFields{};

template <class Table, class Visit>
constexpr void ForEachField(const Table& table, Visit&& visit) {
    std::apply([&](const auto&... rows) { (visit(rows), ...); }, table);
}

// True once `test` holds for a row; the rows after it are not visited.
template <class Table, class Test>
constexpr bool AnyField(const Table& table, Test&& test) {
    return std::apply([&](const auto&... rows) { return (test(rows) || ...); }, table);
}

}  // namespace engine
