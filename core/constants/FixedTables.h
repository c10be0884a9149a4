#pragma once

// Read-only tables built at compile time: sets and maps that keep the order they were
// written in. Duplicate entries fail to compile; looking up a key a map does not hold
// throws std::out_of_range (callers that expect an absent key use Contains or TryGet).

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <utility>

namespace glimvale::Constants {

// A non-owning view of a fixed set, for tables whose values are sets of different sizes.
template <class T>
class SetView {
public:
    constexpr SetView() = default;
    constexpr explicit SetView(std::span<const T> values) : _values(values) {}

    constexpr bool Contains(const T& value) const {
        for (const T& member : _values) {
            if (member == value)
                return true;
        }
        return false;
    }
    constexpr std::size_t Count() const { return _values.size(); }
    constexpr auto begin() const { return _values.begin(); }
    constexpr auto end() const { return _values.end(); }

private:
    std::span<const T> _values;
};

template <class T, std::size_t N>
class FixedSet {
public:
    constexpr explicit FixedSet(const std::array<T, N>& values) : _values(values) {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (_values[i] == _values[j])
                    throw std::logic_error("duplicate set member");
            }
        }
    }

    constexpr bool Contains(const T& value) const { return View().Contains(value); }
    constexpr std::size_t Count() const { return N; }
    constexpr auto begin() const { return _values.begin(); }
    constexpr auto end() const { return _values.end(); }
    constexpr const std::array<T, N>& Values() const { return _values; }
    constexpr SetView<T> View() const { return SetView<T>(std::span<const T>(_values)); }

private:
    std::array<T, N> _values;
};

template <class K, class V, std::size_t N>
class FixedMap {
public:
    using Entry = std::pair<K, V>;

    constexpr explicit FixedMap(const std::array<Entry, N>& entries) : _entries(entries) {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (_entries[i].first == _entries[j].first) {
                    throw std::logic_error("duplicate map key");
                }
            }
        }
    }

    constexpr bool Contains(const K& key) const { return TryGet(key) != nullptr; }

    // The value for the key, or nullptr when the map does not hold it.
    constexpr const V* TryGet(const K& key) const {
        for (const Entry& entry : _entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }

    constexpr const V& At(const K& key) const {
        if (const V* value = TryGet(key))
            return *value;
        throw std::out_of_range("The given key was not present in the table.");
    }

    constexpr std::size_t Count() const { return N; }
    constexpr auto begin() const { return _entries.begin(); }
    constexpr auto end() const { return _entries.end(); }

    // The same pairs with key and value swapped, in the same order.
    constexpr FixedMap<V, K, N> Reversed() const {
        std::array<std::pair<V, K>, N> swapped{};
        for (std::size_t i = 0; i < N; ++i)
            swapped[i] = {_entries[i].second, _entries[i].first};
        return FixedMap<V, K, N>(swapped);
    }

private:
    std::array<Entry, N> _entries;
};

// Element types are named, the size is counted: MakeSet<ItemType>({...}).
template <class T, std::size_t N>
constexpr FixedSet<T, N> MakeSet(const T (&values)[N]) {
    return FixedSet<T, N>(std::to_array(values));
}

template <class K, class V, std::size_t N>
constexpr FixedMap<K, V, N> MakeMap(const std::pair<K, V> (&entries)[N]) {
    return FixedMap<K, V, N>(std::to_array(entries));
}

}  // namespace glimvale::Constants
