#include "server/GameServer.h"

#include <fstream>
#include <sstream>

#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentWire.h"
#include "server/AccessRules.h"
#include "server/Migrations.h"
#include "server/PostgresDocumentStore.h"

namespace server {

using docdb::DocumentDatabaseError;
using docdb::ErrorCode;

namespace {

using Clock = std::chrono::steady_clock;

// When the request now being served on this thread came in.
thread_local std::optional<Clock::time_point> requestStart;

// A request that is answered with `status` and the reason.
struct Refusal {
    int status;
    ErrorCode code;
    std::string reason;
};

[[noreturn]] void Refuse(int status, ErrorCode code, std::string reason) {
    throw Refusal{status, code, std::move(reason)};
}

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

void Answer(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

nlohmann::json ParsedBody(const httplib::Request& request) {
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        Refuse(400, ErrorCode::InvalidArgument, "the request body is not a JSON object");
    return body;
}

// The fields of a written document, checked for size and form.
nlohmann::json FieldsOf(const docdb::Write& write) {
    if (write.body->size() > docdb::MaxDocumentBytes)
        Refuse(413, ErrorCode::InvalidArgument,
               "the document " + write.document.Path() + " is larger than 1 MiB");
    nlohmann::json fields = nlohmann::json::parse(*write.body, nullptr, false);
    if (fields.is_discarded() || !fields.is_object())
        Refuse(400, ErrorCode::InvalidArgument,
               "the document " + write.document.Path() + " is not a JSON object");
    return fields;
}

bool IsDeviceId(std::string_view id) {
    if (id.empty() || id.size() > GameServer::MaxDeviceIdBytes)
        return false;
    for (char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
        if (!plain)
            return false;
    }
    return true;
}

nlohmann::json ReadConfig(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read the remote configuration " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json config = nlohmann::json::parse(text.str(), nullptr, false);
    if (config.is_discarded() || !config.is_object())
        throw std::runtime_error("The remote configuration " + file.string() +
                                 " is not a JSON object");
    for (const auto& [key, value] : config.items())
        if (!value.is_primitive() || value.is_null())
            throw std::runtime_error("The remote configuration value \"" + key + "\" in " +
                                     file.string() + " is not a text, number or boolean");
    return config;
}

TokenSigner SignerOf(const ServerSettings& settings) {
    if (settings.keyFile.empty())
        throw std::runtime_error(
            "No signing key: name the RSA private key file with --key or GLIMVALE_SERVER_KEY "
            "(make one with: glimvale-server --make-key FOLDER)");
    return TokenSigner(ReadKeyFile(settings.keyFile), settings.issuer);
}

std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

GameServer::GameServer(ServerSettings settings, std::ostream& log)
    : _settings(std::move(settings)),
      _log(log),
      _signer(SignerOf(_settings)),
      _verifier(_signer.PublicKeyPem(), _settings.issuer),
      _remoteConfig(_settings.remoteConfigFile.empty() ? nlohmann::json::object()
                                                       : ReadConfig(_settings.remoteConfigFile)),
      _pool(_settings.databaseUrl, _settings.databaseSchema, _settings.threads) {
    if (_settings.databaseUrl.empty())
        throw std::runtime_error(
            "No database: give its connection string with --database or GLIMVALE_DATABASE_URL");
    auto connection = _pool.Borrow();
    MigrateDatabase(*connection, _settings.databaseSchema);
    Route();
}

GameServer::~GameServer() {
    Stop();
}

int GameServer::Bind() {
    const int port = _settings.port == 0 ? _http.bind_to_any_port(_settings.host)
                                         : (_http.bind_to_port(_settings.host, _settings.port)
                                                ? _settings.port
                                                : -1);
    if (port <= 0)
        throw std::runtime_error("Cannot listen on " + _settings.host + ":" +
                                 std::to_string(_settings.port));
    return port;
}

void GameServer::Listen() {
    _http.listen_after_bind();
}

void GameServer::Stop() {
    _http.stop();
}

void GameServer::LogRequest(const httplib::Request& request, const httplib::Response& response) {
    const double milliseconds =
        requestStart ? std::chrono::duration<double, std::milli>(Clock::now() - *requestStart).count()
                     : 0.0;
    requestStart.reset();
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(3);
    line << request.method << ' ' << request.path << ' ' << response.status << ' ' << milliseconds
         << " ms\n";
    std::lock_guard lock(_logMutex);
    _log << line.str() << std::flush;
}

void GameServer::Route() {
    const std::size_t threads = _settings.threads;
    _http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    _http.set_payload_max_length(MaxBodyBytes);
    _http.set_read_timeout(_settings.ioTimeout);
    _http.set_write_timeout(_settings.ioTimeout);
    _http.set_keep_alive_timeout(_settings.ioTimeout.count());
    _http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    _http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        LogRequest(request, response);
    });

    // Every handler answers its refusals as JSON with their reason.
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    auto guarded = [](Handler handler) {
        return [handler = std::move(handler)](const httplib::Request& request,
                                              httplib::Response& response) {
            try {
                handler(request, response);
            } catch (const Refusal& refusal) {
                Answer(response, refusal.status, docdb::wire::ErrorJson(refusal.code, refusal.reason));
            } catch (const DocumentDatabaseError& error) {
                Answer(response, StatusOf(error.Code()), docdb::wire::ErrorJson(error.Code(), error.what()));
            } catch (const PostgresError& error) {
                const ErrorCode code = error.IsConnectionLoss() ? ErrorCode::Unavailable : ErrorCode::Internal;
                Answer(response, StatusOf(code),
                       docdb::wire::ErrorJson(code, "the database failed"));
            }
        };
    };
    auto caller = [this](const httplib::Request& request) {
        const std::string header = request.get_header_value("Authorization");
        constexpr std::string_view Bearer = "Bearer ";
        if (!std::string_view(header).starts_with(Bearer))
            Refuse(401, ErrorCode::PermissionDenied, "a bearer token is needed");
        try {
            return _verifier.Verify(header.substr(Bearer.size()));
        } catch (const TokenError& error) {
            Refuse(401, ErrorCode::PermissionDenied, error.what());
        }
    };

