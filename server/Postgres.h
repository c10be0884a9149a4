#pragma once

#include <libpq-fe.h>

#include <chrono>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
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
    // The statement ran past the connection's statement timeout: the work may be tried again
    // later.
    bool IsTimeout() const { return _sqlState == "57014"; }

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

// A statement of fixed text, prepared on a connection the first time it runs there. Its
// name is unique among the server's statements; it lives as long as the program.
struct Statement {
    const char* name;
    const char* sql;
};

using Parameters = std::vector<std::optional<std::string>>;

// A statement and its values, for Pipeline.
struct Step {
    const Statement& statement;
    const Parameters& parameters;
};

// One connection. Statements take their values only as parameters (text form), never in
// the SQL text. Not thread-safe.
class PostgresConnection {
public:
    // `conninfo` is a libpq connection string or URI; `schema`, when given, becomes the
    // connection's search path; no statement runs (or waits for a lock) longer than
    // `statementTimeout`, when given.
    PostgresConnection(const std::string& conninfo, const std::optional<std::string>& schema,
                       std::optional<std::chrono::milliseconds> statementTimeout = std::nullopt);
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    PostgresResult Execute(const std::string& sql, const Parameters& parameters = {});
    // The statement, prepared on this connection at its first use.
    PostgresResult Run(const Statement& statement, const Parameters& parameters);
    // The steps sent at once and answered at once: one round trip to the database, and one
    // transaction of their own (all take effect or none). Their results in order; the
    // first failure is thrown once every answer is in.
    std::vector<PostgresResult> Pipeline(std::span<const Step> steps);
    // Several statements of fixed text (no parameters), as a schema change has.
    void ExecuteScript(const std::string& sql);
    bool IsBroken() const { return _broken || PQstatus(_connection.get()) != CONNECTION_OK; }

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
    void Prepare(const Statement& statement);

    std::unique_ptr<PGconn, decltype(&PQfinish)> _connection;
    std::unordered_set<std::string_view> _prepared;
    bool _broken = false;  // left in a state no statement can follow
};

// Quotes a schema or table name for the few statements that cannot take it as a parameter.
// Throws std::invalid_argument unless it is lower-case letters, digits and "_", not
// starting with a digit.
std::string QuotedIdentifier(std::string_view name);

}  // namespace server
