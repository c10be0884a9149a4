/*
 * Converts records to nlohmann JSON and back by walking the rows of Record::Fields(). WriteRecord
 * and ReadRecord hand each row to WriteRow or ReadRow, which skip it unless its forms include the
 * one in use and otherwise pass the member to the Write or Read overload for its type. Nested
 * records lead back into WriteRecord and ReadRecord, so the recursion follows the record's own
 * shape, not the text's. Reading also carries a path down, used only for the message when a value
 * does not fit. No state is kept between calls.
 */
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/extensions/Timestamp.h"
#include "core/extensions/TimestampConverter.h"
#include "platform/services/docdb/Document.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"
#include "progress/records/PropertyChangeTracker.h"

namespace glimvale {

// A stored record's JSON text does not fit the record; the message names the member's path,
// what it held (cut short) and what was expected.
class StoredRecordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The two stored forms of the records, walked from each record's field table: one member per
// field kept in that form, nested records as objects, lists as arrays, maps as objects,
// kinds as integers. The local save writes timestamps as UTC date-time texts; the cloud
// document as the database's time values, with the fields the server sets
// (StoredForms::ServerTime) sent as its commit-time placeholder and a time still pending
// read as the zero timestamp. Reading starts from the record it is given (its defaults) and
// assigns the members the text holds; members the record does not know are skipped, so a
// file from a newer version still reads.
enum class RecordForm { LocalSave, CloudDocument };

// Declared ahead because the overloads for nested records in record_json call these two before
// they are defined.
template <RecordForm Form, TrackedRecord Record>
nlohmann::json WriteRecord(const Record& record);
template <RecordForm Form, TrackedRecord Record>
void ReadRecord(const nlohmann::json& json, Record& record, const std::string& path);

template <TrackedRecord Record>
nlohmann::json WriteRecordJson(const Record& record) {
    return WriteRecord<RecordForm::LocalSave>(record);
}
// With an empty path, top-level members are named alone ('Gold'); any other path is put in front
// with a dot.
template <TrackedRecord Record>
void ReadRecordJson(const nlohmann::json& json, Record& record, const std::string& path) {
    ReadRecord<RecordForm::LocalSave>(json, record, path);
}
template <TrackedRecord Record>
nlohmann::json WriteRecordDocument(const Record& record) {
    return WriteRecord<RecordForm::CloudDocument>(record);
}
template <TrackedRecord Record>
void ReadRecordDocument(const nlohmann::json& json, Record& record, const std::string& path) {
    ReadRecord<RecordForm::CloudDocument>(json, record, path);
}

namespace record_json {

// The message describes what the member holds without walking it: a stored value may nest as
// deep as its reader allowed.
[[noreturn]] inline void Fail(const std::string& path, const nlohmann::json& json,
                              std::string_view expected) {
    // Keys of a stored map become part of the path, so the path is cut as well as the value.
    throw StoredRecordError(engine::Format("'{0}' holds {1}; expected {2}", engine::Excerpt(path, 200),
                                           engine::DescribeJson(json), expected));
}

// Floats go out in their shortest form (0.85, not 0.8500000238418579), which reads back as
// the same float.
inline nlohmann::json FloatJson(float value) {
    // A shortest-form float takes at most 15 characters (sign, nine digits, point, exponent), so
    // the buffer cannot run out.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // to_chars ends its text with no zero byte, so the string is built from both ends. JSON
    // numbers are doubles, hence the parse to the double nearest the short text.
    return std::stod(std::string(text, written.ptr));
}

// The forms in which a field is read and written.
template <RecordForm Form>
constexpr StoredForms WrittenIn = Form == RecordForm::LocalSave ? StoredForms::JsonWritten
                                                                : StoredForms::Cloud;
// The local save has separate flags for writing and reading, so a field can go out without being
// taken back in. The cloud document uses one flag for both directions.
template <RecordForm Form>
constexpr StoredForms ReadIn = Form == RecordForm::LocalSave ? StoredForms::JsonRead
                                                             : StoredForms::Cloud;

// Form is named in each call and the value's type picks the overload. Scalars look the same in
// both forms.
template <RecordForm Form>
void Write(nlohmann::json& out, bool value) { out = value; }
template <RecordForm Form>
void Write(nlohmann::json& out, int value) { out = value; }
template <RecordForm Form>
void Write(nlohmann::json& out, float value) { out = FloatJson(value); }
template <RecordForm Form>
void Write(nlohmann::json& out, double value) { out = value; }
template <RecordForm Form>
void Write(nlohmann::json& out, const std::string& value) { out = value; }
template <RecordForm Form>
void Write(nlohmann::json& out, const Orvek::Extensions::Timestamp& value) {
    if constexpr (Form == RecordForm::LocalSave)
        Orvek::TimestampConverter().Write(out, value);
    else
        out = docdb::TimeValue({value.Seconds(), value.Nanoseconds()});
}
// The number stored is the enumerator's value (ItemType::Grass goes out as 3001), so renumbering
// an enum changes the meaning of existing saves.
template <RecordForm Form, class Enum>
    requires std::is_enum_v<Enum>
void Write(nlohmann::json& out, Enum value) {
    out = static_cast<std::underlying_type_t<Enum>>(value);
}
// These three are declared before any is defined because each may hold another, such as an
// optional list or a map of lists. A call on standard library types finds only the overloads
// declared ahead of the template that makes it.
template <RecordForm Form, class T>
void Write(nlohmann::json& out, const std::optional<T>& value);
template <RecordForm Form, class T>
void Write(nlohmann::json& out, const std::vector<T>& values);
template <RecordForm Form, class T>
void Write(nlohmann::json& out, const std::map<std::string, T>& values);
template <RecordForm Form, TrackedRecord Record>
void Write(nlohmann::json& out, const Record& record) {
    out = WriteRecord<Form>(record);
}
template <RecordForm Form, class T>
void Write(nlohmann::json& out, const std::optional<T>& value) {
    // An empty optional is written as null, not left out: on reading, a missing member would leave
    // the default in place, while null clears it.
    if (value)
        Write<Form>(out, *value);
    else
        out = nullptr;
}
template <RecordForm Form, class T>
void Write(nlohmann::json& out, const std::vector<T>& values) {
    // Set to an array first, so that an empty list goes out as [] and not as null, which Read
    // refuses for a list.
    out = nlohmann::json::array();
    for (const T& value : values)
        Write<Form>(out.emplace_back(), value);
}
template <RecordForm Form, class T>
void Write(nlohmann::json& out, const std::map<std::string, T>& values) {
    // As with lists, an empty map must go out as {} to be readable again.
    out = nlohmann::json::object();
    for (const auto& [key, value] : values)
        Write<Form>(out[key], value);
}

template <RecordForm Form>
void Read(const nlohmann::json& in, bool& value, const std::string& path) {
    if (!in.is_boolean())
        Fail(path, in, "true or false");
    value = in.get<bool>();
}
template <RecordForm Form>
void Read(const nlohmann::json& in, int& value, const std::string& path) {
    // The library's own conversion to int would accept true, cut 1.5 to 1 and turn 4294967296 into
    // 0, so kind and range are checked first. Parsed whole numbers are unsigned unless negative,
    // while numbers built from a C++ int are signed, hence two branches. Without the
    // is_number_unsigned test in the second, 18446744073709551615 would pass as -1.
    if (in.is_number_unsigned() &&
        in.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())) {
        value = static_cast<int>(in.get<std::uint64_t>());
    } else if (in.is_number_integer() && !in.is_number_unsigned() &&
               in.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
               in.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
        value = static_cast<int>(in.get<std::int64_t>());
    } else {
        Fail(path, in, "a whole number of 32 bits");
    }
}
template <RecordForm Form>
void Read(const nlohmann::json& in, float& value, const std::string& path) {
    if (!in.is_number())
        Fail(path, in, "a number");
    const double number = in.get<double>();
    // Converting a double beyond float's range is undefined, so 1e300 has to stop here. The
    // condition is written as a negated "in range" so that NaN, which fails each comparison, is
    // refused too.
    if (!(number >= -std::numeric_limits<float>::max() &&
          number <= std::numeric_limits<float>::max()))
        Fail(path, in, "a finite number");
    value = static_cast<float>(number);
}
template <RecordForm Form>
void Read(const nlohmann::json& in, double& value, const std::string& path) {
    if (!in.is_number())
        Fail(path, in, "a number");
    value = in.get<double>();
}
template <RecordForm Form>
void Read(const nlohmann::json& in, std::string& value, const std::string& path) {
    if (!in.is_string())
        Fail(path, in, "a text");
    value = in.get<std::string>();
}
template <RecordForm Form>
void Read(const nlohmann::json& in, Orvek::Extensions::Timestamp& value,
          const std::string& path) {
    if constexpr (Form == RecordForm::LocalSave) {
        // Whatever the converter throws is turned into a StoredRecordError, so callers get the
        // member's path and one exception type.
        try {
            value = Orvek::TimestampConverter().Read(in);
        } catch (const std::exception&) {
            Fail(path, in, "an ISO 8601 date-time text");
        }
    } else {
        std::optional<docdb::Time> time;
        try {
            time = docdb::ReadTime(in);
        } catch (const std::exception&) {
            Fail(path, in, "a time value");
        }
        // A time the server has not written yet reads as absent.
        value = time ? Orvek::Extensions::Timestamp(time->seconds, time->nanoseconds)
                     : Orvek::Extensions::Timestamp();
    }
}
template <RecordForm Form, class Enum>
    requires std::is_enum_v<Enum>
void Read(const nlohmann::json& in, Enum& value, const std::string& path) {
    // Read as an int first, which brings the 32-bit check and its message. The number is not
    // compared with the enum's names, so one without a name also gets through.
    int number = 0;
    Read<Form>(in, number, path);
    value = static_cast<Enum>(number);
}
// Declared ahead for the same reason as the Write overloads for containers.
template <RecordForm Form, class T>
void Read(const nlohmann::json& in, std::optional<T>& value, const std::string& path);
template <RecordForm Form, class T>
void Read(const nlohmann::json& in, std::vector<T>& values, const std::string& path);
template <RecordForm Form, class T>
void Read(const nlohmann::json& in, std::map<std::string, T>& values, const std::string& path);
template <RecordForm Form, TrackedRecord Record>
void Read(const nlohmann::json& in, Record& record, const std::string& path) {
    // A record that is always there keeps its defaults when the text holds nothing for it.
    if (!in.is_null())
        ReadRecord<Form>(in, record, path);
}
template <RecordForm Form, class T>
void Read(const nlohmann::json& in, std::optional<T>& value, const std::string& path) {
    if (in.is_null()) {
        value.reset();
        return;
    }
    // A value already there is read over, not replaced, so the members of a nested record that the
    // text lacks keep their defaults. Only an empty optional starts from a new value.
    if (!value)
        value.emplace();
    Read<Form>(in, *value, path);
}
template <RecordForm Form, class T>
void Read(const nlohmann::json& in, std::vector<T>& values, const std::string& path) {
    if (!in.is_array())
        Fail(path, in, "a list");
    // Built aside and moved in at the end: the stored list replaces the default one instead of
    // adding to it, and a bad element leaves the old list untouched.
    std::vector<T> read;
    read.reserve(in.size());
    for (std::size_t index = 0; index < in.size(); ++index) {
        T value{};
        // The index goes into the path, giving for example
        // 'CurrentThemeData.CompletedInteractions[1]'.
        Read<Form>(in[index], value, engine::Format("{0}[{1}]", path, index));
        read.push_back(std::move(value));
    }
    values = std::move(read);
}
template <RecordForm Form, class T>
void Read(const nlohmann::json& in, std::map<std::string, T>& values, const std::string& path) {
    if (!in.is_object())
        Fail(path, in, "an object");
    // Replaces the whole map, as for lists: default entries whose keys the text lacks are gone
    // afterwards.
    std::map<std::string, T> read;
    for (const auto& [key, member] : in.items()) {
        T value{};
        Read<Form>(member, value, engine::Format("{0}.{1}", path, key));
        read.emplace(key, std::move(value));
    }
    values = std::move(read);
}

template <RecordForm Form, class Record, class Field>
void WriteRow(nlohmann::json& out, const Record& record, const RecordField<Record, Field>& row) {
    if (!Has(row.forms, WrittenIn<Form>))
        return;
    // Indexing creates the member, so the check of the forms has to come first or a skipped field
    // would be left behind as null.
    nlohmann::json& member = out[std::string(row.name)];
    // The record's own value for such a field is not sent, whatever it holds.
    if (Form == RecordForm::CloudDocument && Has(row.forms, StoredForms::ServerTime))
        member = docdb::ServerTimestamp();
    else
        Write<Form>(member, record.*row.member);
}
template <RecordForm Form, class Record, class Value>
void WriteRow(nlohmann::json& out, const Record& record, const DerivedField<Record, Value>& row) {
    // The value is computed by calling the record's getter at the time of writing.
    if (Has(row.forms, WrittenIn<Form>))
        Write<Form>(out[std::string(row.name)], (record.*row.get)());
}

template <RecordForm Form, class Record, class Field>
void ReadRow(const nlohmann::json& in, Record& record, const RecordField<Record, Field>& row,
             const std::string& path) {
    if (!Has(row.forms, ReadIn<Form>))
        return;
    // A missing member is left alone here, which is how defaults survive. Indexing a const object
    // with a key it lacks would be undefined.
    const auto member = in.find(row.name);
    if (member != in.end())
        Read<Form>(*member, record.*row.member,
                   path.empty() ? std::string(row.name) : path + "." + std::string(row.name));
}
// A derived value has no member to assign. This empty overload lets ReadRecord pass every row
// through the same call.
template <RecordForm Form, class Record, class Value>
void ReadRow(const nlohmann::json&, Record&, const DerivedField<Record, Value>&,
             const std::string&) {}

}  // namespace record_json

template <RecordForm Form, TrackedRecord Record>
nlohmann::json WriteRecord(const Record& record) {
    // Starts as an object so that a record with no field in this form still gives {}, which
    // ReadRecord accepts.
    nlohmann::json out = nlohmann::json::object();
    engine::ForEachField(Record::Fields(),
                         [&](const auto& row) { record_json::WriteRow<Form>(out, record, row); });
    return out;
}

template <RecordForm Form, TrackedRecord Record>
void ReadRecord(const nlohmann::json& json, Record& record, const std::string& path) {
    // At the top there is no path to name, so the record's type name stands in. A null also fails
    // here; nested records are spared that by the check in Read.
    if (!json.is_object())
        record_json::Fail(path.empty() ? std::string(Record::TypeName) : path, json,
                          engine::Format("an object of {0}", Record::TypeName));
    // Members are assigned as the walk reaches them, so after a throw the earlier ones are already
    // changed. A caller should read into a copy it can drop, as SaveUtility does.
    engine::ForEachField(Record::Fields(), [&](const auto& row) {
        record_json::ReadRow<Form>(json, record, row, path);
    });
}

}  // namespace glimvale
