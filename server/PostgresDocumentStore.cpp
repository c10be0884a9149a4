#include "server/PostgresDocumentStore.h"

#include <map>
#include <utility>

#include "platform/services/docdb/DocumentDatabaseError.h"

namespace server {

using docdb::DocumentDatabaseError;
using docdb::ErrorCode;

namespace {

constexpr const char* DocumentColumns =
    "SELECT id, body::text, version, (extract(epoch FROM updated) * 1000000)::bigint "
    "FROM documents ";

ErrorCode CodeOf(const PostgresError& error) {
    const std::string& state = error.SqlState();
    if (error.IsConnectionLoss())
        return ErrorCode::Unavailable;
    if (state.starts_with("22"))  // data exception: text or JSON the database cannot keep
        return ErrorCode::InvalidArgument;
    if (state == "53100")  // disk full
        return ErrorCode::ResourceExhausted;
    if (state.starts_with("53"))  // out of memory or connections
        return ErrorCode::Unavailable;
    return ErrorCode::Internal;
}

// Runs `work`, turning the database's failures into the document database's.
template <class Work>
auto Translated(Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const PostgresError& error) {
        throw DocumentDatabaseError(CodeOf(error), error.what());
    }
}

docdb::StoredDocument DocumentOfRow(const PostgresResult& rows, int row) {
    docdb::StoredDocument document;
    document.id = std::string(rows.Text(row, 0));
    document.fields = nlohmann::json::parse(rows.Text(row, 1), nullptr, false);
    if (!document.fields.is_object())
        throw DocumentDatabaseError(ErrorCode::DataLoss,
                                    "Document " + document.id + " is not a JSON object");
    document.version = rows.Integer(row, 2);
    document.updateTime = TimeOfMicroseconds(rows.Integer(row, 3));
    return document;
}

// The document a write sets, with its server times filled in.
nlohmann::json BodyAt(const docdb::Write& write, docdb::Time now) {
    try {
        nlohmann::json body = nlohmann::json::parse(docdb::WithServerTimes(*write.body, now));
        if (body.is_object())
            return body;
    } catch (const nlohmann::json::exception&) {
    }
    throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                "The document written to " + write.document.Path() +
                                    " is not a JSON object");
}

std::string Key(const docdb::DocumentReference& document) {
    return document.CollectionId() + "/" + document.Id();
}

}  // namespace

docdb::Time TimeOfMicroseconds(std::int64_t microseconds) {
    std::int64_t seconds = microseconds / 1'000'000;
    std::int64_t rest = microseconds % 1'000'000;
    if (rest < 0) {
        rest += 1'000'000;
        --seconds;
    }
    return docdb::Time{seconds, static_cast<std::int32_t>(rest * 1000)};
}

docdb::ReadResult PostgresDocumentStore::Read(const docdb::DocumentReference& document,
                                              docdb::Source source) {
    if (source == docdb::Source::Cache)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The server's database keeps no cache: read " +
                                        document.Path() + " from the database itself");
    return Translated([&] {
        const PostgresResult rows = _connection.Execute(
            std::string(DocumentColumns) + "WHERE collection = $1 AND id = $2",
            {document.CollectionId(), document.Id()});
        docdb::ReadResult result;
        if (rows.Rows() > 0)
            result.document = DocumentOfRow(rows, 0);
        return result;
    });
}

docdb::QueryResult PostgresDocumentStore::Run(const docdb::Query& query, docdb::Source source) {
    if (source == docdb::Source::Cache)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The server's database keeps no cache: query " +
                                        query.CollectionId() + " in the database itself");
    // Identifiers sort byte by byte, as the embedded store sorts them.
    const bool descending = query.OrderDirection() == docdb::Direction::Descending;
    const char* direction = descending ? " DESC" : "";
    std::string sql = std::string(DocumentColumns) + "WHERE collection = $1";
    std::vector<std::optional<std::string>> parameters = {query.CollectionId()};
    if (const auto& field = query.OrderField()) {
        parameters.push_back(*field);
        sql += " AND body -> $2 IS NOT NULL AND body -> $2 <> 'null'::jsonb ORDER BY body -> $2";
        sql += direction;
        sql += ", id COLLATE \"C\"";
    } else {
        sql += " ORDER BY id COLLATE \"C\"";
    }
    sql += direction;
    parameters.push_back(query.LimitCount() == 0
                             ? std::nullopt
                             : std::optional<std::string>(std::to_string(query.LimitCount())));
    sql += " LIMIT $" + std::to_string(parameters.size()) + "::bigint";
    return Translated([&] {
        const PostgresResult rows = _connection.Execute(sql, parameters);
        docdb::QueryResult result;
        result.documents.reserve(static_cast<std::size_t>(rows.Rows()));
        for (int row = 0; row < rows.Rows(); ++row)
            result.documents.push_back(DocumentOfRow(rows, row));
        return result;
    });
}

