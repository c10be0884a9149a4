#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/docdb/DocumentDatabase.h"

namespace docdb::testing {

// A document database on a main thread of the test's own, with a server clock the test
// sets: its dispatcher is pumped by hand until a task ends (the store's worker thread posts
// the answers).
class DatabaseHarness {
public:
    async::testing::MainThread main;
    std::atomic<std::int64_t> serverSeconds{1'700'000'000};

    std::function<Time()> ServerClock() {
        return [this] { return Time{serverSeconds.load(), 0}; };
    }

    // The database over `store`; made after the main thread, gone before it.
    DocumentDatabase& Open(std::unique_ptr<IDocumentStore> store) {
        _database.reset();
        _database = std::make_unique<DocumentDatabase>(std::move(store));
        return *_database;
    }
    DocumentDatabase& Database() { return *_database; }
    void Close() { _database.reset(); }

    // The task's value once it ended; its fault is thrown.
    template <class T>
    T Await(const async::Task<T>& task) {
        EXPECT_TRUE(main.PumpUntilCompleted(task)) << "the task did not end";
        return task.Result();
    }

    // The code of the DocumentDatabaseError the task ended with; nullopt when it succeeded.
    template <class T>
    std::optional<ErrorCode> FailureOf(const async::Task<T>& task) {
        try {
            Await(task);
        } catch (const DocumentDatabaseError& error) {
            return error.Code();
        }
        return std::nullopt;
    }

private:
    std::unique_ptr<DocumentDatabase> _database;
};

}  // namespace docdb::testing
