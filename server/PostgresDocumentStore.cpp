/*
 * Keeps documents as JSON rows in PostgreSQL. ReadText and RunText return rows as stored text, and
 * Read and Run parse that text into documents. A commit folds its reads and writes into one JSON
 * entry per document, then sends two statements in one pipeline: the first takes the locks, the
 * second checks the reads and writes if they hold. Server times travel as a control character that
 * the database replaces with its own clock. Database failures pass through Translated, so callers
 * see DocumentDatabaseError.
 */
#include "server/PostgresDocumentStore.h"

#include <map>
#include <random>
#include <utility>

#include "platform/services/docdb/DocumentDatabaseError.h"

namespace server {

using docdb::DocumentDatabaseError;
using docdb::ErrorCode;

namespace {

// TextsOfRows reads these columns by position, so the order here and there must agree. The time is
// turned into whole microseconds since the epoch, which Integer can read.
#define GLIMVALE_DOCUMENT_COLUMNS \
    "SELECT id, body::text, version, (extract(epoch FROM updated) * 1000000)::bigint FROM documents "

constexpr Statement ReadDocument{
    "documents_read", GLIMVALE_DOCUMENT_COLUMNS "WHERE collection = $1 AND id = $2"};

// Identifiers sort byte by byte, as the embedded store sorts them.
constexpr Statement ListById{
    "documents_list", GLIMVALE_DOCUMENT_COLUMNS
    "WHERE collection = $1 ORDER BY id COLLATE \"C\" LIMIT $2::bigint"};
// A sort direction cannot be a parameter, hence a statement for each. In these lists a NULL limit
// means no limit.
constexpr Statement ListByIdDescending{
    "documents_list_descending", GLIMVALE_DOCUMENT_COLUMNS
    "WHERE collection = $1 ORDER BY id COLLATE \"C\" DESC LIMIT $2::bigint"};
// Documents that lack the field, or hold null in it, are left out of the list. The parameter is
// taken as one top-level key: "a.b" names a key with a dot in it, not a path.
#define GLIMVALE_HAS_FIELD "WHERE collection = $1 AND body -> $2 IS NOT NULL AND body -> $2 <> 'null'::jsonb "
// The id breaks ties between equal values, so the order, and with it what a limit cuts off, is the
// same on each run.
constexpr Statement ListByField{
    "documents_list_by_field", GLIMVALE_DOCUMENT_COLUMNS GLIMVALE_HAS_FIELD
    "ORDER BY body -> $2, id COLLATE \"C\" LIMIT $3::bigint"};
// Both keys turn around, which makes this the exact reverse of the ascending list.
constexpr Statement ListByFieldDescending{
    "documents_list_by_field_descending", GLIMVALE_DOCUMENT_COLUMNS GLIMVALE_HAS_FIELD
    "ORDER BY body -> $2 DESC, id COLLATE \"C\" DESC LIMIT $3::bigint"};
#undef GLIMVALE_HAS_FIELD
#undef GLIMVALE_DOCUMENT_COLUMNS

// The first step of a commit: the locks of every document it touches, in one order.
constexpr Statement LockDocuments{
    "documents_lock",
    "SELECT pg_advisory_xact_lock(h) FROM (SELECT DISTINCT "
    "hashtextextended(k.c || '/' || k.i, 0) AS h "
    "FROM jsonb_to_recordset($1::jsonb) AS k(c text, i text) ORDER BY h) AS l"};

// The second: a statement of its own, so it sees every commit that held the locks before.
// Per document touched: the version a read saw (r), the field that names who may see it
// (o, with the caller in u), the write ('s' set, 'd' delete) with its text (b), and
// whether it may only be made (n). Writes happen only when every read still holds and no
// made-only document exists; the answer says which way it went. Each document is looked up
// by its key on its own (the LIMIT keeps the planner from scanning the whole table for a
// join) and deleted by the row it was found in.
constexpr Statement WriteDocuments{
    "documents_write",
    "WITH k AS (SELECT * FROM jsonb_to_recordset($1::jsonb) "
    "  AS k(c text, i text, r bigint, o text, u text, w text, b text, n boolean)), "
    "cur AS (SELECT k.*, d.version AS v, d.row, (k.o IS NOT NULL AND d.owner IS DISTINCT FROM k.u) AS hidden "
    "  FROM k LEFT JOIN LATERAL (SELECT version, ctid AS row, body ->> k.o AS owner FROM documents "
    "    WHERE collection = k.c AND id = k.i LIMIT 1) d ON true), "
    "verdict AS (SELECT "
    "  coalesce(bool_and(r IS NULL OR r = CASE WHEN v IS NULL OR hidden THEN 0 ELSE v END), true) AS unchanged, "
    "  (array_agg(c || '/' || i) FILTER (WHERE n AND v IS NOT NULL))[1] AS taken, "
    "  bool_or(w IS NOT NULL) AS writes FROM cur), "
    "stamp AS (SELECT nextval('document_versions') AS version, clock_timestamp() AS at "
    "  FROM verdict WHERE unchanged AND taken IS NULL AND writes), "
    "sets AS (INSERT INTO documents (collection, id, body, version, updated) "
    "  SELECT cur.c, cur.i, replace(cur.b, chr(1), "
    "    to_char(stamp.at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"000Z\"'))::jsonb, "
    "    stamp.version, stamp.at FROM cur, stamp WHERE cur.w = 's' "
    "  ON CONFLICT (collection, id) DO UPDATE SET body = excluded.body, "
    "    version = excluded.version, updated = excluded.updated RETURNING 1), "
    "removed AS (DELETE FROM documents WHERE ctid = ANY (ARRAY("
    "  SELECT cur.row FROM cur, stamp WHERE cur.w = 'd' AND cur.row IS NOT NULL)) RETURNING 1) "
    "SELECT unchanged, taken, (SELECT version FROM stamp), "
    "  (SELECT count(*) FROM sets) + (SELECT count(*) FROM removed) FROM verdict"};

// Sorts SQLSTATEs by what the caller can do: try again later, correct the data, or neither. States
// not named here, including the XX000 that Integer throws, end as Internal.
ErrorCode CodeOf(const PostgresError& error) {
    const std::string& state = error.SqlState();
    if (error.IsConnectionLoss() || error.IsTimeout())
        return ErrorCode::Unavailable;
    if (state.starts_with("22"))  // data exception: text or JSON the database cannot keep
        return ErrorCode::InvalidArgument;
    // Must come before the check for the whole class: 53100 also starts with "53" and would
    // otherwise be reported as Unavailable, as 53300 is.
    if (state == "53100")  // disk full
        return ErrorCode::ResourceExhausted;
    if (state.starts_with("53"))  // out of memory or connections
        return ErrorCode::Unavailable;
    return ErrorCode::Internal;
}

// Runs `work`, turning the database's failures into the document database's.
template <class Work>
auto Translated(Work work) -> decltype(work()) {
    // Catches PostgresError alone; a DocumentDatabaseError thrown inside `work` passes through
    // with its own code.
    try {
        return work();
    } catch (const PostgresError& error) {
        throw DocumentDatabaseError(CodeOf(error), error.what());
    }
}

// Copies the texts, because the views point into an answer that is freed with its PostgresResult.
// Integer can throw here, so calls belong inside Translated.
std::vector<StoredText> TextsOfRows(const PostgresResult& rows) {
    std::vector<StoredText> documents;
    documents.reserve(static_cast<std::size_t>(rows.Rows()));
    for (int row = 0; row < rows.Rows(); ++row)
        documents.push_back({std::string(rows.Text(row, 0)), std::string(rows.Text(row, 1)),
                             rows.Integer(row, 2), rows.Integer(row, 3)});
    return documents;
}

docdb::StoredDocument DocumentOfText(const StoredText& text) {
    docdb::StoredDocument document;
    document.id = text.id;
    // With exceptions off, text that does not parse gives a discarded value, which is not an
    // object either: one check below covers both cases.
    document.fields = nlohmann::json::parse(text.body, nullptr, false);
    if (!document.fields.is_object())
        throw DocumentDatabaseError(ErrorCode::DataLoss,
                                    "Document " + document.id + " is not a JSON object");
    document.version = text.version;
    document.updateTime = TimeOfMicroseconds(text.updateMicroseconds);
    return document;
}

// Must match the c || '/' || i that WriteDocuments builds: Commit compares this key with the
// `taken` text the database returns.
std::string Key(const docdb::DocumentReference& document) {
    return document.CollectionId() + "/" + document.Id();
}

// A text no document holds by chance: it stands for a server time until the text is done.
const std::string& TimeStandIn() {
    // Made once per process, so the text MarkServerTimes puts in is the very one CommitText looks
    // for.
    static const std::string standIn = [] {
        std::random_device random;
        std::string text = "glimvale-server-time-";
        for (int i = 0; i < 4; ++i)
            text += std::to_string(random());
        return text;
    }();
    return standIn;
}

// Replaces server times at any depth, in objects and arrays. A replaced value is not searched
// again; other scalars stay as they are.
void MarkServerTimes(nlohmann::json& value) {
    if (docdb::IsServerTimestamp(value)) {
        value = {{"$time", TimeStandIn()}};
    } else if (value.is_structured()) {
        for (nlohmann::json& child : value)
            MarkServerTimes(child);
    }
}

}  // namespace

docdb::Time TimeOfMicroseconds(std::int64_t microseconds) {
    // Division rounds toward zero, so a time before 1970 leaves a negative rest, which is moved
    // into range. For -1: seconds 0 and rest -1 become seconds -1 and rest 999999, giving
    // 999999000 nanoseconds.
    std::int64_t seconds = microseconds / 1'000'000;
    std::int64_t rest = microseconds % 1'000'000;
    if (rest < 0) {
        rest += 1'000'000;
        --seconds;
    }
    return docdb::Time{seconds, static_cast<std::int32_t>(rest * 1000)};
}

// Gives the text WriteDocuments expects, which is not valid JSON yet: a server time in field "at"
// comes out as {"at":{"$time":"\x01"}}, and the database puts its time in place of that character
// before the cast to jsonb. Takes its argument by value because the marking changes it.
std::string CommitText(nlohmann::json fields) {
    MarkServerTimes(fields);
    std::string text = fields.dump();
    // A compact JSON text never holds a raw control character: the mark cannot be forged.
    const std::string& standIn = TimeStandIn();
    // The replacement is one character long, so the search goes on right behind it.
    for (auto at = text.find(standIn); at != std::string::npos; at = text.find(standIn, at + 1))
        text.replace(at, standIn.size(), 1, '\x01');
    return text;
}

std::optional<StoredText> PostgresDocumentStore::ReadText(const docdb::DocumentReference& document) {
    return Translated([&]() -> std::optional<StoredText> {
        std::vector<StoredText> found =
            TextsOfRows(_connection.Run(ReadDocument, {document.CollectionId(), document.Id()}));
        // The primary key allows one row at most, so an empty list is the one other case, and
        // means there is no such document.
        if (found.empty())
            return std::nullopt;
        return std::move(found.front());
    });
}

std::vector<StoredText> PostgresDocumentStore::RunText(const docdb::Query& query) {
    // The direction and the presence of an order field choose among four statements. The limit is
    // $3 when there is a field and $2 when there is none, so each parameter list must match its
    // statement.
    const bool descending = query.OrderDirection() == docdb::Direction::Descending;
    // A count of 0 means unlimited and is sent as NULL; sent as "0" it would return no rows.
    const std::optional<std::string> limit =
        query.LimitCount() == 0 ? std::nullopt : std::optional(std::to_string(query.LimitCount()));
    return Translated([&] {
        if (const auto& field = query.OrderField())
            return TextsOfRows(_connection.Run(descending ? ListByFieldDescending : ListByField,
                                               {query.CollectionId(), *field, limit}));
        return TextsOfRows(
            _connection.Run(descending ? ListByIdDescending : ListById, {query.CollectionId(), limit}));
    });
}

docdb::ReadResult PostgresDocumentStore::Read(const docdb::DocumentReference& document,
                                              docdb::Source source) {
    // Refused before the connection is used, as there is nothing here to answer a cache read from.
    if (source == docdb::Source::Cache)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The server's database keeps no cache: read " +
                                        document.Path() + " from the database itself");
    docdb::ReadResult result;
    // A missing document is no error: the result simply comes back without one.
    if (const auto text = ReadText(document))
        result.document = DocumentOfText(*text);
    return result;
}

