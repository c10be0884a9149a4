/*
 * Checks what a SqliteDocumentStore does with its file on disk, calling the store directly. Each
 * test works in a folder of its own and judges the store by what it, or a later store on the same
 * path, reads back, and by the files left beside it. Damage is done from outside, through plain
 * file writes or a separate SQLite connection. A fixed clock makes the names of files moved aside
 * predictable, and the last test kills a forked process to see which commits survive.
 */
#include "platform/services/docdb/SqliteDocumentStore.h"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/engine/Debug.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"

namespace docdb {
namespace {

namespace fs = std::filesystem;

// Files moved aside are named after this time, so the 20231114T221320Z in the expected paths has
// to change with it.
constexpr Time StoreTime{1'700'000'000, 0};  // 2023-11-14T22:13:20Z

SqliteStoreOptions Options() {
    SqliteStoreOptions options;
    options.clock = [] { return StoreTime; };
    options.initialDocuments = {
        {DocumentReference("Metadata", "access-check"), {{"Accessible", true}}}};
    return options;
}

// Only a DocumentDatabaseError becomes a code; another exception passes through and fails the
// test. Success gives nullopt, so a comparison with a code also proves that the call threw.
std::optional<ErrorCode> FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const DocumentDatabaseError& error) {
        return error.Code();
    }
    return std::nullopt;
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Commits without read versions, so no conflict is checked for. A failed ASSERT_EQ ends this
// helper, not the calling test, while an exception from Commit reaches the caller, which lets
// FailureOf wrap a Put.
void Put(SqliteDocumentStore& store, const DocumentReference& document,
         const nlohmann::json& fields) {
    const Write write{document, fields.dump()};
    ASSERT_EQ(store.Commit({}, std::span(&write, 1)), CommitOutcome::Committed);
}

// Runs SQL on a store file behind the store's back, as a damaged disk or another program would.
void Tamper(const fs::path& file, const std::string& sql) {
    // Opening creates the file when there is none, which the case of another program's database
    // relies on; exec runs every statement in the text, as the dropped and remade table needs.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SqliteDocumentStoreTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    fs::path file = folder / "documents.db";
};

TEST_F(SqliteDocumentStoreTest, ADamagedStoreIsMovedAsideNamedInTheLogAndANewOneStarted) {
    struct Case {
        std::string name;
        std::function<void()> damage;
        std::string reason;
    };
    const Case cases[] = {
        {"not a database",
         [&] { std::ofstream(file) << "Progress of a player, written by hand\n"; },
         "file is not a database"},
        {"a row that is not JSON",
         [&] {
             {
                 // The temporary store lives for this one statement: its tables have to exist, and
                 // the store to be gone, before Tamper changes the file.
                 SqliteDocumentStore(file, Options())
                     .Read(DocumentReference("a", "b"), Source::Default);
             }
             // The body lacks its closing brace. The probe below asks for a different document, so
             // this row has to be noticed without being asked for.
             Tamper(
                 file,
                 "INSERT INTO documents VALUES ('progress', 'p1', '{\"PlayerLevel\": 3', 1, 0, 0)");
         },
         "document progress/p1 is not a JSON object"},
        {"a row that is a JSON array",
         [&] {
             {
                 SqliteDocumentStore(file, Options())
                     .Read(DocumentReference("a", "b"), Source::Default);
             }
             // Without a WHERE this changes the initial document, the one row present, hence its
             // name in the reason. The body is valid JSON but no object.
             Tamper(file, "UPDATE documents SET body = '[1, 2]'");
         },
         "document Metadata/access-check is not a JSON object"},
        {"a table of another shape",
         [&] {
             {
                 SqliteDocumentStore(file, Options())
                     .Read(DocumentReference("a", "b"), Source::Default);
             }
             Tamper(file,
                    "DROP TABLE documents; CREATE TABLE documents (collection TEXT, body TEXT)");
         },
         "its tables are not a document store's"},
        {"another program's database", [&] { Tamper(file, "CREATE TABLE scores (name TEXT)"); },
         "it is a database of something else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock stands still, so a file left from the previous case would hold the plain name
        // and push this one to a numbered name.
        fs::remove_all(folder.Path());
        fs::create_directories(folder.Path());
        c.damage();
        const std::string damaged = Contents(file);

        // Capturing starts before the store exists, so the error is caught whether the constructor
        // or the first read logs it.
        engine::LogCapture log;
        SqliteDocumentStore store(file, Options());
        const ReadResult probe =
            store.Read(DocumentReference("Metadata", "access-check"), Source::Default);

        const fs::path aside = folder / "documents.db.corrupt-20231114T221320Z";
        EXPECT_TRUE(probe.document.has_value()) << "the new store has its first documents";
        EXPECT_TRUE(Contents(aside) == damaged) << "the damaged file is kept whole";
        ASSERT_EQ(log.Messages(engine::LogType::Error).size(), 1u);
        const std::string message = log.Messages(engine::LogType::Error)[0];
        EXPECT_NE(message.find(file.string()), std::string::npos) << message;
        EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST_F(SqliteDocumentStoreTest, ASecondDamageTheSameSecondKeepsBothDamagedFiles) {
    for (int damage = 0; damage < 2; ++damage) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the store looks. The second round overwrites the new store of the first and, at
        // the same clock time, finds the plain name taken.
        std::ofstream(file) << "damage " << damage;
        engine::LogCapture log;
        SqliteDocumentStore(file, Options()).Read(DocumentReference("a", "b"), Source::Default);
    }
    EXPECT_EQ(Contents(folder / "documents.db.corrupt-20231114T221320Z"), "damage 0");
    EXPECT_EQ(Contents(folder / "documents.db.corrupt-20231114T221320Z-2"), "damage 1");
}

TEST_F(SqliteDocumentStoreTest, AFullDiskFailsTheWholeCommitAndKeepsWhatWasCommitted) {
    SqliteStoreOptions options = Options();
    // The limit of 65,536 bytes holds the small document but not the two bodies of 40,960
    // characters each, 81,920 in all.
    options.maxFileBytes = 64 * 1024;
    SqliteDocumentStore store(file, options);
    const DocumentReference progress("progress", "p1");
    Put(store, progress, {{"PlayerLevel", 4}});

    const std::string large(40 * 1024, 'x');
    const Write writes[] = {
        {progress, nlohmann::json{{"PlayerLevel", 5}}.dump()},
        {DocumentReference("assets", "a1"), nlohmann::json{{"data", large}}.dump()},
        {DocumentReference("assets", "a2"), nlohmann::json{{"data", large}}.dump()}};
    EXPECT_EQ(FailureOf([&] { store.Commit({}, writes); }), ErrorCode::ResourceExhausted);

    SqliteDocumentStore reopened(file, options);
    EXPECT_EQ(reopened.Read(progress, Source::Default).document->fields["PlayerLevel"], 4);
    EXPECT_FALSE(reopened.Read(DocumentReference("assets", "a1"), Source::Default).document);
    EXPECT_FALSE(reopened.Read(DocumentReference("assets", "a2"), Source::Default).document);
    Put(reopened, progress, {{"PlayerLevel", 6}});  // small writes still fit
}

TEST_F(SqliteDocumentStoreTest, AFolderThatCannotBeMadeFailsCallsUntilItCanBe) {
    std::ofstream(folder / "profile") << "a file where the profile folder should be";
    const fs::path blocked = folder / "profile" / "documents.db";
    // Making the store must not throw, even with a plain file where its folder belongs; the
    // failure appears in the calls.
    SqliteDocumentStore store(blocked, Options());
    const DocumentReference progress("progress", "p1");

    try {
        store.Read(progress, Source::Default);
        ADD_FAILURE() << "read from a folder that cannot exist";
    } catch (const DocumentDatabaseError& error) {
        EXPECT_EQ(error.Code(), ErrorCode::Unavailable);
        EXPECT_NE(std::string(error.what()).find(blocked.string()), std::string::npos);
    }
    EXPECT_EQ(FailureOf([&] {
                  Put(store, progress, {{"PlayerLevel", 1}});
              }),
              ErrorCode::Unavailable);

    // The same store object is used again: the earlier failures must not stick once the obstacle
    // is gone.
    fs::remove(folder / "profile");
    Put(store, progress, {{"PlayerLevel", 1}});
    EXPECT_TRUE(store.Read(progress, Source::Default).document);
}

TEST_F(SqliteDocumentStoreTest, FirstDocumentsAreWrittenOnlyWhenTheFileIsMade) {
    const DocumentReference probe("Metadata", "access-check");
    {
        SqliteDocumentStore store(file, Options());
        const ReadResult read = store.Read(probe, Source::Default);
        ASSERT_TRUE(read.document);
        EXPECT_EQ(read.document->fields, (nlohmann::json{{"Accessible", true}}));
        // A write without a body deletes the document. Were the initial documents written at every
        // opening, the reopened store would bring it back.
        const Write remove{probe, std::nullopt};
        store.Commit({}, std::span(&remove, 1));
    }
    SqliteDocumentStore reopened(file, Options());
    EXPECT_FALSE(reopened.Read(probe, Source::Default).document);
}

// The store holds the player's documents: its file and the journal beside it are the owner's
// alone, whatever the process's umask, also when an older version left the file open to all.
TEST_F(SqliteDocumentStoreTest, TheStoreAndItsJournalAreTheOwnersAlone) {
    const auto groupOrOthers = [](const fs::path& path) {
        return fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all);
    };
    // With a umask of 0 the system takes no permission bits away, so the store alone has to keep
    // others out. The umask belongs to the whole process and is therefore put back at the end.
    const mode_t umask = ::umask(0);
    {
        SqliteDocumentStore store(file, Options());
        Put(store, DocumentReference("progress", "player-1"), {{"Gold", 1}});
        // SQLite normally deletes the -wal and -shm files when the last connection closes, so they
        // are checked while the store is open.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            ASSERT_TRUE(fs::exists(file.string() + suffix)) << suffix;
            EXPECT_EQ(groupOrOthers(file.string() + suffix), fs::perms::none) << suffix;
        }
    }
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    SqliteDocumentStore reopened(file, Options());
    EXPECT_TRUE(reopened.Read(DocumentReference("progress", "player-1"), Source::Default).document);
    EXPECT_EQ(groupOrOthers(file), fs::perms::none);
    ::umask(umask);
}

TEST_F(SqliteDocumentStoreTest, ACacheOnlyReadIsRefused) {
    SqliteDocumentStore store(file, Options());
    EXPECT_EQ(FailureOf([&] { store.Read(DocumentReference("progress", "p1"), Source::Cache); }),
              ErrorCode::Unavailable);
}

// The crash test's child: commits transactions for ever, each adding the next item and moving
// the counter to it, and reports each commit on `report` once it has answered.
[[noreturn]] void CommitUntilKilled(const fs::path& file, int report) {
    // Leaves only through _exit, so the forked child never returns into the test runner or runs
    // its exit handlers. Codes 2, 3 and 4 tell an exception, a refused commit and a failed report
    // apart.
    try {
        SqliteDocumentStore store(file);
        const DocumentReference counter("crash", "counter");
        for (;;) {
            const ReadResult read = store.Read(counter, Source::Default);
            const int item = read.document ? read.document->fields["last"].get<int>() + 1 : 0;
            char id[24];  // room for any int, which the optimiser checks
            // Zero padding keeps ids in the order of their numbers up to 99999 (item-00009 before
            // item-00010), which the parent needs to check the query's results by position.
            std::snprintf(id, sizeof id, "item-%05d", item);
            // Length and letter of the payload follow from the number, so the parent can recompute
            // them: item 27 holds 3027 times 'b'.
            const Write writes[] = {
                {DocumentReference("items", id),
                 nlohmann::json{{"n", item},
                                {"payload", std::string(3000 + item % 5000, 'a' + item % 26)}}
                     .dump()},
                {counter, nlohmann::json{{"last", item}}.dump()}};
            const ReadVersion seen{counter, read.document ? read.document->version : 0};
            if (store.Commit(std::span(&seen, 1), writes) != CommitOutcome::Committed)
                _exit(3);
            // Sent only after Commit has answered, so a number in the pipe stands for a finished
            // commit. A write this small to a pipe is atomic, so a kill cannot leave half a
            // number.
            if (write(report, &item, sizeof item) != sizeof item)
                _exit(4);
        }
    } catch (...) {
        _exit(2);
    }
}

TEST_F(SqliteDocumentStoreTest, AProcessKilledMidCommitLeavesEveryCommitWholeAndNothingElse) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> killAfter(1, 25);
    // The file is kept between rounds, so each child continues from the counter that the previous,
    // killed one left.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            CommitUntilKilled(file, channel[1]);
        }
        // If the parent kept this write end open, the draining loop below would wait for ever
        // instead of meeting the end of the pipe.
        close(channel[1]);

