#pragma once

// One declaration per enumeration gives both its values and its name texts:
//
//     #define GLIMVALE_FRUIT_VALUES(X) X(Apple, 1) X(Pear, 2)
//     GLIMVALE_DECLARE_ENUM(Fruit, GLIMVALE_FRUIT_VALUES);
//
// declares `enum class Fruit : int { Apple = 1, Pear = 2 }` and its name table, which
// ToString, TryGetName, TryParse, IsDefined and operator<< read. The values are a stored
// format (level records, saves, analytics), so the table must list them in ascending order;
// a table that does not fails to compile.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace glimvale::Constants {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

namespace detail {

template <class E, std::size_t N>
consteval std::array<EnumEntry<E>, N> CheckedEnumEntries(const EnumEntry<E> (&entries)[N]) {
    std::array<EnumEntry<E>, N> checked{};
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0 && static_cast<int>(entries[i - 1].value) >= static_cast<int>(entries[i].value)) {
            throw "enumeration values must be listed in strictly ascending order";
        }
        checked[i] = entries[i];
    }
    return checked;
}

}  // namespace detail

#define GLIMVALE_ENUM_ENUMERATOR(name, value) name = value,
#define GLIMVALE_ENUM_NAME_ENTRY(name, value) {Enum::name, #name},

#define GLIMVALE_DECLARE_ENUM(EnumName, VALUES)                         \
    enum class EnumName : int { VALUES(GLIMVALE_ENUM_ENUMERATOR) };     \
    consteval auto EnumEntriesOf(std::type_identity<EnumName>) {        \
        using Enum = EnumName;                                          \
        return ::glimvale::Constants::detail::CheckedEnumEntries<Enum>( \
            {VALUES(GLIMVALE_ENUM_NAME_ENTRY)});                        \
    }                                                                   \
    static_assert(!EnumEntriesOf(std::type_identity<EnumName>{}).empty())

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumEntriesOf(std::type_identity<E>{});
};

// Every value of E with its name, in ascending value order.
template <NamedEnum E>
inline constexpr auto EnumEntries = EnumEntriesOf(std::type_identity<E>{});

template <NamedEnum E>
constexpr std::optional<std::string_view> TryGetName(E value) {
    const auto& entries = EnumEntries<E>;
    auto found = std::lower_bound(
        entries.begin(), entries.end(), value, [](const EnumEntry<E>& entry, E wanted) {
            return static_cast<int>(entry.value) < static_cast<int>(wanted);
        });
    if (found == entries.end() || found->value != value)
        return std::nullopt;
    return found->name;
}

template <NamedEnum E>
constexpr bool IsDefined(E value) {
    return TryGetName(value).has_value();
}

// The value's name; a value outside the enumeration (a corrupt record, say) is written as
// its number so that logs and analytics still show what was there.
template <NamedEnum E>
std::string ToString(E value) {
    if (auto name = TryGetName(value))
        return std::string(*name);
    return std::to_string(static_cast<int>(value));
}

// Exact, case-sensitive match of a name.
template <NamedEnum E>
constexpr std::optional<E> TryParse(std::string_view name) {
    for (const auto& entry : EnumEntries<E>) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

// Lets engine::Format and streams write enumeration values by name.
template <NamedEnum E>
std::ostream& operator<<(std::ostream& out, E value) {
    if (auto name = TryGetName(value))
        return out << *name;
    return out << static_cast<int>(value);
}

}  // namespace glimvale::Constants
