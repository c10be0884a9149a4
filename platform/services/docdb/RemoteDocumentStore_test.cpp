/*
 * Runs a DocumentDatabase over a RemoteDocumentStore against a loopback server whose commit
 * handler stalls, then destroys the database and times it. Two atomic flags link the threads: the
 * handler raises one when the request has arrived, the test raises the other to let the handler
 * go. The write's task must then have failed as Unavailable.
 */
#include "platform/services/docdb/RemoteDocumentStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/DocumentWire.h"
#include "platform/services/testing/LoopbackServer.h"

namespace docdb {
namespace {

using namespace std::chrono_literals;

// A server that holds on to a commit never holds up the database's end: the call under way is
// given up, and the database is gone within a second.
TEST(RemoteDocumentStoreTest, TheDatabasesEndGivesUpTheCallAServerHoldsOn) {
    std::atomic<bool> asked = false;
    std::atomic<bool> done = false;
    services::testing::LoopbackServer server([&](httplib::Server& routes) {
        routes.Post(wire::CommitPath, [&](const httplib::Request&, httplib::Response& response) {
            asked = true;
            // Bounded at 3000 waits of 10 ms, about 30 s, so the handler still returns when a
            // failed ASSERT leaves the test before `done` is set.
            for (int waited = 0; waited < 3000 && !done; ++waited)
                std::this_thread::sleep_for(10ms);
            response.set_content(R"({"committed": true})", "application/json");
        });
    });
    async::testing::MainThread main;
    RemoteStoreOptions options;
    options.address = server.Address();
    options.token = [] { return std::optional<std::string>("token"); };
    auto database = std::make_unique<DocumentDatabase>(
        std::make_unique<RemoteDocumentStore>(std::move(options)));
    const auto write = database->SetAsync(DocumentReference("progress", "player-1"), {{"Gold", 1}});
    // Ending the database before the request arrives would not test a call under way.
    while (!asked)
        std::this_thread::yield();

    const auto leaving = std::chrono::steady_clock::now();
    database.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - leaving, 1s);
    main.dispatcher.Pump();
    ASSERT_TRUE(write.IsFaulted());
    try {
        write.Result();
    } catch (const DocumentDatabaseError& error) {
        EXPECT_EQ(error.Code(), ErrorCode::Unavailable) << error.what();
    }
    done = true;
}

}  // namespace
}  // namespace docdb
