#pragma once

#include <memory>

#include "platform/async/Task.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale::testing {

// The sign-in service for code that only asks about it: its answers are fields the test
// sets, and it counts the sign-ins asked of it.
class StubAuthenticationManager final : public IAuthenticationManager {
public:
    bool AuthenticationInitialized() const override { return authenticationInitialized; }
    bool FirebaseInitialized() const override { return firebaseInitialized; }
    services::IAuthenticationService* auth() const override { return nullptr; }
    docdb::DocumentDatabase* db() const override { return nullptr; }
    bool IsAuthenticated() const override { return false; }
    async::Task<bool> IsFirebaseAccessible() override { return async::FromResult(false); }
    async::Task<bool> IsFirebaseAccessibleAndAuthenticated() override {
        return async::FromResult(false);
    }
    async::Task<std::shared_ptr<const CloudUser>> LogoutAndLoginAsync(bool force) override {
        ++signIns;
        forcedSignIns += force;
        return async::FromResult(std::shared_ptr<const CloudUser>());
    }
    async::Task<bool> WaitForAuthenticationInitializationAsync() override {
        return async::FromResult(true);
    }
    async::Task<bool> WaitForFirebaseInitializationAsync() override {
        return async::FromResult(firebaseInitialized);
    }

    bool authenticationInitialized = true;
    bool firebaseInitialized = true;
    int signIns = 0;
    int forcedSignIns = 0;
};

}  // namespace glimvale::testing