docdb::QueryResult PostgresDocumentStore::Run(const docdb::Query& query, docdb::Source source) {
    if (source == docdb::Source::Cache)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The server's database keeps no cache: query " +
                                        query.CollectionId() + " in the database itself");
    docdb::QueryResult result;
    // A single stored text that is not an object throws DataLoss and fails the whole query, rather
    // than being skipped.
    for (const StoredText& text : RunText(query))
        result.documents.push_back(DocumentOfText(text));
    return result;
}

// Takes bodies as plain JSON text, checks and converts them all before anything is sent, then
// hands over to the other Commit without conditions and passes on just its outcome.
docdb::CommitOutcome PostgresDocumentStore::Commit(std::span<const docdb::ReadVersion> reads,
                                                   std::span<const docdb::Write> writes) {
    std::vector<std::string> bodies;
    bodies.reserve(writes.size());
    for (const docdb::Write& write : writes) {
        // A write without a body is a delete. The empty object lets it through the check below.
        nlohmann::json fields =
            write.body ? nlohmann::json::parse(*write.body, nullptr, false) : nlohmann::json::object();
        if (!fields.is_object())
            throw DocumentDatabaseError(ErrorCode::InvalidArgument,
                                        "The document written to " + write.document.Path() +
                                            " is not a JSON object");
        // Deletes add an empty string, so that bodies[i] keeps belonging to writes[i].
        bodies.push_back(write.body ? CommitText(std::move(fields)) : std::string());
    }
    return Commit(reads, writes, bodies, {}).outcome;
}

