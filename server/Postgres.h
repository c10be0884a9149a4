#pragma once

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A failed statement or connection, with PostgreSQL's SQLSTATE ("" when there was none,
// as for a lost connection).
class PostgresError : public std::runtime_error {
public:
    PostgresError(const std::string& message, std::string sqlState)
        : std::runtime_error(message), _sqlState(std::move(sqlState)) {}
    const std::string& SqlState() const noexcept { return _sqlState; }
    // The connection is gone or the server is shutting down: the work may be tried again
    // on another connection.
    bool IsConnectionLoss() const;

private:
    std::string _sqlState;
};

// One answer of the server: rows of text values.
class PostgresResult {
public:
    explicit PostgresResult(PGresult* result) : _result(result, &PQclear) {}

    int Rows() const { return PQntuples(_result.get()); }
    bool IsNull(int row, int column) const { return PQgetisnull(_result.get(), row, column); }
    std::string_view Text(int row, int column) const {
        return {PQgetvalue(_result.get(), row, column),
                static_cast<std::size_t>(PQgetlength(_result.get(), row, column))};
    }
    std::int64_t Integer(int row, int column) const;

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> _result;
};

// One connection. Statements take their values only as parameters (text form), never in
// the SQL text. Not thread-safe.
class PostgresConnection {
public:
    // `conninfo` is a libpq connection string or URI; `schema`, when given, becomes the
    // connection's search path.
    PostgresConnection(const std::string& conninfo, const std::optional<std::string>& schema);
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    PostgresResult Execute(const std::string& sql,
                           const std::vector<std::optional<std::string>>& parameters = {});
    // Several statements of fixed text (no parameters), as a schema change has.
    void ExecuteScript(const std::string& sql);
    bool IsBroken() const { return PQstatus(_connection.get()) != CONNECTION_OK; }

    // BEGIN, then ROLLBACK unless Commit was called.
    class Transaction {
    public:
        explicit Transaction(PostgresConnection& connection);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        PostgresConnection& _connection;
        bool _done = false;
    };

private:
    std::unique_ptr<PGconn, decltype(&PQfinish)> _connection;
};

// Quotes a schema or table name for the few statements that cannot take it as a parameter.
// Throws std::invalid_argument unless it is lower-case letters, digits and "_", not
// starting with a digit.
std::string QuotedIdentifier(std::string_view name);

// Connections shared by the server's threads: one is lent to a request at a time, made
// when none is free (up to `size`), and dropped when it broke.
class ConnectionPool {
public:
    ConnectionPool(std::string conninfo, std::optional<std::string> schema, std::size_t size);

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<PostgresConnection> connection)
            : _pool(pool), _connection(std::move(connection)) {}
        ~Lease() { _pool.Return(std::move(_connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PostgresConnection& operator*() const { return *_connection; }
        PostgresConnection* operator->() const { return _connection.get(); }

    private:
        ConnectionPool& _pool;
        std::unique_ptr<PostgresConnection> _connection;
    };

    Lease Borrow();
    PostgresConnection Connect() const { return PostgresConnection(_conninfo, _schema); }

private:
    void Return(std::unique_ptr<PostgresConnection> connection);

    std::string _conninfo;
    std::optional<std::string> _schema;
    std::size_t _size;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<PostgresConnection>> _free;
    std::size_t _lent = 0;
};

}  // namespace server