docdb::CommitOutcome PostgresDocumentStore::Commit(std::span<const docdb::ReadVersion> reads,
                                                   std::span<const docdb::Write> writes) {
    return Commit(reads, writes, {});
}

docdb::CommitOutcome PostgresDocumentStore::Commit(std::span<const docdb::ReadVersion> reads,
                                                   std::span<const docdb::Write> writes,
                                                   const WriteGuard& guard) {
    // A document written twice keeps its last write, so the statements below touch each
    // row once.
    std::map<std::string, const docdb::Write*> lastWrites;
    for (const docdb::Write& write : writes)
        lastWrites[Key(write.document)] = &write;

    nlohmann::json touched = nlohmann::json::array();
    std::map<std::string, std::int64_t> versions;  // 0: absent
    auto touch = [&](const docdb::DocumentReference& document) {
        if (versions.emplace(Key(document), 0).second)
            touched.push_back({{"collection", document.CollectionId()}, {"id", document.Id()}});
    };
    for (const docdb::ReadVersion& read : reads)
        touch(read.document);
    for (const auto& [key, write] : lastWrites)
        touch(write->document);

    return Translated([&] {
        PostgresConnection::Transaction transaction(_connection);
        const std::string keys = touched.dump();
        _connection.Execute(
            "SELECT pg_advisory_xact_lock(h) FROM (SELECT DISTINCT "
            "hashtextextended(k.collection || '/' || k.id, 0) AS h "
            "FROM jsonb_to_recordset($1::jsonb) AS k(collection text, id text) ORDER BY h) AS l",
            {keys});
        // A statement of its own, after the locks: it sees every commit that held them.
        const PostgresResult current = _connection.Execute(
            "SELECT k.collection, k.id, d.version "
            "FROM jsonb_to_recordset($1::jsonb) AS k(collection text, id text) "
            "LEFT JOIN documents d ON d.collection = k.collection AND d.id = k.id",
            {keys});
        for (int row = 0; row < current.Rows(); ++row)
            if (!current.IsNull(row, 2))
                versions[std::string(current.Text(row, 0)) + "/" +
                         std::string(current.Text(row, 1))] = current.Integer(row, 2);
        for (const docdb::ReadVersion& read : reads)
            if (versions[Key(read.document)] != read.version)
                return docdb::CommitOutcome::Conflict;
        if (guard)
            for (const auto& [key, write] : lastWrites)
                guard(*write, versions[key] != 0);

        if (!lastWrites.empty()) {
            const PostgresResult stamp = _connection.Execute(
                "SELECT nextval('document_versions'), "
                "(extract(epoch FROM clock_timestamp()) * 1000000)::bigint");
            const std::string version(stamp.Text(0, 0));
            const std::string microseconds(stamp.Text(0, 1));
            const docdb::Time now = TimeOfMicroseconds(stamp.Integer(0, 1));
            nlohmann::json sets = nlohmann::json::array();
            nlohmann::json deletes = nlohmann::json::array();
            for (const auto& [key, write] : lastWrites) {
                nlohmann::json item = {{"collection", write->document.CollectionId()},
                                       {"id", write->document.Id()}};
                if (write->body) {
                    item["body"] = BodyAt(*write, now);
                    sets.push_back(std::move(item));
                } else {
                    deletes.push_back(std::move(item));
                }
            }
            if (!sets.empty())
                _connection.Execute(
                    "INSERT INTO documents (collection, id, body, version, updated) "
                    "SELECT w.collection, w.id, w.body, $2::bigint, "
                    "timestamptz 'epoch' + $3::bigint * interval '1 microsecond' "
                    "FROM jsonb_to_recordset($1::jsonb) AS w(collection text, id text, body jsonb) "
                    "ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body, "
                    "version = excluded.version, updated = excluded.updated",
                    {sets.dump(), version, microseconds});
            if (!deletes.empty())
                _connection.Execute(
                    "DELETE FROM documents d "
                    "USING jsonb_to_recordset($1::jsonb) AS w(collection text, id text) "
                    "WHERE d.collection = w.collection AND d.id = w.id",
                    {deletes.dump()});
        }
        transaction.Commit();
        return docdb::CommitOutcome::Committed;
    });
}

}  // namespace server
