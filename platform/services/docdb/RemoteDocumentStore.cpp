/*
 * Answers reads, queries and commits by POSTing JSON to the game's server and waiting for the
 * reply. Each operation encodes its arguments with the wire functions and hands them to Post,
 * which adds the player's token, sends the request and turns failures into DocumentDatabaseError.
 * Read and Run then decode the answer inside Decoded, while Commit only needs to know whether
 * there was one. Nothing is kept between calls but the options, and nothing is retried here.
 */
#include "platform/services/docdb/RemoteDocumentStore.h"

#include "platform/engine/JsonInput.h"

#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentWire.h"

namespace docdb {

namespace {

// Unavailable is also the code for a server out of reach, so a caller that asked for the cache
// handles both alike.
[[noreturn]] void NoCache(const std::string& what) {
    throw DocumentDatabaseError(ErrorCode::Unavailable,
                                "The server keeps no cache on the device: " + what);
}

// Sorts refusals by whether trying again can help. A document too large for the server (413) will
// be too large next time, so it is InvalidArgument, while a 503 may pass and is Unavailable. Post
// deals with success and 409 before it asks.
ErrorCode CodeOfStatus(int status) {
    switch (status) {
        case 400:
        case 404:
        case 413:
            return ErrorCode::InvalidArgument;
        case 401:
        case 403:
            return ErrorCode::PermissionDenied;
        case 500:
            return ErrorCode::Internal;
        default:
            return ErrorCode::Unavailable;  // 429, 502, 503, 504 and the like: try later
    }
}

// Reads the server's answer with `read`; an answer of another form is the server's fault.
template <class Read>
auto Decoded(const std::string& what, Read read) -> decltype(read()) {
    // Catches the wire readers' InvalidArgument as well as the JSON library's own exceptions.
    // Passed on unchanged, a damaged answer would look like a mistake in the caller's arguments.
    try {
        return read();
    } catch (const std::exception& error) {
        throw DocumentDatabaseError(ErrorCode::Internal, "The game's server answered " + what +
                                                             " in an unknown form: " + error.what());
    }
}

}  // namespace

RemoteDocumentStore::RemoteDocumentStore(RemoteStoreOptions options)
    : _options(std::move(options)) {
    // The paths begin with a slash, so an address ending in one would give "//documents/get". The
    // test for empty comes first because back() needs at least one character.
    while (!_options.address.empty() && _options.address.back() == '/')
        _options.address.pop_back();
    // Goes into the options of each request, so that cancelling through _abandoned reaches a
    // request under way.
    _options.http.cancellation = _abandoned.Token();
}

std::optional<nlohmann::json> RemoteDocumentStore::Post(const char* path,
                                                        const nlohmann::json& body) {
    // Asked for on each call, so a renewed token or a sign-out counts from the next request on. It
    // runs on the thread making the call, which is the database's worker. A missing provider is
    // treated like a player who is not signed in.
    const std::optional<std::string> token = _options.token ? _options.token() : std::nullopt;
    if (!token)
        throw DocumentDatabaseError(ErrorCode::PermissionDenied,
                                    "Nobody is signed in to the game's server");
    services::HttpRequest request{"POST", _options.address + path,
                                  {{"Authorization", "Bearer " + *token},
                                   {"Content-Type", "application/json"}},
                                  body.dump()};
    services::HttpResponse response;
    try {
        response = services::SendHttpRequest(request, _options.http);
    } catch (const services::HttpRequestError& error) {
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The game's server cannot be reached: " +
                                        std::string(error.what()));
    }
    // The one refusal that is not an error: an empty result tells Commit of the conflict. The
    // answer's body is not read.
    if (response.status == 409)
        return std::nullopt;
    // What the server answers is outside input: its nesting is bounded before anything walks
    // it (the device cache writes what it reads).
    nlohmann::json answer;
    try {
        answer = engine::ParseJson(response.body, engine::OutsideJsonLimits);
    } catch (const engine::JsonInputError&) {
        // Throwing here would hide the status. A 502 with an HTML page should still end as
        // Unavailable, so the unreadable body becomes a value that is no object: it adds no reason
        // to a refusal, and fails the check below after a success.
        answer = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    if (!response.IsSuccessStatusCode()) {
        std::string reason = "the server answered " + std::to_string(response.status);
        if (answer.is_object() && answer.contains("reason") && answer["reason"].is_string())
            reason += ": " + answer["reason"].get<std::string>();
        throw DocumentDatabaseError(CodeOfStatus(response.status), "Refused by the game's server (" +
                                                                       reason + ")");
    }
    if (!answer.is_object())
        throw DocumentDatabaseError(ErrorCode::Internal,
                                    "The game's server answered something that is not JSON");
    return answer;
}

ReadResult RemoteDocumentStore::Read(const DocumentReference& document, Source source) {
    if (source == Source::Cache)
        NoCache("read " + document.Path() + " from the server");
    const auto answer = Post(wire::GetPath, wire::ToJson(document));
    return Decoded("a read of " + document.Path(), [&] {
        ReadResult result;
        // A missing "document" makes at() throw and becomes Internal through Decoded; a null one
        // means the document does not exist and leaves the result empty.
        const nlohmann::json& found = answer->at("document");
        if (!found.is_null())
            result.document = wire::StoredDocumentFromJson(found);
        return result;
    });
}

QueryResult RemoteDocumentStore::Run(const Query& query, Source source) {
    if (source == Source::Cache)
        NoCache("query " + query.CollectionId() + " on the server");
    const auto answer = Post(wire::QueryPath, wire::ToJson(query));
    return Decoded("a query of " + query.CollectionId(), [&] {
        QueryResult result;
        // Keeps the server's order. A single damaged document fails the whole query, so no caller
        // takes a shortened list for the full one.
        for (const nlohmann::json& document : answer->at("documents"))
            result.documents.push_back(wire::StoredDocumentFromJson(document));
        return result;
    });
}

CommitOutcome RemoteDocumentStore::Commit(std::span<const ReadVersion> reads,
                                          std::span<const Write> writes) {
    // Any JSON object with a success status counts as committed; its members are not examined.
    return Post(wire::CommitPath, wire::ToJson(reads, writes)) ? CommitOutcome::Committed
                                                               : CommitOutcome::Conflict;
}

}  // namespace docdb
