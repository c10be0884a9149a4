#pragma once

#include <memory>
#include <stdexcept>

#include "platform/async/Task.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale::testing {

// The sign-in service for code that only asks about it: its answers are fields the test
// sets, and it counts the sign-ins asked of it. With `database` set it hands that database
// out and answers that it is reachable while `databaseReachable` holds; with `user` set
// that user is signed in.
class StubAuthenticationManager final : public IAuthenticationManager {
public:
    bool AuthenticationInitialized() const override { return authenticationInitialized; }
    bool FirebaseInitialized() const override { return firebaseInitialized; }
    services::IAuthenticationService* auth() const override {
        return firebaseInitialized ? &_auth : nullptr;
    }
    docdb::DocumentDatabase* db() const override { return firebaseInitialized ? database : nullptr; }
    bool IsAuthenticated() const override { return user != nullptr; }
    async::Task<bool> IsFirebaseAccessible() override {
        return async::FromResult(db() != nullptr && databaseReachable);
    }
    async::Task<bool> IsFirebaseAccessibleAndAuthenticated() override {
        if (heldAccessCheck)
            return heldAccessCheck->GetTask();
        return async::FromResult(IsAuthenticated() && db() != nullptr && databaseReachable);
    }
    async::Task<std::shared_ptr<const CloudUser>> LogoutAndLoginAsync(bool force) override {
        ++signIns;
        forcedSignIns += force;
        return async::FromResult(user);
    }
    async::Task<bool> WaitForAuthenticationInitializationAsync() override {
        return async::FromResult(true);
    }
    async::Task<bool> WaitForFirebaseInitializationAsync() override {
        if (heldFirebaseInitialization)
            return heldFirebaseInitialization->GetTask();
        return async::FromResult(firebaseInitialized);
    }

    bool authenticationInitialized = true;
    bool firebaseInitialized = true;
    docdb::DocumentDatabase* database = nullptr;
    bool databaseReachable = true;
    std::shared_ptr<const CloudUser> user;
    // When set, the check of reachability and sign-in answers when the test completes it.
    async::TaskCompletionSource<bool>* heldAccessCheck = nullptr;
    // When set, the cloud services' start answers when the test completes it.
    async::TaskCompletionSource<bool>* heldFirebaseInitialization = nullptr;
    int signIns = 0;
    int forcedSignIns = 0;

private:
    // Reports the stub's user; signing in is not what the code under test does.
    class Service final : public services::IAuthenticationService {
    public:
        explicit Service(const StubAuthenticationManager& owner) : _owner(owner) {}
        std::shared_ptr<const CloudUser> CurrentUser() const override { return _owner.user; }
        async::Task<std::shared_ptr<const CloudUser>> SignInWithCustomTokenAsync(
            std::string) override {
            throw std::logic_error("The stub signs nobody in");
        }
        async::Task<std::shared_ptr<const CloudUser>> SignInWithCredentialAsync(
            services::SocialCredential) override {
            throw std::logic_error("The stub signs nobody in");
        }
        void SignOut() override {}
        engine::Signal<>& StateChanged() override { return _stateChanged; }

    private:
        const StubAuthenticationManager& _owner;
        engine::Signal<> _stateChanged;
    };

    mutable Service _auth{*this};
};

}  // namespace glimvale::testing
