#pragma once

#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace glimvale {

// Base of every stored record: remembers whether the record changed since it was last saved.
// A record names its nested tracked records in a static `TrackedFields()` (a tuple of member
// pointers); a record that changed inside a nested one counts as changed too. Records stay
// plain: no virtual operations, the base knows its record through the template parameter.
template <class Record>
class PropertyChangeTracker {
public:
    // True when this record, or any nested tracked record present in it, has changed.
    bool IsDirty() const {
        if (_isDirty)
            return true;
        if constexpr (requires { Record::TrackedFields(); }) {
            const auto& self = static_cast<const Record&>(*this);
            return std::apply([&](auto... fields) { return (NestedIsDirty(self.*fields) || ...); },
                              Record::TrackedFields());
        } else {
            return false;
        }
    }

    // Sets or clears this record's own flag only; nested records keep theirs.
    void SetIsDirty(bool isDirty) { _isDirty = isDirty; }

    // Stores a value in one of this record's fields and marks the record as changed.
    template <class Field, class Value>
    void SetPropertyAndMarkDirty(Field Record::*field, Value&& value) {
        static_cast<Record&>(*this).*field = std::forward<Value>(value);
        _isDirty = true;
    }

private:
    template <class Nested>
    static bool NestedIsDirty(const Nested& nested) {
        return nested.IsDirty();
    }
    // An absent nested record counts as clean.
    template <class Nested>
    static bool NestedIsDirty(const std::optional<Nested>& nested) {
        return nested && nested->IsDirty();
    }

    bool _isDirty = false;
};

}  // namespace glimvale
