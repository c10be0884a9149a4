#include "server/Postgres.h"

#include <charconv>

namespace server {

bool PostgresError::IsConnectionLoss() const {
    // Class 08: connection exception; 57P01-57P03: the server is shutting down.
    return _sqlState.empty() || _sqlState.starts_with("08") || _sqlState.starts_with("57P");
}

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
                                       const std::optional<std::string>& schema)
    : _connection(nullptr, &PQfinish) {
    std::string options = "-c client_encoding=UTF8 -c client_min_messages=warning";
    if (schema)
        options += " -c search_path=" + QuotedIdentifier(*schema);
    const char* keywords[] = {"dbname", "options", "connect_timeout", nullptr};
    const char* values[] = {conninfo.c_str(), options.c_str(), "10", nullptr};
    _connection.reset(PQconnectdbParams(keywords, values, /*expand_dbname=*/1));
    if (!_connection)
        throw PostgresError("Cannot connect to the database: out of memory", "");
    if (PQstatus(_connection.get()) != CONNECTION_OK)
        throw PostgresError(std::string("Cannot connect to the database: ") +
                                PQerrorMessage(_connection.get()),
                            "");
}

namespace {

// Throws unless `raw` is a successful answer; takes it over either way.
PostgresResult Checked(PGconn* connection, PGresult* raw) {
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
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

void PostgresConnection::ExecuteScript(const std::string& sql) {
    Checked(_connection.get(), PQexec(_connection.get(), sql.c_str()));
}

PostgresResult PostgresConnection::Execute(const std::string& sql,
                                           const std::vector<std::optional<std::string>>& parameters) {
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const auto& parameter : parameters)
        values.push_back(parameter ? parameter->c_str() : nullptr);
    return Checked(_connection.get(),
                   PQexecParams(_connection.get(), sql.c_str(), static_cast<int>(values.size()),
                                nullptr, values.data(), nullptr, nullptr, 0));
}

PostgresConnection::Transaction::Transaction(PostgresConnection& connection)
    : _connection(connection) {
    _connection.Execute("BEGIN");
}

PostgresConnection::Transaction::~Transaction() {
    if (!_done && !_connection.IsBroken()) {
        try {
            _connection.Execute("ROLLBACK");
        } catch (const PostgresError&) {
            // The connection broke meanwhile: the server rolls back on its own.
        }
    }
}

void PostgresConnection::Transaction::Commit() {
    _done = true;
    _connection.Execute("COMMIT");
}

std::string QuotedIdentifier(std::string_view name) {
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

ConnectionPool::ConnectionPool(std::string conninfo, std::optional<std::string> schema,
                               std::size_t size)
    : _conninfo(std::move(conninfo)), _schema(std::move(schema)), _size(size) {}

ConnectionPool::Lease ConnectionPool::Borrow() {
    std::unique_lock lock(_mutex);
    _returned.wait(lock, [this] { return !_free.empty() || _lent < _size; });
    ++_lent;
    if (!_free.empty()) {
        auto connection = std::move(_free.back());
        _free.pop_back();
        return Lease(*this, std::move(connection));
    }
    lock.unlock();
    try {
        return Lease(*this, std::make_unique<PostgresConnection>(_conninfo, _schema));
    } catch (...) {
        Return(nullptr);
        throw;
    }
}

void ConnectionPool::Return(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(_mutex);
        --_lent;
        if (connection && !connection->IsBroken())
            _free.push_back(std::move(connection));
    }
    _returned.notify_one();
}

}  // namespace server