    _http.Get("/getJWT", guarded([this](const httplib::Request& request, httplib::Response& response) {
        const std::string deviceId = request.get_param_value("deviceId");
        if (!IsDeviceId(deviceId))
            Refuse(400, ErrorCode::InvalidArgument,
                   "deviceId must be 1 to 128 letters, digits or \"-_.:\"");
        auto connection = _pool.Borrow();
        const PostgresResult player = connection->Execute(
            "INSERT INTO players (device_id, user_id) VALUES ($1, $2) "
            "ON CONFLICT (device_id) DO UPDATE SET device_id = excluded.device_id "
            "RETURNING user_id",
            {deviceId, docdb::GenerateDocumentId()});
        const Caller issued{std::string(player.Text(0, 0)), deviceId,
                            _settings.developerDevices.contains(deviceId), false};
        response.set_content(_signer.Issue(issued, UnixSeconds()), "text/plain");
    }));

    _http.Get("/config", [this](const httplib::Request&, httplib::Response& response) {
        Answer(response, 200, _remoteConfig);
    });

    _http.Post("/analytics", guarded([this, caller](const httplib::Request& request,
                                                    httplib::Response& response) {
        const Caller who = caller(request);
        const nlohmann::json body = ParsedBody(request);
        const auto events = body.find("events");
        if (events == body.end() || !events->is_array())
            Refuse(400, ErrorCode::InvalidArgument, "\"events\" must be a list");
        if (events->size() > MaxEventsPerBatch)
            Refuse(400, ErrorCode::InvalidArgument, "at most 500 events may come at once");
        for (const nlohmann::json& event : *events)
            if (!event.is_object() || !event.contains("name") || !event["name"].is_string())
                Refuse(400, ErrorCode::InvalidArgument, "every event needs a \"name\" text");
        auto connection = _pool.Borrow();
        connection->Execute(
            "INSERT INTO analytics_events (user_id, event) "
            "SELECT $1, e FROM jsonb_array_elements($2::jsonb) AS e",
            {who.userId, events->dump()});
        Answer(response, 200, {{"stored", events->size()}});
    }));

    _http.Post(docdb::wire::GetPath, guarded([this, caller](const httplib::Request& request,
                                                            httplib::Response& response) {
        const Caller who = caller(request);
        const docdb::DocumentReference document = docdb::wire::ReferenceFromJson(ParsedBody(request));
        auto connection = _pool.Borrow();
        PostgresDocumentStore store(*connection);
        const docdb::ReadResult read = store.Read(document, docdb::Source::Server);
        const auto current = read.document ? std::optional(read.document->fields) : std::nullopt;
        if (auto refusal = RefusalOfRead(who, document, current))
            Refuse(403, ErrorCode::PermissionDenied, *refusal);
        Answer(response, 200,
               {{"document", read.document ? docdb::wire::ToJson(*read.document) : nullptr}});
    }));

    _http.Post(docdb::wire::QueryPath, guarded([this, caller](const httplib::Request& request,
                                                              httplib::Response& response) {
        const Caller who = caller(request);
        const docdb::Query query = docdb::wire::QueryFromJson(ParsedBody(request));
        if (auto refusal = RefusalOfQuery(who, query))
            Refuse(403, ErrorCode::PermissionDenied, *refusal);
        auto connection = _pool.Borrow();
        PostgresDocumentStore store(*connection);
        nlohmann::json documents = nlohmann::json::array();
        for (const docdb::StoredDocument& document : store.Run(query, docdb::Source::Server).documents)
            documents.push_back(docdb::wire::ToJson(document));
        Answer(response, 200, {{"documents", std::move(documents)}});
    }));

    _http.Post(docdb::wire::CommitPath, guarded([this, caller](const httplib::Request& request,
                                                               httplib::Response& response) {
        const Caller who = caller(request);
        const docdb::wire::CommitRequest commit =
            docdb::wire::CommitRequestFromJson(ParsedBody(request));
        for (const docdb::ReadVersion& read : commit.reads)
            if (auto refusal = RefusalOfRead(who, read.document, std::nullopt))
                Refuse(403, ErrorCode::PermissionDenied, *refusal);
        std::vector<std::optional<nlohmann::json>> fields;
        fields.reserve(commit.writes.size());
        for (const docdb::Write& write : commit.writes)
            fields.push_back(write.body ? std::optional(FieldsOf(write)) : std::nullopt);
        auto guard = [&](const docdb::Write& write, bool exists) {
            const auto index = static_cast<std::size_t>(&write - commit.writes.data());
            if (auto refusal = RefusalOfWrite(who, write.document, fields[index], exists))
                Refuse(403, ErrorCode::PermissionDenied, *refusal);
        };
        auto connection = _pool.Borrow();
        PostgresDocumentStore store(*connection);
        if (store.Commit(commit.reads, commit.writes, guard) == docdb::CommitOutcome::Conflict)
            Answer(response, 409,
                   {{"error", "Conflict"},
                    {"reason", "a document the transaction read was written meanwhile"}});
        else
            Answer(response, 200, {{"committed", true}});
    }));
}

}  // namespace server
