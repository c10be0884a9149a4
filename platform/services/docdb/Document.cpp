/*
 * Checks names, and converts times between Time, their text and their JSON form. The constructors
 * of references, collections and queries run the name check, so a badly named object cannot be
 * built. A server-time placeholder starts in ServerTimestamp, is replaced by a real time in
 * WithServerTimes, and becomes null in a DocumentSnapshot if it is still pending by then.
 */
#include "platform/services/docdb/Document.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>

#include "platform/engine/JsonInput.h"
#include "platform/services/docdb/DocumentDatabaseError.h"

namespace docdb {

namespace {

constexpr std::string_view TimeKey = "$time";
constexpr std::string_view ServerTimeKey = "$serverTime";

// Names in messages are cut short: they may be outside input of any length.
std::string Shown(std::string_view text) {
    constexpr std::size_t Shown = 64;
    if (text.size() <= Shown)
        return std::string(text);
    return std::string(text.substr(0, Shown)) + "...";
}

// Compares ASCII ranges directly, so the result does not depend on the locale and bytes of
// non-ASCII letters are refused. "PlayerLevel" and "_x1" pass; "1st" and "a.b" do not.
bool IsFieldName(std::string_view field) {
    if (field.empty() || field.size() > MaxNameBytes || (field[0] >= '0' && field[0] <= '9'))
        return false;
    for (char c : field) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

void FillServerTimes(nlohmann::json& value, Time time) {
    // The placeholder is itself an object, so it has to be recognised before the walk goes into
    // objects; otherwise the walk would reach only the `true` inside it and change nothing.
    if (IsServerTimestamp(value)) {
        value = TimeValue(time);
        return;
    }
    if (value.is_object() || value.is_array())
        for (auto& item : value)
            FillServerTimes(item, time);
}

// Replaces every pending server time by null, in place.
void ClearPendingTimes(nlohmann::json& value) {
    if (IsServerTimestamp(value)) {
        value = nullptr;
        return;
    }
    if (value.is_object() || value.is_array())
        for (auto& item : value)
            ClearPendingTimes(item);
}

}  // namespace

Time Time::Now() {
    namespace chrono = std::chrono;
    const auto sinceEpoch =
        chrono::duration_cast<chrono::nanoseconds>(chrono::system_clock::now().time_since_epoch());
    // Rounds down, not towards zero, so the nanoseconds stay within 0 to 999999999 before 1970 as
    // well: a quarter second before the epoch is second -1 with 750000000 nanoseconds.
    const auto wholeSeconds = chrono::floor<chrono::seconds>(sinceEpoch);
    return Time{wholeSeconds.count(),
                static_cast<std::int32_t>((sinceEpoch - wholeSeconds).count())};
}

std::string FormatTime(Time time) {
    using namespace std::chrono;
    const sys_seconds instant{seconds(time.seconds)};
    // Rounding down matters here too: second -1 falls on 1969-12-31 and leaves a clock of
    // 23:59:59, where truncation would give 1970-01-01 and a negative time of day.
    const auto day = floor<days>(instant);
    const year_month_day date{day};
    const hh_mm_ss clock{instant - day};
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%09dZ",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()), time.nanoseconds);
    return text.data();
}

std::optional<Time> ParseTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS.NNNNNNNNNZ, nothing else.
    constexpr std::string_view Shape = "0000-00-00T00:00:00.000000000Z";
    if (text.size() != Shape.size())
        return std::nullopt;
    // A '0' in Shape stands for a digit and every other character for itself. After this loop,
    // `number` can convert any digit group without checks; the longest has nine digits and fits an
    // int.
    for (std::size_t i = 0; i < Shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (Shape[i] == '0' ? !digit : text[i] != Shape[i])
            return std::nullopt;
    }
    auto number = [text](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    using namespace std::chrono;
    const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                              day(static_cast<unsigned>(number(8, 2)))};
    const int hours = number(11, 2), minutes = number(14, 2), secondsPart = number(17, 2);
    // The shape allows dates and hours that do not exist. 2023-02-29 fails at ok(), and a seconds
    // part of 60 is refused, so a leap second has no form here.
    if (!date.ok() || hours > 23 || minutes > 59 || secondsPart > 59)
        return std::nullopt;
    const auto instant = sys_days(date) + std::chrono::hours(hours) +
                         std::chrono::minutes(minutes) + std::chrono::seconds(secondsPart);
    return Time{instant.time_since_epoch().count(), number(20, 9)};
}

nlohmann::json TimeValue(Time time) {
    return nlohmann::json{{TimeKey, FormatTime(time)}};
}

nlohmann::json ServerTimestamp() {
    return nlohmann::json{{ServerTimeKey, true}};
}

// Only an object with this single member counts. With a second member beside it, or with false as
// its value, it is ordinary data and is stored as it stands.
bool IsServerTimestamp(const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 1)
        return false;
    const auto found = value.find(ServerTimeKey);
    return found != value.end() && *found == true;
}

