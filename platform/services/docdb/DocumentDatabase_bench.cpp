// The embedded store through the database as the game calls it: each operation is one task,
// run on the database's worker and awaited on the main thread. The store holds 100,000
// leaderboard documents. The file lives in the system's temporary folder (set TMPDIR to
// measure another disk); every commit reaches the disk (synchronous=FULL).
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/SqliteDocumentStore.h"

namespace docdb {
namespace {

constexpr int LeaderboardSize = 100'000;

// Multiplying by 7919, which shares no factor with 2000, scatters the levels instead of storing
// them in order: player 1 gets 1919, player 2 gets 1838. The 100,000 players fill levels 0 to 1999
// evenly, 50 to a level, and the largest product still fits a 32-bit int.
nlohmann::json LeaderboardEntry(int player) {
    return {{"UserID", "player-" + std::to_string(player)},
            {"Username", "Player " + std::to_string(player)},
            {"PlayerLevel", (player * 7919) % 2000},
            {"LastLeaderboardPosition", 0},
            {"Version", "1.0.0"},
            {"ModificationTimestamp", ServerTimestamp()}};
}

// A progress record of the size the game writes.
nlohmann::json ProgressRecord(int gold) {
    nlohmann::json record = {
        {"PlayerLevel", 57},  {"Gold", gold},       {"Stardust", 310},
        {"Lives", 5},         {"ThemeIndex", 2},    {"Username", "Ada"},
        {"DeviceID", "5f0c"}, {"Version", "1.0.0"}, {"ModificationTimestamp", ServerTimestamp()}};
    for (const char* booster : {"Bomb", "Rocket", "Spinner", "Hammer", "Brush", "WreckingBall"})
        record[std::string(booster) + "Count"] = 3;
    record["CompletedInteractions"] = nlohmann::json::array();
    for (int interaction = 0; interaction < 40; ++interaction)
        record["CompletedInteractions"].push_back("interaction-" + std::to_string(interaction));
    return record;
}

// One store for every benchmark of the run, filled once.
struct World {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("glimvale-docdb-bench-" + std::to_string(::getpid()));
    // Declared before the database, so it is also destroyed after it: the database needs the main
    // thread's dispatcher in place.
    async::testing::MainThread main;
    std::unique_ptr<DocumentDatabase> database;

    World() {
        // A process identifier can come round again, so a folder left by an earlier run is cleared
        // before the store opens its file there.
        std::filesystem::remove_all(folder);
        SqliteStoreOptions options;
        // The field BM_TopTenQuery orders by.
        options.orderedFields = {"PlayerLevel"};
        auto store = std::make_unique<SqliteDocumentStore>(folder / "documents.db", options);
        std::vector<Write> writes;
        writes.reserve(LeaderboardSize);
        for (int player = 0; player < LeaderboardSize; ++player)
            writes.push_back(
                SetWrite(DocumentReference("leaderboard", "player-" + std::to_string(player)),
                         LeaderboardEntry(player)));
        // Fills the store directly, while no database and no worker exist yet, so the rule of one
        // call at a time holds. One commit for all the entries waits for the disk once, not
        // 100,000 times.
        store->Commit({}, writes);
        database = std::make_unique<DocumentDatabase>(std::move(store));
    }
    ~World() {
        // The database goes first, and its worker and store with it, so that nothing still uses
        // the file when the folder is removed.
        database.reset();
        std::filesystem::remove_all(folder);
    }

    template <class T>
    T Await(const async::Task<T>& task) {
        // The task resumes on this thread, so it can only end while the main thread is pumped.
        // Asking for the result of a task that did not end is avoided by throwing.
        if (!main.PumpUntilCompleted(task))
            throw std::runtime_error("a database task did not end");
        return task.Result();
    }
};

// Built by the first benchmark that asks, before its timed loop starts, so the filling is not
// measured. The library may call a benchmark function several times to settle its iteration count;
// the static keeps them all on one store.
World& TheWorld() {
    static World world;
    return world;
}

// Replaces one document again and again, with a new gold value each time. Building the record
// happens inside the loop and is part of the measured time.
void BM_Set(benchmark::State& state) {
    World& world = TheWorld();
    const DocumentReference progress("progress", "player-1");
    int gold = 0;
    for (auto _ : state)
        world.Await(world.database->SetAsync(progress, ProgressRecord(++gold)));
}
BENCHMARK(BM_Set)->Unit(benchmark::kMicrosecond);

void BM_Get(benchmark::State& state) {
    World& world = TheWorld();
    const DocumentReference entry("leaderboard", "player-4242");
    for (auto _ : state) {
        DocumentSnapshot snapshot = world.Await(world.database->GetAsync(entry));
        benchmark::DoNotOptimize(snapshot);
    }
}
BENCHMARK(BM_Get)->Unit(benchmark::kMicrosecond);

// The shape of a progress upload: read the progress document, write it with the player's
// leaderboard entry.
void BM_TwoDocumentTransaction(benchmark::State& state) {
    World& world = TheWorld();
    const DocumentReference progress("progress", "player-2");
    const DocumentReference entry("leaderboard", "player-2");
    // The body reads "Gold" from this document, so it must exist before the first transaction
    // runs.
    world.Await(world.database->SetAsync(progress, ProgressRecord(0)));
    for (auto _ : state) {
        world.Await(world.database->RunTransactionAsync<void>(
            [&](Transaction& transaction) -> async::Task<void> {
                const DocumentSnapshot read = co_await transaction.GetAsync(progress);
                // The new value comes from the read and not from a counter outside, so a repeated
                // body would still be right: the loop's first pass reads 0 and writes 1, the
                // second reads 1 and writes 2.
                const int gold = read.Data()["Gold"].get<int>() + 1;
                transaction.Set(progress, ProgressRecord(gold));
                transaction.Set(entry, LeaderboardEntry(2));
            }));
    }
}
BENCHMARK(BM_TwoDocumentTransaction)->Unit(benchmark::kMicrosecond);

void BM_TopTenQuery(benchmark::State& state) {
    World& world = TheWorld();
    const Query topTen =
        Query("leaderboard").OrderBy("PlayerLevel", Direction::Descending).Limit(10);
    for (auto _ : state) {
        QuerySnapshot top = world.Await(world.database->GetAsync(topTen));
        // Level 1999 alone holds 50 players, so a full answer is always possible; a shorter one
        // would make the timing meaningless.
        if (top.size() != 10)
            state.SkipWithError("the query did not answer ten documents");
        benchmark::DoNotOptimize(top);
    }
}
BENCHMARK(BM_TopTenQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace docdb
