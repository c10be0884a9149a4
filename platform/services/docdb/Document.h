#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace docdb {

// The names, values and snapshots of the document database.
//
//     auto progress = DocumentReference("progress", userId);
//     co_await database.SetAsync(progress, {{"PlayerLevel", 12}, {"Saved", ServerTimestamp()}});
//     DocumentSnapshot snapshot = co_await database.GetAsync(progress);
//     if (snapshot.Exists() && !snapshot.IsFromCache()) ... snapshot.Data()["PlayerLevel"] ...
//
// A document is a JSON object of at most MaxDocumentBytes in its compact text, stored under
// a collection name and a document identifier. Two values have forms of their own:
// a time, {"$time": "2024-03-05T07:08:09.000000001Z"}, and the placeholder that asks the
// store to write its own time when the write commits, {"$serverTime": true}. Converting the
// game's records to and from documents is the records' business, not the database's.

constexpr std::size_t MaxNameBytes = 1500;
constexpr std::size_t MaxDocumentBytes = 1024 * 1024;

// A moment as the database keeps it: seconds since 1970-01-01T00:00:00 UTC and the
// nanoseconds within that second.
struct Time {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;

    static Time Now();  // the system clock
    auto operator<=>(const Time&) const = default;
};

// RFC 3339 in UTC with nine fraction digits, so that the texts sort as the times do.
std::string FormatTime(Time time);
// The inverse of FormatTime; nullopt for any other text.
std::optional<Time> ParseTime(std::string_view text);

nlohmann::json TimeValue(Time time);
nlohmann::json ServerTimestamp();
bool IsServerTimestamp(const nlohmann::json& value);
// A document's compact text with every server-time placeholder replaced by `time`: what a
// store writes when it commits at `time`.
std::string WithServerTimes(const std::string& body, Time time);
// The time a field holds; nullopt for null and for a server time still pending.
// DocumentDatabaseError(InvalidArgument) for any other value.
std::optional<Time> ReadTime(const nlohmann::json& value);

// Where a read may be served from.
enum class Source {
    Default,  // the server; the cache when the server cannot be reached
    Server,   // the server only
    Cache,    // the cache only
};

// Throws DocumentDatabaseError(InvalidArgument) unless `name` is a usable collection name or
// document identifier: not empty, no "/", at most MaxNameBytes bytes. `kind` names it in the
// message.
void CheckName(std::string_view kind, std::string_view name);

class DocumentReference {
public:
    // Both names are checked (CheckName).
    DocumentReference(std::string collectionId, std::string id);

    const std::string& CollectionId() const noexcept { return _collectionId; }
    const std::string& Id() const noexcept { return _id; }
    std::string Path() const { return _collectionId + "/" + _id; }

    bool operator==(const DocumentReference&) const = default;

private:
    std::string _collectionId;
    std::string _id;
};

enum class Direction { Ascending, Descending };

// The documents of one collection, ordered by one field (then by identifier, in the same
// direction) and limited in number. Documents without the field are left out; without an
// ordering every document comes, ordered by identifier.
class Query {
public:
    explicit Query(std::string collectionId);

    // Field names are letters, digits and "_", not starting with a digit
    // (DocumentDatabaseError(InvalidArgument) otherwise).
    Query OrderBy(std::string field, Direction direction = Direction::Ascending) const;
    // At most `count` documents; 0 for no limit.
    Query Limit(std::size_t count) const;

    const std::string& CollectionId() const noexcept { return _collectionId; }
    const std::optional<std::string>& OrderField() const noexcept { return _orderField; }
    Direction OrderDirection() const noexcept { return _direction; }
    std::size_t LimitCount() const noexcept { return _limit; }

private:
    std::string _collectionId;
    std::optional<std::string> _orderField;
    Direction _direction = Direction::Ascending;
    std::size_t _limit = 0;
};

class CollectionReference {
public:
    explicit CollectionReference(std::string id);

    const std::string& Id() const noexcept { return _id; }
    DocumentReference Document(std::string id) const;
    // A new document with a generated identifier: 20 letters and digits, drawn at random.
    DocumentReference Document() const;
    Query AsQuery() const { return Query(_id); }

private:
    std::string _id;
};

std::string GenerateDocumentId();

// One document as read: absent, or its fields with the time of its last write. A field
// holding a server time that has not been written yet (a write known only to the cache)
// reads as null.
class DocumentSnapshot {
public:
    DocumentSnapshot(DocumentReference reference, std::optional<nlohmann::json> fields,
                     std::optional<Time> updateTime, bool fromCache);

    const DocumentReference& Reference() const noexcept { return _reference; }
    const std::string& Id() const noexcept { return _reference.Id(); }
    bool Exists() const noexcept { return _exists; }
    bool IsFromCache() const noexcept { return _fromCache; }
    // The fields; null when the document does not exist.
    const nlohmann::json& Data() const noexcept { return _fields; }
    std::optional<Time> UpdateTime() const noexcept { return _updateTime; }

private:
    DocumentReference _reference;
    nlohmann::json _fields;
    std::optional<Time> _updateTime;
    bool _exists;
    bool _fromCache;
};

struct QuerySnapshot {
    std::vector<DocumentSnapshot> documents;  // in the query's order
    bool fromCache = false;

    std::size_t size() const noexcept { return documents.size(); }
    bool empty() const noexcept { return documents.empty(); }
    auto begin() const noexcept { return documents.begin(); }
    auto end() const noexcept { return documents.end(); }
};

}  // namespace docdb