std::string WithServerTimes(const std::string& body, Time time) {
    // Spares most bodies the parsing. A match proves little, since the key may also occur inside a
    // text value; the decision falls on the parsed tree, in FillServerTimes.
    if (body.find(ServerTimeKey) == std::string::npos)
        return body;
    nlohmann::json fields = nlohmann::json::parse(body);
    FillServerTimes(fields, time);
    return fields.dump();
}

std::optional<Time> ReadTime(const nlohmann::json& value) {
    if (value.is_null() || IsServerTimestamp(value))
        return std::nullopt;
    if (value.is_object() && value.size() == 1) {
        const auto found = value.find(TimeKey);
        // A member that is not text, or text that ParseTime refuses, falls through to the error
        // below.
        if (found != value.end() && found->is_string())
            if (auto time = ParseTime(found->get_ref<const std::string&>()))
                return time;
    }
    throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                "Not a time value: " + engine::DescribeJson(value));
}

void CheckName(std::string_view kind, std::string_view name) {
    const char* fault = nullptr;
    if (name.empty())
        fault = "it is empty";
    else if (name.size() > MaxNameBytes)
        fault = "it is longer than 1500 bytes";
    else if (name.find('/') != std::string_view::npos)
        fault = "it contains \"/\"";
    if (fault)
        throw DocumentDatabaseError(
            ErrorCode::InvalidArgument,
            "Invalid " + std::string(kind) + " '" + Shown(name) + "': " + fault);
}

DocumentReference::DocumentReference(std::string collectionId, std::string id)
    : _collectionId(std::move(collectionId)), _id(std::move(id)) {
    // The checks read the members because the parameters have been moved from by now.
    CheckName("collection name", _collectionId);
    CheckName("document identifier", _id);
}

Query::Query(std::string collectionId) : _collectionId(std::move(collectionId)) {
    CheckName("collection name", _collectionId);
}

Query Query::OrderBy(std::string field, Direction direction) const {
    if (!IsFieldName(field))
        throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                    "Invalid field to order by '" + Shown(field) +
                                        "': only letters, digits and \"_\" may name it");
    // Works on a copy, so one query can be the base of several others. A second OrderBy replaces
    // the first; orderings do not add up.
    Query ordered = *this;
    ordered._orderField = std::move(field);
    ordered._direction = direction;
    return ordered;
}

Query Query::Limit(std::size_t count) const {
    Query limited = *this;
    limited._limit = count;
    return limited;
}

CollectionReference::CollectionReference(std::string id) : _id(std::move(id)) {
    CheckName("collection name", _id);
}

DocumentReference CollectionReference::Document(std::string id) const {
    return DocumentReference(_id, std::move(id));
}

DocumentReference CollectionReference::Document() const {
    return DocumentReference(_id, GenerateDocumentId());
}

std::string GenerateDocumentId() {
    static constexpr std::string_view Alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The generator is shared by all threads and changes with each draw, hence the lock around the
    // loop.
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    // Both bounds are inclusive, so the last index is the alphabet's size less one: 61 for its 62
    // characters.
    std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
    std::string id(20, ' ');
    std::lock_guard lock(mutex);
    for (char& c : id)
        c = Alphabet[pick(generator)];
    return id;
}

DocumentSnapshot::DocumentSnapshot(DocumentReference reference,
                                   std::optional<nlohmann::json> fields,
                                   std::optional<Time> updateTime, bool fromCache)
    : _reference(std::move(reference)),
      _updateTime(updateTime),
      _exists(fields.has_value()),
      _fromCache(fromCache) {
    if (fields) {
        _fields = std::move(*fields);
        // Done at construction, so Data() never shows a placeholder, however deeply it was nested.
        ClearPendingTimes(_fields);
    }
}

}  // namespace docdb