// Expects `bodies` in CommitText's form and in step with `writes`: bodies[i] is read when
// writes[i] has a body. The checks that need current data are made by the database under its
// locks, in the same statement that writes.
CommitResult PostgresDocumentStore::Commit(std::span<const docdb::ReadVersion> reads,
                                           std::span<const docdb::Write> writes,
                                           std::span<const std::string> bodies,
                                           const CommitConditions& conditions) {
    // One entry per document touched; a document written twice keeps its last write.
    std::map<std::string, nlohmann::json> touched;
    // Finds or starts a document's entry, so that a read and a write of the same document meet in
    // one. The short field names are the columns WriteDocuments unpacks. Adding to a std::map does
    // not move its elements, so the returned reference stays good.
    auto entry = [&touched](const docdb::DocumentReference& document) -> nlohmann::json& {
        nlohmann::json& item = touched[Key(document)];
        if (item.is_null())
            item = {{"c", document.CollectionId()}, {"i", document.Id()}};
        return item;
    };
    for (std::size_t i = 0; i < reads.size(); ++i) {
        nlohmann::json& item = entry(reads[i].document);
        // Reads of one document at versions 3 and 4 end here, before the database is asked. The
        // same version twice is fine. In the statement, 0 matches a document that is absent or
        // hidden from the caller.
        if (item.contains("r") && item["r"] != reads[i].version)
            return {docdb::CommitOutcome::Conflict, std::nullopt, 0};  // two versions cannot both hold
        item["r"] = reads[i].version;
        // The owner list may be shorter than the reads; a read without an owner entry is checked
        // by version alone.
        if (i < conditions.readOwners.size() && conditions.readOwners[i]) {
            item["o"] = conditions.readOwners[i]->ownerField;
            item["u"] = conditions.readOwners[i]->owner;
        }
    }
    for (std::size_t i = 0; i < writes.size(); ++i) {
        nlohmann::json& item = entry(writes[i].document);
        item["w"] = writes[i].body ? "s" : "d";
        item["b"] = writes[i].body ? nlohmann::json(bodies[i]) : nlohmann::json();
        // Once set, the flag stays: if either of two writes to a document is create-only, an
        // existing document refuses the commit, even though the body comes from the last write.
        item["n"] = item.value("n", false) || (i < conditions.createOnly.size() && conditions.createOnly[i]);
    }
    nlohmann::json keys = nlohmann::json::array();
    nlohmann::json items = nlohmann::json::array();
    for (auto& [key, item] : touched) {
        // Copied before the entry is moved away on the next line. The locks need just the two
        // names, not the bodies.
        keys.push_back({{"c", item["c"]}, {"i", item["i"]}});
        items.push_back(std::move(item));
    }
    // Named variables, because Step holds references: a temporary would be gone before Pipeline
    // reads it.
    const Parameters lockParameters = {keys.dump()};
    const Parameters writeParameters = {items.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict)};
    // The locks must come first. Both steps share the pipeline's transaction, so the locks are
    // held until the writes are committed.
    const Step steps[] = {{LockDocuments, lockParameters}, {WriteDocuments, writeParameters}};

    return Translated([&] {
        const std::vector<PostgresResult> results = _connection.Pipeline(steps);
        // The second step's answer is one row even for an empty commit, since it is built from
        // aggregates: column 0 says whether the reads held, 1 names an existing document that had
        // to be new, 2 is the new version.
        const PostgresResult& verdict = results.back();
        CommitResult result;
        // PostgreSQL writes a true boolean as "t" in text form. A conflict is reported ahead of a
        // taken name when both apply.
        if (verdict.Text(0, 0) != "t") {
            result.outcome = docdb::CommitOutcome::Conflict;
        } else if (!verdict.IsNull(0, 1)) {
            const std::string taken(verdict.Text(0, 1));
            // Turns the key back into an index into `writes`. If a document was written twice, the
            // first of the two is named.
            for (std::size_t i = 0; i < writes.size() && !result.refusedWrite; ++i)
                if (Key(writes[i].document) == taken)
                    result.refusedWrite = i;
        } else if (!verdict.IsNull(0, 2)) {
            // Column 2 is null when the commit had nothing but reads; the version then keeps its
            // initial value.
            result.version = verdict.Integer(0, 2);
        }
        return result;
    });
}

}  // namespace server
