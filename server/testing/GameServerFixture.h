/*
 * Gives each test a running server process on its own database schema, with helpers that talk to
 * it as the game would. SetUp creates the schema and then the server, using the options a derived
 * fixture may override. The helpers take their address, tokens and public key from that server, so
 * they work only after SetUp has started it. Without a test database nothing is started and the
 * test is skipped.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/services/HttpClient.h"
#include "platform/services/docdb/DocumentDatabaseError.h"
#include "platform/services/docdb/RemoteDocumentStore.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "server/testing/ServerProcess.h"

namespace server::testing {

inline const Caller Maintainer{"maintainer", "", false, true};

// The database error a call fails with; nullopt when it succeeds.
inline std::optional<docdb::ErrorCode> FailureOf(const std::function<void()>& call) {
    // Only database errors become a code; any other exception passes through and fails the test.
    try {
        call();
    } catch (const docdb::DocumentDatabaseError& error) {
        return error.Code();
    }
    return std::nullopt;
}

inline docdb::Write Set(const docdb::DocumentReference& document, const nlohmann::json& fields) {
    return docdb::Write{document, fields.dump()};
}

// A real server of the test's own, on a schema of its own, and the game's ways of talking
// to it.
class GameServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, leaving schema and server empty, and the test body does
        // not run.
        if (!TestDatabaseUrl())
            GTEST_SKIP() << "No test database: GLIMVALE_TEST_DATABASE_URL is not set";
        schema.emplace(*TestDatabaseUrl());
        server.emplace(*schema, folder / "server", Options());
    }
    virtual ServerProcessOptions Options() {
        ServerProcessOptions options;
        options.developerDevices = {"developer-device"};
        options.remoteConfig = R"({"bombCount": 8, "bombRadius": "2.5", "isTestDeploy": false})";
        options.ioTimeoutSeconds = 1;
        return options;
    }

    services::HttpResponse Send(const std::string& method, const std::string& pathAndQuery,
                      const std::string& body = {}, const std::optional<std::string>& token = {}) {
        services::HttpRequest request{method, server->Address() + pathAndQuery,
                                      {{"Content-Type", "application/json"}}, body};
        if (token)
            request.headers.emplace_back("Authorization", "Bearer " + *token);
        return services::SendHttpRequest(request, {});
    }
    std::string TokenOfDevice(const std::string& deviceId) { return server->TokenOfDevice(deviceId); }
    Caller CallerOf(const std::string& token) {
        return TokenVerifier(server->Signer().PublicKeyPem(), "glimvale-test").Verify(token);
    }
    // The game's remote backend, signed in with `token`.
    docdb::RemoteDocumentStore StoreFor(const std::string& token) {
        docdb::RemoteStoreOptions options;
        options.address = server->Address();
        // The token is copied into the callback, since the returned store outlives this call's
        // argument.
        options.token = [token] { return std::optional(token); };
        return docdb::RemoteDocumentStore(options);
    }
    docdb::RemoteDocumentStore MaintainerStore() { return StoreFor(server->TokenFor(Maintainer)); }

    // Order matters: members are destroyed in reverse, so the server goes before the schema and
    // the folder it was given.
    docdb::testing::TemporaryFolder folder;
    std::optional<TestSchema> schema;
    std::optional<ServerProcess> server;
};

}  // namespace server::testing
