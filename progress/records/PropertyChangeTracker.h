#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/engine/FieldTable.h"
#include "platform/engine/Format.h"

namespace glimvale {

// Where a field of a stored record is kept. The local save writes and reads back most
// fields; a few are written for people reading the file and never read back.
enum class StoredForms : std::uint8_t {
    None = 0,
    JsonWritten = 1,
    JsonRead = 2,
    Cloud = 4,
    // In the cloud form, the database server's time of each write, never the stored value.
    ServerTime = 8,
    Json = JsonWritten | JsonRead,
    JsonWrittenAndCloud = JsonWritten | Cloud,
    Everywhere = Json | Cloud,
    EverywhereSetByServer = Everywhere | ServerTime,
};
constexpr bool Has(StoredForms forms, StoredForms form) {
    return (static_cast<unsigned>(forms) & static_cast<unsigned>(form)) ==
           static_cast<unsigned>(form);
}

// One row of a record's field table: a member of the record under its stored name, and where
// it is stored.
template <class Record, class Field>
struct RecordField : engine::MemberField<Record, Field> {
    StoredForms forms = StoredForms::Everywhere;
};

// A value worked out from the fields, written beside them in the forms `forms` names for
// whoever reads them, and ignored when they are read.
template <class Record, class Value>
struct DerivedField : engine::GetterField<Record, Value> {
    StoredForms forms = StoredForms::JsonWrittenAndCloud;
};

template <class Record, class Field>
constexpr RecordField<Record, Field> Stored(std::string_view name, Field Record::*member,
                                            StoredForms forms = StoredForms::Everywhere) {
    return {engine::Member(name, member), forms};
}

template <class Record, class Value>
constexpr DerivedField<Record, Value> Derived(
    std::string_view name, Value (Record::*getter)() const,
    StoredForms forms = StoredForms::JsonWrittenAndCloud) {
    return {engine::Getter(name, getter), forms};
}

template <class Record>
class PropertyChangeTracker;

// A record type that tracks its changes: it derives from PropertyChangeTracker<itself>.
template <class T>
concept TrackedRecord = std::is_base_of_v<PropertyChangeTracker<T>, T>;

namespace detail {
template <class T>
struct IsRecordField : std::false_type {};
template <class Record, class Field>
struct IsRecordField<RecordField<Record, Field>> : std::true_type {};

// The field types whose changes count as the owner's: a nested record, present or not.
// Lists of records do not count.
template <class T>
constexpr bool IsNestedTracked = TrackedRecord<T>;
template <class T>
constexpr bool IsNestedTracked<std::optional<T>> = TrackedRecord<T>;

template <class T>
bool NestedIsDirty(const T& nested) {
    return nested.IsDirty();
}
template <class T>
bool NestedIsDirty(const std::optional<T>& nested) {
    return nested && nested->IsDirty();
}

// Numbers, flags and kinds take only a value of their own type, so a mistyped value is an
// error rather than a silent conversion.
template <class Field, class Value>
constexpr bool AcceptsValue =
    (std::is_arithmetic_v<Field> || std::is_enum_v<Field>)
        ? std::is_same_v<std::remove_cvref_t<Value>, Field>
        : std::is_assignable_v<Field&, Value&&>;
}  // namespace detail

// Base of every stored record: remembers whether the record changed since it was last saved,
// and sets a field by its stored name. Each record lists its fields once, in a static
// `Fields()` table (an engine::FieldTable of Stored(...) rows and, for derived values,
// Derived(...) rows, a base's table first) with its `TypeName`; the by-name setter, the
// change tracking through nested records and both stored forms all read that table, so a
// field is named in exactly one place.
//
//     record.SetPropertyAndMarkDirty(&ProgressData::Gold, 40);   // checked when compiled
//     record.SetPropertyAndMarkDirty("Gold", 40);                 // by the stored name
//
// Records stay plain: no virtual operations; the base knows its record through the template
// parameter.
template <class Record>
class PropertyChangeTracker {
public:
    // True when this record, or any nested record present in it, has changed.
    bool IsDirty() const {
        if (_isDirty)
            return true;
        const auto& self = static_cast<const Record&>(*this);
        return engine::AnyField(Record::Fields(),
                                [&](const auto& row) { return NestedFieldIsDirty(self, row); });
    }

    // Sets or clears this record's own flag only; nested records keep theirs.
    void SetIsDirty(bool isDirty) { _isDirty = isDirty; }

    // Stores a value in one of this record's fields and marks the record as changed.
    template <class Owner, class Field, class Value>
        requires std::is_base_of_v<Owner, Record>
    void SetPropertyAndMarkDirty(Field Owner::*field, Value&& value) {
        static_cast<Record&>(*this).*field = std::forward<Value>(value);
        _isDirty = true;
    }

    // The same by the field's stored name. std::invalid_argument, with nothing changed, for a
    // name the record lacks ("The property '{0}' does not exist on type '{1}'") or a value
    // the field cannot hold.
    template <class Value>
    void SetPropertyAndMarkDirty(std::string_view propertyName, Value&& value) {
        auto& self = static_cast<Record&>(*this);
        const bool found = engine::AnyField(Record::Fields(), [&](const auto& row) {
            return TryAssign<Value>(self, row, propertyName, std::forward<Value>(value));
        });
        if (!found) {
            throw std::invalid_argument(engine::Format(
                "The property '{0}' does not exist on type '{1}'", propertyName, Record::TypeName));
        }
        _isDirty = true;
    }

    // True when the record has a field of that stored name.
    static bool HasProperty(std::string_view propertyName) {
        return engine::AnyField(Record::Fields(),
                                [&](const auto& row) { return NamesField(row, propertyName); });
    }

private:
    template <class Row>
    static bool NestedFieldIsDirty(const Record& self, const Row& row) {
        if constexpr (detail::IsRecordField<Row>::value) {
            if constexpr (detail::IsNestedTracked<typename Row::FieldType>)
                return detail::NestedIsDirty(self.*row.member);
        }
        return false;
    }

    template <class Row>
    static bool NamesField(const Row& row, std::string_view name) {
        return detail::IsRecordField<Row>::value && row.name == name;
    }

    template <class Value, class Row>
    static bool TryAssign(Record& self, const Row& row, std::string_view name, Value&& value) {
        if constexpr (detail::IsRecordField<Row>::value) {
            if (row.name != name)
                return false;
            using Field = typename Row::FieldType;
            if constexpr (detail::AcceptsValue<Field, Value>) {
                self.*row.member = std::forward<Value>(value);
                return true;
            } else {
                throw std::invalid_argument(
                    engine::Format("The property '{0}' of type '{1}' cannot hold the value given",
                                   name, Record::TypeName));
            }
        }
        return false;
    }

    bool _isDirty = false;
};

}  // namespace glimvale
