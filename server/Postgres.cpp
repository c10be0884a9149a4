/*
 * Wraps libpq so that statements either return a PostgresResult or throw a PostgresError carrying
 * the SQLSTATE. Execute, ExecuteScript, Run and Prepare pass their answer through Checked, which
 * owns it from then on; Pipeline reads its answers itself, because several arrive in a row.
 * Prepared names are remembered per connection, and a pipeline cut short marks the connection
 * broken, which Transaction consults before it rolls back.
 */
#include "server/Postgres.h"

#include <charconv>

namespace server {

// An empty state counts as a loss because errors raised here without a SQLSTATE come from
// connecting, sending or reading. A timeout, 57014, does not match the 57P prefix and so is not
// taken for one.
bool PostgresError::IsConnectionLoss() const {
    // Class 08: connection exception; 57P01-57P03: the server is shutting down.
    return _sqlState.empty() || _sqlState.starts_with("08") || _sqlState.starts_with("57P");
}

// The whole text must be one number in range: "12a" stops early and "" has no digits, so both
// throw. A SQL NULL reads as empty text and throws too; callers check IsNull first where a null is
// possible.
std::int64_t PostgresResult::Integer(int row, int column) const {
    const std::string_view text = Text(row, column);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw PostgresError("The database answered \"" + std::string(text) +
                                "\" where a whole number belongs",
                            "XX000");
    return value;
}

PostgresConnection::PostgresConnection(const std::string& conninfo,
                                       const std::optional<std::string>& schema,
                                       std::optional<std::chrono::milliseconds> statementTimeout)
    : _connection(nullptr, &PQfinish) {
    // Sent while connecting, so the settings hold from the first statement on.
    std::string options = "-c client_encoding=UTF8 -c client_min_messages=warning";
    // The quoted name holds no space or backslash, either of which would change how the server
    // splits this string. A name that is refused throws before any connection is tried.
    if (schema)
        options += " -c search_path=" + QuotedIdentifier(*schema);
    // PostgreSQL reads a bare number here as milliseconds, so 1500 ms becomes
    // "statement_timeout=1500".
    if (statementTimeout)
        options += " -c statement_timeout=" + std::to_string(statementTimeout->count());
    const char* keywords[] = {"dbname", "options", "connect_timeout", nullptr};
    // Pairs with the keywords by position, up to the null. With expand_dbname set, the first value
    // is read as a whole connection string; later entries win, so these options replace any given
    // in it. The timeout is in seconds.
    const char* values[] = {conninfo.c_str(), options.c_str(), "10", nullptr};
    _connection.reset(PQconnectdbParams(keywords, values, /*expand_dbname=*/1));
    // libpq returns null just when it cannot allocate the connection object; other failures come
    // back as an object that holds the message and still has to be freed.
    if (!_connection)
        throw PostgresError("Cannot connect to the database: out of memory", "");
    if (PQstatus(_connection.get()) != CONNECTION_OK)
        throw PostgresError(std::string("Cannot connect to the database: ") +
                                PQerrorMessage(_connection.get()),
                            "");
}

namespace {

// The pointers borrow from `parameters`, which must stay alive and unchanged until libpq has taken
// the values. An absent value becomes a null pointer, which libpq sends as SQL NULL.
std::vector<const char*> ValuesOf(const Parameters& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    return values;
}

// Throws unless `raw` is a successful answer; takes it over either way.
PostgresResult Checked(PGconn* connection, PGresult* raw) {
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    // Takes ownership before anything can throw. `state` below points into this answer, which
    // lives until the exception has copied it.
    PostgresResult result(raw);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
        throw PostgresError(std::string("The database refused a statement: ") +
                                PQerrorMessage(connection),
                            state ? state : "");
    }
    return result;
}

}  // namespace

// PQexec accepts several statements in one string, which the parameter-taking calls do not.
void PostgresConnection::ExecuteScript(const std::string& sql) {
    Checked(_connection.get(), PQexec(_connection.get(), sql.c_str()));
}

// The null types leave the server to infer each parameter's type, and the final 0 asks for text
// results, which Text and Integer rely on.
PostgresResult PostgresConnection::Execute(const std::string& sql, const Parameters& parameters) {
    const std::vector<const char*> values = ValuesOf(parameters);
    return Checked(_connection.get(),
                   PQexecParams(_connection.get(), sql.c_str(), static_cast<int>(values.size()),
                                nullptr, values.data(), nullptr, nullptr, 0));
}

