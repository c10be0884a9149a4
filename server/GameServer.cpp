/*
 * Answers the game's HTTP requests. The front calls Admit, which can turn a request away for its
 * rate, and Handle, which picks the route and runs it with the number of the serving worker.
 * Handlers check their input, and the caller where a token is needed, before they take that
 * worker's database connection. They stop early by throwing a Refusal, which Handle turns into an
 * answer, as it does errors of the document code and the database. The constructor does all the
 * preparation, schema included, so Bind and Listen come after it.
 */
#include "server/GameServer.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/JsonInput.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentWire.h"
#include "server/AccessRules.h"
#include "server/DeviceRegistry.h"
#include "server/Migrations.h"
#include "server/PostgresDocumentStore.h"

namespace server {

using docdb::DocumentDatabaseError;
using docdb::ErrorCode;

namespace {

// As deep as the game's own readers take JSON from outside.
constexpr engine::JsonLimits RequestLimits{};

// A request that is answered with `status` and the reason.
struct Refusal {
    int status;
    ErrorCode code;
    std::string reason;
};

// Throwing lets a helper several calls deep end the request, since Handle catches the Refusal.
// Being noreturn, it can also stand at the end of ParsedJson and CallerOf, where no value is left
// to return.
[[noreturn]] void Refuse(int status, ErrorCode code, std::string reason) {
    throw Refusal{status, code, std::move(reason)};
}

// Serves only the errors that reach Handle as exceptions of the document code or the database. A
// Refusal carries its own status, which is how InvalidArgument can go out as 400, 405 or 413.
// Codes not listed become 500.
int StatusOf(ErrorCode code) {
    switch (code) {
        case ErrorCode::InvalidArgument:
            return 400;
        case ErrorCode::PermissionDenied:
            return 403;
        case ErrorCode::Unavailable:
        case ErrorCode::ResourceExhausted:
        case ErrorCode::Aborted:
            return 503;
        default:
            return 500;
    }
}

http::Response Answer(int status, std::string body, std::string contentType = "application/json") {
    http::Response response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

http::Response ErrorAnswer(int status, ErrorCode code, const std::string& reason) {
    return http::Refusal(status, docdb::ErrorCodeName(code), reason);
}

// The 429 is given here directly, because StatusOf would turn ResourceExhausted into 503.
http::Response TooMany(const std::string& reason, long retryAfterSeconds) {
    http::Response response = ErrorAnswer(429, ErrorCode::ResourceExhausted, reason);
    response.headers.emplace_back("Retry-After", std::to_string(retryAfterSeconds));
    return response;
}

// The JSON of a request or of a document in it, within the limits of the game's readers.
nlohmann::json ParsedJson(std::string_view text, const std::string& what) {
    try {
        nlohmann::json value = engine::ParseJson(text, RequestLimits);
        // Valid JSON of another kind, such as [] or 3, falls through to the last Refuse below.
        if (value.is_object())
            return value;
    } catch (const engine::JsonInputError& error) {
        Refuse(400, ErrorCode::InvalidArgument, what + " is refused: " + error.what());
    }
    Refuse(400, ErrorCode::InvalidArgument, what + " is not a JSON object");
}

nlohmann::json ParsedBody(const http::Request& request) {
    return ParsedJson(request.body, "the request body");
}

// The fields of a written document, checked for size and form.
nlohmann::json FieldsOf(const docdb::Write& write) {
    // The write must have a body, which CommitDocuments checks before calling. The size test comes
    // first so that an oversized text is never parsed.
    if (write.body->size() > docdb::MaxDocumentBytes)
        Refuse(413, ErrorCode::InvalidArgument,
               "the document " + write.document.Path() + " is larger than 1 MiB");
    return ParsedJson(*write.body, "the document " + write.document.Path());
}

std::string Text(const nlohmann::json& body, const char* name) {
    const auto found = body.find(name);
    // A missing field and one of another type get the same 400. An empty text passes and is left
    // to the caller's own check.
    if (found == body.end() || !found->is_string())
        Refuse(400, ErrorCode::InvalidArgument, std::string("\"") + name + "\" must be a text");
    return found->get<std::string>();
}

// A stored document as the document API answers it, its body handed on as the database
// wrote it.
void AppendDocument(std::string& out, const StoredText& document) {
    // The answer is joined as text, so the body must already be valid JSON: it is neither parsed
    // nor escaped here. The id does go through dump(), which adds the quotes and escapes what
    // needs it.
    out += R"({"id":)";
    out += nlohmann::json(document.id).dump();
    out += R"(,"fields":)";
    out += document.body;
    out += R"(,"version":)";
    out += std::to_string(document.version);
    out += R"(,"updateTime":")";
    out += docdb::FormatTime(TimeOfMicroseconds(document.updateMicroseconds));
    out += "\"}";
}

// Called from the constructor, so an unreadable or malformed file keeps the server from starting.
// Only a flat object passes: {"a":1} does, {"a":{"b":1}} and {"a":null} do not.
nlohmann::json ReadConfig(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read the remote configuration " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    // The false turns parse exceptions off. A syntax error then comes back as a discarded value,
    // and the message below can name the file.
    nlohmann::json config = nlohmann::json::parse(text.str(), nullptr, false);
    if (config.is_discarded() || !config.is_object())
        throw std::runtime_error("The remote configuration " + file.string() +
                                 " is not a JSON object");
    // The library counts null as a primitive, so it needs a test of its own.
    for (const auto& [key, value] : config.items())
        if (!value.is_primitive() || value.is_null())
            throw std::runtime_error("The remote configuration value \"" + key + "\" in " +
                                     file.string() + " is not a text, number or boolean");
    return config;
}

TokenSigner SignerOf(const ServerSettings& settings) {
    // Tested before the file is opened, so that a forgotten option gets a message naming it and
    // not one about an unreadable file.
    if (settings.keyFile.empty())
        throw std::runtime_error(
            "No signing key: name the RSA private key file with --key or GLIMVALE_SERVER_KEY "
            "(make one with: glimvale-server --make-key FOLDER)");
    return TokenSigner(ReadKeyFile(settings.keyFile), settings.issuer, settings.audience);
}

std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

http::FrontSettings FrontSettingsOf(const ServerSettings& settings) {
    http::FrontSettings front;
    front.host = settings.host;
    front.port = settings.port;
    front.workers = settings.workers;
    // With 4 workers and queuedRequests left at 0, 32 requests may wait.
    front.queueCapacity = settings.queuedRequests != 0 ? settings.queuedRequests : 8 * settings.workers;
    front.headTimeout = settings.ioTimeout;
    front.requestTimeout = settings.requestTimeout;
    front.maxConnections = settings.maxConnections;
    front.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
    front.trustedProxies = settings.trustedProxies;
    front.limits.maxBodyBytes = GameServer::MaxBodyBytes;
    return front;
}

}  // namespace

std::size_t ServerSettings::DefaultWorkers() {
    // hardware_concurrency() may answer 0 when the count is unknown; the max then gives 2 workers.
    // With 8 it gives 16.
    return 2 * std::max(1u, std::thread::hardware_concurrency());
}

// The members are initialised in the order the header declares them, and the list depends on it.
// _settings takes over the parameter first and the others read the member, never the moved-from
// parameter; _verifier needs the public key of _signer. _front stays last because its callbacks
// reach the other members through this. The remote configuration is read once here, so a change to
// its file shows only after a restart.
GameServer::GameServer(ServerSettings settings, std::ostream& log)
    : _settings(std::move(settings)),
      _signer(SignerOf(_settings)),
      _verifier(_signer.PublicKeyPem(), _settings.issuer, _settings.audience),
      _remoteConfig((_settings.remoteConfigFile.empty() ? nlohmann::json::object()
                                                        : ReadConfig(_settings.remoteConfigFile))
                        .dump()),
      _connections(_settings.workers),
      _registrations(_settings.registrations),
      _tokenRequests(_settings.tokenRequests),
      _front(FrontSettingsOf(_settings),
             [this](http::Request& request, std::size_t worker) { return Handle(request, worker); },
             [this](const http::Request& request) { return Admit(request); }, log) {
    if (_settings.databaseUrl.empty())
        throw std::runtime_error(
            "No database: give its connection string with --database or GLIMVALE_DATABASE_URL");
    if (_settings.workers == 0)
        throw std::runtime_error("The server needs at least one worker");
    // On a connection of its own: a schema change may take longer than any request.
    PostgresConnection migration(_settings.databaseUrl, _settings.databaseSchema);
    // Finished before the constructor returns, so no request meets tables of an older schema. The
    // migration's connection closes with this scope.
    MigrateDatabase(migration, _settings.databaseSchema);
}

// The front is stopped while the connections and limiters its callbacks use still exist.
GameServer::~GameServer() {
    Stop();
}

int GameServer::Bind() {
    return _front.Bind();
}

void GameServer::Listen() {
    _front.Run();
}

void GameServer::Stop() {
    _front.Stop();
}

// Each worker has its own slot and nothing is locked, so a worker may pass only its own number,
// which must be below the configured count. A broken connection is replaced by a new object, which
// leaves earlier references dangling; handlers therefore ask again for every request and keep
// nothing.
PostgresConnection& GameServer::Database(std::size_t worker) {
    std::unique_ptr<PostgresConnection>& connection = _connections[worker];
    // No request waits on the database longer than it may take in all.
    if (!connection || connection->IsBroken())
        connection = std::make_unique<PostgresConnection>(_settings.databaseUrl, _settings.databaseSchema,
                                                          _settings.requestTimeout);
    return *connection;
}

// An empty result lets the request go on; a response is the answer in place of Handle's. The
// choice goes by path alone, and paths without a limiter always pass. The limiters are not locked,
// so this must stay on the one thread that uses them.
std::optional<http::Response> GameServer::Admit(const http::Request& request) {
    RateLimiter* limiter = request.path == "/registerDevice" ? &_registrations
                           : request.path == "/getJWT"       ? &_tokenRequests
                                                             : nullptr;
    if (!limiter || limiter->Allow(request.clientAddress, RateLimiter::Clock::now()))
        return std::nullopt;
    return TooMany(limiter == &_registrations ? "too many devices registered from this address"
                                              : "too many token requests from this address",
                   limiter->RetryAfterSeconds(request.clientAddress));
}

Caller GameServer::CallerOf(const http::Request& request) const {
    constexpr std::string_view Bearer = "Bearer ";
    // A missing header becomes an empty text and fails the same test as a header of another
    // scheme.
    const std::string_view header = request.Header("authorization").value_or("");
    if (!header.starts_with(Bearer))
        Refuse(401, ErrorCode::PermissionDenied, "a bearer token is needed");
    try {
        return _verifier.Verify(header.substr(Bearer.size()));
    } catch (const TokenError& error) {
        // Handle does not catch TokenError, so it is turned into a Refusal here, with the
        // verifier's reason as the text.
        Refuse(401, ErrorCode::PermissionDenied, error.what());
    }
}

http::Response GameServer::Handle(http::Request& request, std::size_t worker) {
    using Route = http::Response (GameServer::*)(const http::Request&, std::size_t);
    struct Entry {
        const char* method;
        const char* path;
        Route route;
    };
    // One shared signature lets a single table serve all the handlers. The first entry with the
    // path decides, and a wrong method ends the search with 405, so a second entry for the same
    // path would never be reached.
    static constexpr Entry Routes[] = {
        {"POST", "/registerDevice", &GameServer::RegisterDevice},
        {"GET", "/getJWT", &GameServer::IssueToken},
        {"POST", "/analytics", &GameServer::StoreAnalytics},
        {"POST", docdb::wire::GetPath, &GameServer::ReadDocument},
        {"POST", docdb::wire::QueryPath, &GameServer::RunQuery},
        {"POST", docdb::wire::CommitPath, &GameServer::CommitDocuments},
    };
    try {
        // Kept out of the table because it answers with the text prepared at start and needs no
        // token, worker or database.
        if (request.path == "/config")
            return request.method == "GET"
                       ? Answer(200, _remoteConfig)
                       : ErrorAnswer(405, ErrorCode::InvalidArgument, "/config is read with GET");
        for (const Entry& entry : Routes)
            if (request.path == entry.path)
                return request.method == entry.method
                           ? (this->*entry.route)(request, worker)
                           : ErrorAnswer(405, ErrorCode::InvalidArgument,
                                         request.path + " takes " + entry.method);
        return http::Refusal(404, "NotFound", "there is nothing at " + request.path);
    } catch (const Refusal& refusal) {
        return ErrorAnswer(refusal.status, refusal.code, refusal.reason);
    } catch (const DocumentDatabaseError& error) {
        return ErrorAnswer(StatusOf(error.Code()), error.Code(), error.what());
    } catch (const PostgresError& error) {
        // A lost connection or a timeout goes out as 503, any other database error as 500. The
        // client gets a fixed text in both cases, not the database's own message.
        const ErrorCode code =
            error.IsConnectionLoss() || error.IsTimeout() ? ErrorCode::Unavailable : ErrorCode::Internal;
        return ErrorAnswer(StatusOf(code), code, "the database failed");
    }
}

http::Response GameServer::RegisterDevice(const http::Request& request, std::size_t worker) {
    const nlohmann::json body = ParsedBody(request);
    const std::string deviceId = Text(body, "deviceId");
    const std::string secret = Text(body, "deviceSecret");
    if (!DeviceRegistry::IsDeviceId(deviceId))
        Refuse(400, ErrorCode::InvalidArgument, "deviceId must be 1 to 128 letters, digits or \"-_.:\"");
    if (!DeviceRegistry::IsSecret(secret))
        Refuse(400, ErrorCode::InvalidArgument,
               "deviceSecret must be 32 to 128 letters, digits, \"-\" or \"_\"");
    // A client that lost the first answer can simply send the same request again: it gets 200 in
    // place of 201, and no second player is made. Only a different secret leads to the 409 below.
    switch (DeviceRegistry::Register(Database(worker), deviceId, secret)) {
        case DeviceRegistry::Registration::Made:
            return Answer(201, R"({"registered":true})");
        case DeviceRegistry::Registration::AlreadyMade:
            return Answer(200, R"({"registered":true})");
        case DeviceRegistry::Registration::TakenByAnother:
            break;
    }
    return http::Refusal(409, "AlreadyExists", "the device is registered with another secret");
}

http::Response GameServer::IssueToken(const http::Request& request, std::size_t worker) {
    const std::string deviceId = request.QueryValue("deviceId").value_or("");
    if (!DeviceRegistry::IsDeviceId(deviceId))
        Refuse(400, ErrorCode::InvalidArgument, "deviceId must be 1 to 128 letters, digits or \"-_.:\"");
    const std::string_view secret = request.Header("x-device-secret").value_or("");
    // A missing or malformed secret never reaches the database. It ends in the same 401 as an
    // unknown device or a wrong secret, so the answer does not tell which it was.
    const auto player =
        DeviceRegistry::IsSecret(secret)
            ? DeviceRegistry::PlayerOf(Database(worker), deviceId, secret)
            : std::nullopt;
    if (!player)
        Refuse(401, ErrorCode::PermissionDenied,
               "the device is not registered, or X-Device-Secret is not its secret");
    // The player's id comes from the database, not from the request. The last flag is the one the
    // store tests set to sign in as a maintainer's tool; it is fixed to false, so this endpoint
    // gives no device such a token.
    const Caller issued{*player, deviceId, _settings.developerDevices.contains(deviceId), false};
    return Answer(200, _signer.Issue(issued, UnixSeconds()), "text/plain");
}

http::Response GameServer::StoreAnalytics(const http::Request& request, std::size_t worker) {
    const Caller who = CallerOf(request);
    // Narrower than the front's limit of 1 MiB for any body, and tested before the parsing.
    if (request.body.size() > AnalyticsSink::MaxBatchBytes)
        Refuse(413, ErrorCode::InvalidArgument, "an analytics batch may hold at most 256 KiB");
    const nlohmann::json body = ParsedBody(request);
    const auto events = body.find("events");
    if (events == body.end() || !events->is_array())
        Refuse(400, ErrorCode::InvalidArgument, "\"events\" must be a list");
    if (events->size() > AnalyticsSink::MaxEventsPerBatch)
        Refuse(400, ErrorCode::InvalidArgument, "at most 500 events may come at once");
    // One bad event refuses the whole batch, as nothing has been stored yet. The order of the
    // tests matters: on a const object, reading a missing key with [] is undefined, so contains
    // must come first.
    for (const nlohmann::json& event : *events)
        if (!event.is_object() || !event.contains("name") || !event["name"].is_string())
            Refuse(400, ErrorCode::InvalidArgument, "every event needs a \"name\" text");
    // Only the list under "events" is passed on, written out anew; other fields of the body are
    // dropped. A false result means the player's share is used up.
    if (!AnalyticsSink::Store(Database(worker), who.userId, events->dump(), events->size(),
                              _settings.analytics))
        return TooMany("the player has sent as many analytics events as it may for now", 60);
    return Answer(200, nlohmann::json{{"stored", events->size()}}.dump());
}

http::Response GameServer::ReadDocument(const http::Request& request, std::size_t worker) {
    const Caller who = CallerOf(request);
    const docdb::DocumentReference document = docdb::wire::ReferenceFromJson(ParsedBody(request));
    // This first check knows only the caller and the reference, and can refuse before the database
    // is asked.
    if (auto refusal = RefusalOfRead(who, document, std::nullopt))
        Refuse(403, ErrorCode::PermissionDenied, *refusal);
    PostgresDocumentStore store(Database(worker));
    const std::optional<StoredText> found = store.ReadText(document);
    // Where ReaderField names a field, the right to read depends on what the document holds, so
    // the rule is asked again with the stored fields. Other documents are not parsed at all. A
    // missing document skips this and is answered as {"document":null}, not as 404.
    if (found && ReaderField(who, document))
        if (auto refusal = RefusalOfRead(who, document, ParsedJson(found->body, "a stored document")))
            Refuse(403, ErrorCode::PermissionDenied, *refusal);
    std::string answer = R"({"document":)";
    if (found)
        AppendDocument(answer, *found);
    else
        answer += "null";
    answer += '}';
    return Answer(200, std::move(answer));
}

http::Response GameServer::RunQuery(const http::Request& request, std::size_t worker) {
    const Caller who = CallerOf(request);
    const docdb::Query query = docdb::wire::QueryFromJson(ParsedBody(request));
    // The rule judges the query, and the documents found are not checked one by one below. It
    // therefore has to refuse any query that could find a document the caller may not read.
    if (auto refusal = RefusalOfQuery(who, query))
        Refuse(403, ErrorCode::PermissionDenied, *refusal);
    PostgresDocumentStore store(Database(worker));
    std::string answer = R"({"documents":[)";
    bool first = true;
    for (const StoredText& document : store.RunText(query)) {
        // exchange answers the old value, so only the first document goes without a comma: two
        // give [A,B], none gives [].
        if (!std::exchange(first, false))
            answer += ',';
        AppendDocument(answer, document);
    }
    answer += "]}";
    return Answer(200, std::move(answer));
}

http::Response GameServer::CommitDocuments(const http::Request& request, std::size_t worker) {
    const Caller who = CallerOf(request);
    const docdb::wire::CommitRequest commit = docdb::wire::CommitRequestFromJson(ParsedBody(request));
    // Holds what can be decided only against the stored documents. readOwners runs parallel to
    // commit.reads; createOnly, fields and bodies run parallel to commit.writes. Each turn of a
    // loop must push exactly one entry to each of its lists, or an index would point at another
    // document.
    CommitConditions conditions;
    for (const docdb::ReadVersion& read : commit.reads) {
        if (auto refusal = RefusalOfRead(who, read.document, std::nullopt))
            Refuse(403, ErrorCode::PermissionDenied, *refusal);
        const auto field = ReaderField(who, read.document);
        // When the right to read hangs on a field of the stored document, that field and the
        // caller's id go along to the commit. An empty entry marks a read without such a
        // condition.
        conditions.readOwners.push_back(field ? std::optional(CommitConditions::Owner{*field, who.userId})
                                              : std::nullopt);
    }
    std::vector<std::optional<nlohmann::json>> fields;
    std::vector<std::string> bodies;
    fields.reserve(commit.writes.size());
    bodies.reserve(commit.writes.size());
    for (const docdb::Write& write : commit.writes) {
        fields.push_back(write.body ? std::optional(FieldsOf(write)) : std::nullopt);
        // Asked with false here, before anything is known of the stored document, and again with
        // true after the commit has refused the write because the document exists.
        if (auto refusal = RefusalOfWrite(who, write.document, fields.back(), false))
            Refuse(403, ErrorCode::PermissionDenied, *refusal);
        conditions.createOnly.push_back(IsCreateOnly(who, write.document));
        // The text comes from the parsed fields, not from the client's own bytes. A write without
        // a body gets an empty text, which only keeps the positions aligned.
        bodies.push_back(fields.back() ? CommitText(*fields.back()) : std::string());
    }
    PostgresDocumentStore store(Database(worker));
    const CommitResult result = store.Commit(commit.reads, commit.writes, bodies, conditions);
    // Looked at before the outcome, since a refused write has an answer of its own. The index
    // leads back to the document and to the fields parsed above.
    if (result.refusedWrite) {
        const std::size_t index = *result.refusedWrite;
        if (AnswersSecondCreateAsConflict(commit.writes[index].document))
            return http::Refusal(409, "AlreadyExists",
                                 commit.writes[index].document.Path() + " exists already");
        // The rule is asked again for a reason that fits an existing document. If it gives none,
        // the fixed text stands in, because the write was refused all the same.
        Refuse(403, ErrorCode::PermissionDenied,
               RefusalOfWrite(who, commit.writes[index].document, fields[index], true)
                   .value_or("the document exists already"));
    }
    // Shares 409 with the refused create above; the names Conflict and AlreadyExists tell a client
    // which of the two happened.
    if (result.outcome == docdb::CommitOutcome::Conflict)
        return http::Refusal(409, "Conflict", "a document the transaction read was written meanwhile");
    return Answer(200, nlohmann::json{{"committed", true}, {"version", result.version}}.dump());
}

}  // namespace server
