#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentStore.h"

namespace docdb::wire {

// The document API of the game's server: JSON bodies POSTed to three paths, with the
// player's token as "Authorization: Bearer ...".
//
//   /documents/get     {"collection", "id"}                     -> {"document": D or null}
//   /documents/query   {"collection", "orderBy"?, "descending"?, "limit"?}
//                                                               -> {"documents": [D...]}
//   /documents/commit  {"reads": [{"collection", "id", "version"}...],
//                       "writes": [{"collection", "id", "body": text or null}...]}
//                                                               -> {"committed": true}
//                                                                  or 409 {"error": "Conflict"}
//
// D is {"id", "fields", "version", "updateTime"} with the time as FormatTime text; "body"
// is the document's compact JSON text, null to delete it. A refusal is
// {"error": <ErrorCodeName>, "reason": <text>} with a 4xx or 5xx status.
inline constexpr const char* GetPath = "/documents/get";
inline constexpr const char* QueryPath = "/documents/query";
inline constexpr const char* CommitPath = "/documents/commit";

// More writes than this in one commit are refused.
inline constexpr std::size_t MaxWritesPerCommit = 500;

struct CommitRequest {
    std::vector<ReadVersion> reads;
    std::vector<Write> writes;
};

// The readers throw DocumentDatabaseError(InvalidArgument), naming what is wrong, for
// anything but the forms above (names are checked as DocumentReference checks them).
nlohmann::json ToJson(const DocumentReference& document);
DocumentReference ReferenceFromJson(const nlohmann::json& value);

nlohmann::json ToJson(const StoredDocument& document);
StoredDocument StoredDocumentFromJson(const nlohmann::json& value);

nlohmann::json ToJson(const Query& query);
Query QueryFromJson(const nlohmann::json& value);

nlohmann::json ToJson(std::span<const ReadVersion> reads, std::span<const Write> writes);
CommitRequest CommitRequestFromJson(const nlohmann::json& value);

nlohmann::json ErrorJson(ErrorCode code, const std::string& reason);

}  // namespace docdb::wire
