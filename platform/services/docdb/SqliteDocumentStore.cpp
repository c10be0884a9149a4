/*
 * Keeps documents as rows of JSON text in one SQLite file and answers reads, queries and commits
 * from it through cached prepared statements. Work on the file starts in Open, which connects on
 * first use and, when the file proves damaged, renames it and connects to a fresh one. A new
 * Connection checks the file before changing it, then sets the journal, the size cap, the tables
 * and the indexes. Writes of several documents share one WriteTransaction, which rolls back unless
 * committed. Commit takes its versions from a counter row in the same file and compares them with
 * what was read.
 */
#include "platform/services/docdb/SqliteDocumentStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <system_error>

#include "platform/engine/Debug.h"
#include "platform/engine/JsonInput.h"
#include "platform/services/docdb/DocumentDatabaseError.h"

namespace docdb {

namespace {

// Written to the file's user_version, which SQLite leaves at 0 in a file that never set it, so
// this number must not be 0. Prepare refuses a file with another nonzero number, so raising it
// shuts out existing stores unless Prepare learns to convert them.
constexpr int SchemaVersion = 1;

// The counter starts at 0 and NextVersion adds before it returns, so the first version handed out
// is 1 and 0 is left for "no such document". Put fills the columns of `documents` by position, so
// their order matters there.
constexpr std::string_view CreateSchema = R"sql(
CREATE TABLE documents (
    collection TEXT NOT NULL,
    id TEXT NOT NULL,
    body TEXT NOT NULL,
    version INTEGER NOT NULL,
    update_seconds INTEGER NOT NULL,
    update_nanoseconds INTEGER NOT NULL,
    PRIMARY KEY (collection, id));
CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO counters VALUES ('version', 0);
)sql";

// The file is damaged or is not a document store: it is moved aside, not used.
struct DamagedStore {
    // Ends up in brackets after "is damaged" in the messages of Open.
    std::string reason;
};

// The low byte of an extended result is its primary code. SQLITE_IOERR_READ, for one, is 266, and
// 266 & 0xff is 10, SQLITE_IOERR, so it becomes Unavailable.
ErrorCode CodeOf(int result) {
    switch (result & 0xff) {
        case SQLITE_FULL:
            return ErrorCode::ResourceExhausted;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return ErrorCode::PermissionDenied;
        case SQLITE_CANTOPEN:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_IOERR:
            return ErrorCode::Unavailable;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return ErrorCode::DataLoss;
        default:
            // SQL that does not fit the tables, such as a missing column, gives SQLITE_ERROR and
            // lands here. Prepare relies on that to recognise tables that are not a store's.
            return ErrorCode::Internal;
    }
}

bool IsDamage(int result) {
    return (result & 0xff) == SQLITE_CORRUPT || (result & 0xff) == SQLITE_NOTADB;
}

// Appends to the whole name and keeps the extension: "documents.db" becomes "documents.db-wal", as
// SQLite names its journal.
std::string SuffixedPath(const std::filesystem::path& file, std::string_view suffix) {
    return file.string() + std::string(suffix);
}

// The store holds the player's documents, so it is the owner's alone, as every file of the
// profile: made owner-only before SQLite opens it, and tightened when an older version made
// it readable to others. SQLite gives its journal files the mode of the store's file. A file
// that cannot be opened here is left for SQLite to report.
void KeepOwnerOnly(const std::filesystem::path& file) {
    for (std::string_view suffix : {"", "-wal", "-shm"}) {
        // Only the store's file is created here; a journal file is tightened if it exists and
        // otherwise left to SQLite. O_NOFOLLOW makes the opening fail on a symbolic link, so the
        // mode of its target is not touched.
        const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (suffix.empty() ? O_CREAT : 0);
        // The mode given here counts only for a file that this call creates; the fchmod below is
        // what narrows an existing one.
        const int fd = ::open(SuffixedPath(file, suffix).c_str(), flags, 0600);
        if (fd < 0)
            continue;
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

std::string TimeForFileName(Time time) {
    // 2024-03-05T07:08:09.000000000Z -> 20240305T070809Z
    std::string text = FormatTime(time), name;
    // The first 19 characters run from the year to the seconds, which drops the fraction and the
    // final Z; the Z is put back at the end.
    for (char c : text.substr(0, 19))
        if (c != '-' && c != ':')
            name += c;
    return name + "Z";
}

}  // namespace

// One open file: the handle and its prepared statements.
class SqliteDocumentStore::Connection {
public:
    Connection(const std::filesystem::path& file, const SqliteStoreOptions& options) : _file(file) {
        KeepOwnerOnly(file);
        const int opened = sqlite3_open_v2(file.c_str(), &_db,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (opened != SQLITE_OK) {
            // SQLite mostly returns a handle even when opening fails; it holds the message and
            // still has to be closed. Without memory for one it is null, and closing null does
            // nothing.
            const std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(opened);
            sqlite3_close(_db);
            _db = nullptr;
            throw DocumentDatabaseError(
                CodeOf(opened), "Cannot open the document store " + file.string() + ": " + message);
        }
        // Results can carry extended bits from here on, which is why CodeOf and IsDamage mask
        // them.
        sqlite3_extended_result_codes(_db, 1);
        // Set before Prepare, whose own statements can meet another process's lock.
        sqlite3_busy_timeout(_db, 5000);
        try {
            Prepare(options);
        } catch (...) {
            // The destructor does not run when the constructor throws, so the handle and the
            // statements are released here. Open may rename the file next, and by then nothing
            // holds it open.
            Close();
            throw;
        }
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A statement prepared once and reset after each use.
    class Use {
    public:
        // Borrows the statement, which the connection's cache owns, so a Use must not outlive its
        // Connection. Two live Uses of the same SQL would share one cursor and one set of
        // bindings.
        Use(Connection& connection, sqlite3_stmt* statement)
            : _connection(connection), _statement(statement) {}
        ~Use() {
            // A statement left at a row keeps its read of the database open and refuses new
            // bindings. The result is ignored because reset only repeats an error that Step has
            // already thrown.
            sqlite3_reset(_statement);
            sqlite3_clear_bindings(_statement);
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        Use& Bind(int index, std::string_view text) {
            // SQLITE_TRANSIENT makes SQLite copy the text, so the view may point at a temporary.
            // The size is passed because a view need not end in a zero byte.
            Check(sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()),
                                    SQLITE_TRANSIENT));
            return *this;
        }
        Use& Bind(int index, std::int64_t value) {
            Check(sqlite3_bind_int64(_statement, index, value));
            return *this;
        }
        // True while there is a row.
        bool Step() {
            // An INSERT or DELETE without returned rows does all its work in the first call and
            // gives false. Results other than a row or the end throw.
            const int result = sqlite3_step(_statement);
            if (result == SQLITE_ROW)
                return true;
            if (result != SQLITE_DONE)
                _connection.Fail(result, "Reading or writing");
            return false;
        }
        std::int64_t Integer(int column) const { return sqlite3_column_int64(_statement, column); }
        // The view points into SQLite's memory for the current row and dies with the next Step or
        // with the Use, so callers copy what they keep. SQL NULL gives an empty view.
        std::string_view Text(int column) const {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
            // The length is asked for after the text, since converting a value to text can change
            // its length.
            return text ? std::string_view(text, sqlite3_column_bytes(_statement, column))
                        : std::string_view();
        }

    private:
        void Check(int result) {
            if (result != SQLITE_OK)
                _connection.Fail(result, "Preparing a statement");
        }
        Connection& _connection;
        sqlite3_stmt* _statement;
    };

    // The SQL text is the cache key, so values belong in parameters: splicing them in would add a
    // statement for each value, kept until Close.
    Use Statement(const std::string& sql) {
        auto found = _statements.find(sql);
        if (found == _statements.end()) {
            sqlite3_stmt* statement = nullptr;
            // The persistent flag tells SQLite that the statement will live long, so that it
            // spares its small pool of fast memory.
            const int result = sqlite3_prepare_v3(_db, sql.c_str(), static_cast<int>(sql.size()),
                                                  SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            if (result != SQLITE_OK)
                Fail(result, "Preparing a statement");
            found = _statements.emplace(sql, statement).first;
        }
        // A Use can be neither copied nor moved; it is built directly in the caller, so the reset
        // happens once.
        return Use(*this, found->second);
    }

    // For SQL whose rows do not matter; one text may hold several statements, as CreateSchema
    // does. The message that sqlite3_exec allocates is freed at once, because Fail reads its text
    // from the connection.
    void Execute(std::string_view sql, std::string_view doing) {
        char* error = nullptr;
        const int result = sqlite3_exec(_db, std::string(sql).c_str(), nullptr, nullptr, &error);
        sqlite3_free(error);
        if (result != SQLITE_OK)
            Fail(result, doing);
    }

    // A write transaction, rolled back unless committed.
    class WriteTransaction {
    public:
        explicit WriteTransaction(Connection& connection) : _connection(connection) {
            // IMMEDIATE takes the write lock at the start, so no other process can change a
            // version between Commit's check and its writes. A plain BEGIN would lock only at the
            // first write, which can fail when another process has written since the read.
            _connection.Execute("BEGIN IMMEDIATE", "Starting a transaction");
        }
        ~WriteTransaction() {
            // After some errors, a full disk among them, SQLite may have rolled back by itself.
            // ROLLBACK then fails with nothing left to undo, so its result is ignored.
            if (!_committed)
                sqlite3_exec(_connection._db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        WriteTransaction(const WriteTransaction&) = delete;
        WriteTransaction& operator=(const WriteTransaction&) = delete;
        void Commit() {
            _connection.Execute("COMMIT", "Committing");
            // Reached only when COMMIT succeeded; a COMMIT that fails can leave the transaction
            // open, and the destructor then ends it.
            _committed = true;
        }

    private:
        Connection& _connection;
        bool _committed = false;
    };

    [[noreturn]] void Fail(int result, std::string_view doing) const {
        const std::string message = std::string(doing) + " in the document store " +
                                    _file.string() + " failed: " + sqlite3_errmsg(_db);
        // While Prepare runs, damage becomes a DamagedStore, which makes Open move the file aside.
        // Once the connection is in use, the same result reaches the caller as DataLoss and the
        // file stays where it is.
        if (IsDamage(result) && !_prepared)
            throw DamagedStore{message};
        throw DocumentDatabaseError(CodeOf(result), message);
    }

    void Put(const DocumentReference& document, std::string_view body, std::int64_t version,
             Time time) {
        // The Use is a temporary that lives to the end of this whole expression, so its reset
        // comes after Step. An existing row keeps its key and has its other columns replaced.
        Statement(
            "INSERT INTO documents VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (collection, id) "
            "DO UPDATE SET body = excluded.body, version = excluded.version, "
            "update_seconds = excluded.update_seconds, "
            "update_nanoseconds = excluded.update_nanoseconds")
            .Bind(1, document.CollectionId())
            .Bind(2, document.Id())
            .Bind(3, body)
            .Bind(4, version)
            .Bind(5, time.seconds)
            .Bind(6, std::int64_t{time.nanoseconds})
            .Step();
    }

    // Removing a document that does not exist succeeds. The version goes with the row, so
    // VersionOf gives 0 afterwards.
    void Remove(const DocumentReference& document) {
        Statement("DELETE FROM documents WHERE collection = ?1 AND id = ?2")
            .Bind(1, document.CollectionId())
            .Bind(2, document.Id())
            .Step();
    }

    // A ReadVersion of 0 therefore still holds in Commit while the document is absent, and
    // conflicts once another commit has created it.
    std::int64_t VersionOf(const DocumentReference& document) {
        auto row = Statement("SELECT version FROM documents WHERE collection = ?1 AND id = ?2");
        row.Bind(1, document.CollectionId()).Bind(2, document.Id());
        return row.Step() ? row.Integer(0) : 0;
    }

    // With the counter at 7, this stores 8 and returns 8. Call it inside the transaction that
    // writes the documents, so that number and rows are kept or dropped together. A document
    // removed and made again gets a higher number, so a read of the old one no longer matches.
    std::int64_t NextVersion() {
        auto row = Statement(
            "UPDATE counters SET value = value + 1 WHERE name = 'version' RETURNING value");
        if (!row.Step())
            throw DocumentDatabaseError(
                ErrorCode::DataLoss,
                "The document store " + _file.string() + " lost its version counter");
        const std::int64_t version = row.Integer(0);
        // Runs the statement to its end, so the update is finished before the caller goes on.
        while (row.Step()) {
        }
        return version;
    }

    // The document of the current row of `row`: id, body, version, update time.
    StoredDocument Document(const Use& row, std::string_view collection) const {
        StoredDocument stored;
        stored.id = std::string(row.Text(0));
        try {
            // The check at opening accepts what SQLite takes for JSON; this parser has limits of
            // its own, and a row may have changed since, so a body can still fail here.
            stored.fields = engine::ParseJson(row.Text(1), engine::OutsideJsonLimits);
        } catch (const engine::JsonInputError&) {
            // Null is not an object, so text that cannot be parsed gets the same DataLoss error
            // below as JSON of another kind.
            stored.fields = nullptr;
        }
        if (!stored.fields.is_object())
            throw DocumentDatabaseError(ErrorCode::DataLoss,
                                        "Document " + std::string(collection) + "/" + stored.id +
                                            " in " + _file.string() +
                                            " is damaged: it is not a JSON object");
        stored.version = row.Integer(2);
        stored.updateTime = Time{row.Integer(3), static_cast<std::int32_t>(row.Integer(4))};
        return stored;
    }

private:
    // The checks come before anything is changed, so a file that is not ours is moved aside
    // as it was; the first read of a file that is not a database fails in them.
    void Prepare(const SqliteStoreOptions& options) {
        const std::int64_t schema = Number("PRAGMA user_version");
        if (schema == 0) {
            // A new, empty file and another program's database can both have user_version 0; only
            // a file with no schema entries is taken as new.
            if (Number("SELECT count(*) FROM sqlite_schema") != 0)
                throw DamagedStore{"it is a database of something else"};
        } else if (schema != SchemaVersion) {
            // Not a DamagedStore, so the file stays in place under its name for a game that knows
            // its format.
            throw DocumentDatabaseError(ErrorCode::Unavailable,
                                        "The document store " + _file.string() +
                                            " was made by another version of the game (format " +
                                            std::to_string(schema) + ")");
        } else {
            try {
                CheckContents();
            } catch (const DocumentDatabaseError& error) {
                // Internal means that SQLite refused the query itself, as it does when the table
                // is missing. A lock or a disk error says nothing about the contents, so it goes
                // to the caller and the file is not moved.
                if (error.Code() != ErrorCode::Internal)
                    throw;
                throw DamagedStore{std::string("its tables are not a document store's (") +
                                   error.what() + ")"};
            }
        }

        // Neither this nor the next setting can be changed inside a transaction, so both come
        // before Create begins one.
        Execute("PRAGMA journal_mode = WAL", "Choosing the journal");
        Execute("PRAGMA synchronous = FULL", "Choosing the synchronisation");
        if (options.maxFileBytes > 0) {
            // Rounds down to whole pages: with pages of 4096 bytes, a cap of 1000000 gives 244
            // pages, or 999424 bytes. A cap below one page becomes one page. SQLite does not keep
            // this limit in the file, so each connection sets it, and a file already larger is not
            // shrunk.
            const std::int64_t pages =
                options.maxFileBytes / std::max<std::int64_t>(1, Number("PRAGMA page_size"));
            Execute("PRAGMA max_page_count = " + std::to_string(std::max<std::int64_t>(1, pages)),
                    "Capping the size");
        }
        if (schema == 0)
            Create(options);
        // The expression must stay the same as the one Run orders by, or SQLite cannot use the
        // index. A field added to the options later gets its index at the next opening of an
        // existing file.
        for (const std::string& field : options.orderedFields)
            Execute("CREATE INDEX IF NOT EXISTS documents_by_" + field +
                        " ON documents (collection, json_extract(body, '$." + field + "'), id)",
                    "Indexing");
        _prepared = true;
    }

    // The first column of the first row.
    std::int64_t Number(const std::string& sql) {
        auto row = Statement(sql);
        row.Step();
        return row.Integer(0);
    }

    void Create(const SqliteStoreOptions& options) {
        // Tables, first documents and user_version appear together. After a crash halfway, the
        // file still has version 0 and no tables, so the next opening creates the store afresh.
        WriteTransaction transaction(*this);
        Execute(CreateSchema, "Creating the store");
        const Time now = options.clock();
        // Each initial document gets a version of its own, 1, 2 and so on, whereas the documents
        // of one Commit share one.
        for (const auto& [document, fields] : options.initialDocuments)
            Put(document, fields.dump(), NextVersion(), now);
        Execute("PRAGMA user_version = " + std::to_string(SchemaVersion), "Creating the store");
        transaction.Commit();
    }

    void CheckContents() {
        {
            // Stops at the first problem and gives the single row "ok" when there is none. It
            // reads through the database, so opening takes longer as the file grows.
            auto check = Statement("PRAGMA quick_check(1)");
            check.Step();
            if (check.Text(0) != "ok")
                throw DamagedStore{"the database check found: " + std::string(check.Text(0))};
        }
        // One such row is enough to have the whole file moved aside, so later reads can count on
        // objects from the start.
        auto bad = Statement(
            "SELECT collection, id FROM documents "
            "WHERE NOT json_valid(body) OR json_type(body) <> 'object' LIMIT 1");
        if (bad.Step())
            throw DamagedStore{"document " + std::string(bad.Text(0)) + "/" +
                               std::string(bad.Text(1)) + " is not a JSON object"};
    }

    void Close() {
        // Statements go first: sqlite3_close refuses to close a handle that still has any.
        for (auto& [sql, statement] : _statements)
            sqlite3_finalize(statement);
        _statements.clear();
        if (_db)
            sqlite3_close(_db);
        _db = nullptr;
    }

    std::filesystem::path _file;
    sqlite3* _db = nullptr;
    // Owns the statements, by their SQL text, until Close finalizes them.
    std::map<std::string, sqlite3_stmt*, std::less<>> _statements;
    bool _prepared = false;
};

SqliteDocumentStore::SqliteDocumentStore(std::filesystem::path file, SqliteStoreOptions options)
    : _file(std::move(file)), _options(std::move(options)) {
    // These names become part of the SQL text in Prepare, where a parameter cannot stand, so the
    // check also keeps quotes out of the statements.
    for (const std::string& field : _options.orderedFields)
        Query("x").OrderBy(field);  // an unusable name fails here, not at the first call
}

// Defined here because destroying the unique_ptr needs the whole Connection, which the header only
// declares.
SqliteDocumentStore::~SqliteDocumentStore() = default;

SqliteDocumentStore::Connection& SqliteDocumentStore::Open() {
    if (_connection)
        return *_connection;
    std::error_code error;
    // A bare file name has no folder to make, and `error` then stays clear. A folder that already
    // exists is no error either.
    if (_file.has_parent_path())
        std::filesystem::create_directories(_file.parent_path(), error);
    if (error)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "Cannot make the folder of the document store " +
                                        _file.string() + ": " + error.message());
    try {
        // Assigned only when the constructor succeeds; after a failure the pointer stays null and
        // the next call tries again.
        _connection = std::make_unique<Connection>(_file, _options);
    } catch (const DamagedStore& damage) {
        const std::string aside = _file.string() + ".corrupt-" + TimeForFileName(_options.clock());
        std::string moved = aside;
        // The time in the name counts whole seconds, so a second damaged file within one second
        // gets "-2" after it, the next "-3".
        for (int n = 2; std::filesystem::exists(moved, error); ++n)
            moved = aside + "-" + std::to_string(n);
        // The journal can hold commits that have not reached the main file, so it moves along, and
        // its suffix goes after the new name, where SQLite looks for it.
        for (std::string_view suffix : {"", "-wal", "-shm"}) {
            if (!std::filesystem::exists(SuffixedPath(_file, suffix), error))
                continue;
            std::filesystem::rename(SuffixedPath(_file, suffix), moved + std::string(suffix),
                                    error);
            if (error)
                throw DocumentDatabaseError(ErrorCode::Unavailable,
                                            "The document store " + _file.string() +
                                                " is damaged (" + damage.reason +
                                                ") and cannot be moved aside: " + error.message());
        }
        engine::Debug::LogError("The document store " + _file.string() + " is damaged (" +
                                damage.reason + "); it was moved to " + moved +
                                " and a new store was started");
        // The name is free now, so this creates an empty file and takes Prepare's path for a new
        // store, initial documents included.
        _connection = std::make_unique<Connection>(_file, _options);
    }
    return *_connection;
}

ReadResult SqliteDocumentStore::Read(const DocumentReference& document, Source source) {
    if (source == Source::Cache)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The embedded store keeps no cache: read " + document.Path() +
                                        " from the store itself");
    Connection& connection = Open();
    auto row = connection.Statement(
        "SELECT id, body, version, update_seconds, update_nanoseconds FROM documents "
        "WHERE collection = ?1 AND id = ?2");
    row.Bind(1, document.CollectionId()).Bind(2, document.Id());
    ReadResult result;
    // A missing document is not an error: `document` stays empty.
    if (row.Step())
        result.document = connection.Document(row, document.CollectionId());
    return result;
}

QueryResult SqliteDocumentStore::Run(const Query& query, Source source) {
    if (source == Source::Cache)
        throw DocumentDatabaseError(ErrorCode::Unavailable,
                                    "The embedded store keeps no cache: query " +
                                        query.CollectionId() + " in the store itself");
    Connection& connection = Open();
    // The ordered field is part of the text, so the query matches its index; its name was
    // checked to hold only letters, digits and "_".
    std::string sql =
        "SELECT id, body, version, update_seconds, update_nanoseconds FROM documents "
        "WHERE collection = ?1";
    if (const auto& field = query.OrderField()) {
        const std::string value = "json_extract(body, '$." + *field + "')";
        const char* direction = query.OrderDirection() == Direction::Descending ? " DESC" : "";
        // json_extract gives NULL for a missing field and for a JSON null, so both are left out.
        // The id breaks ties in the same direction as the field, so SQLite can walk the index
        // forwards or backwards without sorting: descending levels give 3/bob, 3/ann, 1/cat.
        sql += " AND " + value + " IS NOT NULL ORDER BY " + value + direction + ", id" + direction;
    } else {
        sql += " ORDER BY id";
    }
    sql += " LIMIT ?2";
    auto row = connection.Statement(sql);
    // SQLite takes a negative LIMIT as none, while 0 would return no rows, so a count of 0, which
    // means no limit here, is sent as -1.
    row.Bind(1, query.CollectionId())
        .Bind(2, query.LimitCount() == 0 ? std::int64_t{-1}
                                         : static_cast<std::int64_t>(query.LimitCount()));
    QueryResult result;
    // One damaged document fails the whole query; it is not skipped.
    while (row.Step())
        result.documents.push_back(connection.Document(row, query.CollectionId()));
    return result;
}

CommitOutcome SqliteDocumentStore::Commit(std::span<const ReadVersion> reads,
                                          std::span<const Write> writes) {
    Connection& connection = Open();
    Connection::WriteTransaction transaction(connection);
    // Compared under the write lock. A document read at version 4 that another commit has since
    // brought to 9 gives Conflict, and leaving here rolls back with nothing written.
    for (const ReadVersion& read : reads)
        if (connection.VersionOf(read.document) != read.version)
            return CommitOutcome::Conflict;
    // A commit of reads alone only checks them and uses up no version.
    if (!writes.empty()) {
        const std::int64_t version = connection.NextVersion();
        const Time now = _options.clock();
        // Writes apply in order, so the last one to the same document wins. All of them share one
        // version and one time, and a write without a body is a deletion.
        for (const Write& write : writes) {
            if (write.body)
                connection.Put(write.document, WithServerTimes(*write.body, now), version, now);
            else
                connection.Remove(write.document);
        }
    }
    transaction.Commit();
    return CommitOutcome::Committed;
}

void SqliteDocumentStore::Keep(const std::string& collectionId,
                               std::span<const StoredDocument> documents) {
    Connection& connection = Open();
    Connection::WriteTransaction transaction(connection);
    // Versions and times are the other store's, not this file's counter, so they can be compared
    // with that store later. Documents of the collection that are not in the span stay as they
    // are.
    for (const StoredDocument& stored : documents)
        connection.Put(DocumentReference(collectionId, stored.id), stored.fields.dump(),
                       stored.version, stored.updateTime);
    transaction.Commit();
}

void SqliteDocumentStore::Forget(const DocumentReference& document) {
    // A single statement is a transaction by itself in SQLite, so none is opened here.
    Open().Remove(document);
}

void SqliteDocumentStore::KeepWrites(std::span<const Write> writes) {
    Connection& connection = Open();
    Connection::WriteTransaction transaction(connection);
    const Time now = _options.clock();
    for (const Write& write : writes) {
        // Version 0 marks a row with no version of the other store; NextVersion does not hand it
        // out.
        if (write.body)
            connection.Put(write.document, *write.body, 0, now);
        else
            connection.Remove(write.document);
    }
    transaction.Commit();
}

}  // namespace docdb