        const int commits = killAfter(random);
        int lastReported = -1;
        for (int reported = 0; reported < commits; ++reported) {
            pollfd ready{channel[0], POLLIN, 0};
            // The poll also returns when the child has died, since its end of the pipe closes; the
            // read then gives 0 bytes and fails.
            ASSERT_EQ(poll(&ready, 1, 30'000), 1) << "the child stopped committing";
            ASSERT_EQ(read(channel[0], &lastReported, sizeof lastReported),
                      static_cast<ssize_t>(sizeof lastReported))
                << "the child ended";
        }
        kill(child, SIGKILL);  // most likely inside its next commit
        int status = 0;
        // The process has to be gone, and its file locks with it, before the store is opened on
        // the same file.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
        // Commits the child reported after the ones waited for are in the pipe still.
        for (int reported; read(channel[0], &reported, sizeof reported) == sizeof reported;)
            lastReported = reported;
        close(channel[0]);

        SqliteDocumentStore store(file);
        const ReadResult counter =
            store.Read(DocumentReference("crash", "counter"), Source::Default);
        ASSERT_TRUE(counter.document);
        const int last = counter.document->fields["last"];
        // With 12 as the last report the counter may be 12, or 13 when the kill fell between the
        // commit and its report.
        EXPECT_GE(last, lastReported) << "a reported commit was lost";
        EXPECT_LE(last, lastReported + 1) << "only the commit under way may have landed";

        const QueryResult items = store.Run(Query("items"), Source::Default);
        // Items count from 0, so a counter of 13 means 14 documents; another number would show a
        // commit applied in part.
        ASSERT_EQ(items.documents.size(), static_cast<std::size_t>(last + 1));
        for (int n = 0; n <= last; ++n) {
            const nlohmann::json& fields = items.documents[n].fields;
            ASSERT_EQ(fields["n"], n);
            ASSERT_EQ(fields["payload"], std::string(3000 + n % 5000, 'a' + n % 26));
        }
    }
}

}  // namespace
}  // namespace docdb
