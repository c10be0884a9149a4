/*
 * Turns the stores' types into the JSON of the document API and back. The ToJson functions write
 * the forms, and the FromJson functions read them through a few small helpers that fetch a member,
 * check its type and throw InvalidArgument naming the member at fault. Writer and reader of a type
 * must change together, since the two ends of a connection use one each.
 */
#include "platform/services/docdb/DocumentWire.h"


#include "platform/services/docdb/DocumentDatabaseError.h"

namespace docdb::wire {

namespace {

[[noreturn]] void Malformed(const std::string& what) {
    throw DocumentDatabaseError(ErrorCode::InvalidArgument, "Malformed request: " + what);
}

// The result points into `object`, which must outlive it. The type is checked first so that a list
// or a number is reported as such and not as an object with a missing member.
const nlohmann::json& Member(const nlohmann::json& object, const char* name) {
    if (!object.is_object())
        Malformed("expected a JSON object");
    const auto found = object.find(name);
    if (found == object.end())
        Malformed(std::string("\"") + name + "\" is missing");
    return *found;
}

std::string Text(const nlohmann::json& object, const char* name) {
    const nlohmann::json& value = Member(object, name);
    if (!value.is_string())
        Malformed(std::string("\"") + name + "\" is not a text");
    return value.get<std::string>();
}

// Goes by how the number was parsed: 3 is accepted, 3.0 is a floating-point value and is refused.
std::int64_t Whole(const nlohmann::json& object, const char* name) {
    const nlohmann::json& value = Member(object, name);
    if (!value.is_number_integer())
        Malformed(std::string("\"") + name + "\" is not a whole number");
    return value.get<std::int64_t>();
}

const nlohmann::json& List(const nlohmann::json& object, const char* name) {
    const nlohmann::json& value = Member(object, name);
    if (!value.is_array())
        Malformed(std::string("\"") + name + "\" is not a list");
    return value;
}

}  // namespace

nlohmann::json ToJson(const DocumentReference& document) {
    return {{"collection", document.CollectionId()}, {"id", document.Id()}};
}

// The constructor checks both names, so a bad one is refused here with the same error code as a
// malformed request.
DocumentReference ReferenceFromJson(const nlohmann::json& value) {
    return DocumentReference(Text(value, "collection"), Text(value, "id"));
}

nlohmann::json ToJson(const StoredDocument& document) {
    return {{"id", document.id},
            {"fields", document.fields},
            {"version", document.version},
            {"updateTime", FormatTime(document.updateTime)}};
}

StoredDocument StoredDocumentFromJson(const nlohmann::json& value) {
    StoredDocument document;
    document.id = Text(value, "id");
    // StoredDocument keeps its identifier as a plain string, with no DocumentReference to check
    // it, so the check is made here.
    CheckName("document identifier", document.id);
    document.fields = Member(value, "fields");
    if (!document.fields.is_object())
        Malformed("\"fields\" is not an object");
    document.version = Whole(value, "version");
    const auto time = ParseTime(Text(value, "updateTime"));
    if (!time)
        Malformed("\"updateTime\" is not a time");
    document.updateTime = *time;
    return document;
}

// Leaves out what the query does not set. The ten highest levels become {"collection":
// "leaderboard", "orderBy": "PlayerLevel", "descending": true, "limit": 10}; an unordered query
// without a limit is just its collection.
nlohmann::json ToJson(const Query& query) {
    nlohmann::json json = {{"collection", query.CollectionId()}};
    if (query.OrderField()) {
        json["orderBy"] = *query.OrderField();
        json["descending"] = query.OrderDirection() == Direction::Descending;
    }
    // A count of 0 stands for no limit.
    if (query.LimitCount() != 0)
        json["limit"] = query.LimitCount();
    return json;
}

Query QueryFromJson(const nlohmann::json& value) {
    const std::string collection = Text(value, "collection");
    CheckName("collection name", collection);
    Query query(collection);
    if (value.contains("orderBy")) {
        // An absent "descending" means ascending, and without "orderBy" the member is not looked
        // at.
        const bool descending = value.contains("descending") && Member(value, "descending") == true;
        query = query.OrderBy(Text(value, "orderBy"),
                              descending ? Direction::Descending : Direction::Ascending);
    }
    if (value.contains("limit")) {
        const std::int64_t limit = Whole(value, "limit");
        // Must come before the cast: -1 would turn into the largest std::size_t, which is as good
        // as no limit.
        if (limit < 0)
            Malformed("\"limit\" is negative");
        query = query.Limit(static_cast<std::size_t>(limit));
    }
    return query;
}

nlohmann::json ToJson(std::span<const ReadVersion> reads, std::span<const Write> writes) {
    // Both lists are present even when empty, because the reader refuses a request that lacks one.
    // A plain write thus sends "reads": [].
    nlohmann::json json = {{"reads", nlohmann::json::array()}, {"writes", nlohmann::json::array()}};
    for (const ReadVersion& read : reads) {
        nlohmann::json item = ToJson(read.document);
        item["version"] = read.version;
        json["reads"].push_back(std::move(item));
    }
    for (const Write& write : writes) {
        nlohmann::json item = ToJson(write.document);
        // The document travels as a string holding its JSON text, not as nested JSON, which keeps
        // null free to mean a delete.
        item["body"] = write.body ? nlohmann::json(*write.body) : nlohmann::json(nullptr);
        json["writes"].push_back(std::move(item));
    }
    return json;
}

CommitRequest CommitRequestFromJson(const nlohmann::json& value) {
    CommitRequest request;
    for (const nlohmann::json& read : List(value, "reads"))
        request.reads.push_back({ReferenceFromJson(read), Whole(read, "version")});
    const nlohmann::json& writes = List(value, "writes");
    // Counted before any write is converted: 500 pass, 501 are refused as a whole.
    if (writes.size() > MaxWritesPerCommit)
        throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                    "A commit may hold at most " +
                                        std::to_string(MaxWritesPerCommit) + " writes, not " +
                                        std::to_string(writes.size()));
    for (const nlohmann::json& write : writes) {
        // The member has to be there: a write that merely forgot its "body" is refused and not
        // taken for a delete.
        const nlohmann::json& body = Member(write, "body");
        if (!body.is_null() && !body.is_string())
            Malformed("\"body\" is neither a text nor null");
        request.writes.push_back(
            {ReferenceFromJson(write),
             body.is_null() ? std::nullopt : std::optional<std::string>(body.get<std::string>())});
    }
    return request;
}

// RemoteDocumentStore passes "reason" on in its message but takes its error code from the HTTP
// status, so status and "error" should be chosen to agree.
nlohmann::json ErrorJson(ErrorCode code, const std::string& reason) {
    return {{"error", std::string(ErrorCodeName(code))}, {"reason", reason}};
}

}  // namespace docdb::wire