void PostgresConnection::Prepare(const Statement& statement) {
    if (_prepared.contains(statement.name))
        return;
    Checked(_connection.get(), PQprepare(_connection.get(), statement.name, statement.sql, 0, nullptr));
    // Recorded after success, so a failed preparation is tried again. The set keeps a view of the
    // name, not a copy: the name must outlive the connection.
    _prepared.insert(statement.name);
}

PostgresResult PostgresConnection::Run(const Statement& statement, const Parameters& parameters) {
    Prepare(statement);
    const std::vector<const char*> values = ValuesOf(parameters);
    return Checked(_connection.get(),
                   PQexecPrepared(_connection.get(), statement.name, static_cast<int>(values.size()),
                                  values.data(), nullptr, nullptr, 0));
}

std::vector<PostgresResult> PostgresConnection::Pipeline(std::span<const Step> steps) {
    // PQprepare waits for its answer, which pipeline mode forbids, so preparation comes first. A
    // failure here leaves the connection usable.
    for (const Step& step : steps)
        Prepare(step.statement);
    PGconn* connection = _connection.get();
    // Anything that breaks off half-way leaves answers unread: the connection is done for.
    _broken = true;
    if (PQenterPipelineMode(connection) != 1)
        throw PostgresError(std::string("Cannot pipeline statements: ") + PQerrorMessage(connection), "");
    for (const Step& step : steps) {
        const std::vector<const char*> values = ValuesOf(step.parameters);
        if (PQsendQueryPrepared(connection, step.statement.name, static_cast<int>(values.size()),
                                values.data(), nullptr, nullptr, 0) != 1)
            throw PostgresError(std::string("Cannot send a statement: ") + PQerrorMessage(connection), "");
    }
    // The sync point ends the implicit transaction around the steps and gives the reading loop a
    // known end.
    if (PQpipelineSync(connection) != 1)
        throw PostgresError(std::string("Cannot send statements: ") + PQerrorMessage(connection), "");

    std::vector<PostgresResult> results;
    results.reserve(steps.size());
    std::optional<PostgresError> failure;
    // If the first of two steps fails, the answers are: error, null, aborted, null, sync. The loop
    // reads a pair per step and leaves the sync for after it.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        PGresult* raw = PQgetResult(connection);
        if (!raw)
            throw PostgresError(std::string("The database answered too little: ") +
                                    PQerrorMessage(connection), "");
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_PIPELINE_ABORTED) {
            PQclear(raw);
        } else if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            results.emplace_back(raw);
        } else {
            // The error is kept rather than let out, since leaving now would strand the remaining
            // answers.
            try {
                Checked(connection, raw);
            } catch (const PostgresError& error) {
                if (!failure)
                    failure = error;
            }
        }
        // Each statement's answers end with a null.
        while (PGresult* extra = PQgetResult(connection))
            PQclear(extra);
    }
    PGresult* sync = PQgetResult(connection);
    const bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    PQclear(sync);
    if (!synced || PQexitPipelineMode(connection) != 1)
        throw PostgresError(std::string("The database's answers are out of step: ") +
                                PQerrorMessage(connection), "");
    // Every answer has been read, so even when a statement failed the connection can take the next
    // one.
    _broken = false;
    if (failure)
        throw *failure;
    return results;
}

PostgresConnection::Transaction::Transaction(PostgresConnection& connection)
    : _connection(connection) {
    _connection.Execute("BEGIN");
}

PostgresConnection::Transaction::~Transaction() {
    // On a broken connection a ROLLBACK could not be matched with its answer. Errors are swallowed
    // because a destructor must not throw, least of all while another exception unwinds.
    if (!_done && !_connection.IsBroken()) {
        try {
            _connection.Execute("ROLLBACK");
        } catch (const PostgresError&) {
            // The connection broke meanwhile: the server rolls back on its own.
        }
    }
}

void PostgresConnection::Transaction::Commit() {
    // Set before the statement runs: if COMMIT itself fails, the destructor must not send a
    // ROLLBACK after it.
    _done = true;
    _connection.Execute("COMMIT");
}

std::string QuotedIdentifier(std::string_view name) {
    // PostgreSQL cuts names longer than 63 bytes, which could make two names one. The empty check
    // comes first because name[0] needs a character. "up7" passes and "7up" does not; as no quote
    // can pass, none needs escaping below.
    bool usable = !name.empty() && name.size() <= 63 && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        usable = usable && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    if (!usable) {
        std::string message = "Unusable schema name \"";
        message.append(name).append(
            "\": only lower-case letters, digits and \"_\", not starting with a digit, at most 63 of them");
        throw std::invalid_argument(message);
    }
    std::string quoted = "\"";
    quoted.append(name).append("\"");
    return quoted;
}

}  // namespace server
