#pragma once

#include <memory>

#include "platform/async/Task.h"
#include "platform/services/Authentication.h"
#include "platform/services/CloudUser.h"
#include "progress/auth/FirebaseAccessibilityProbe.h"

namespace glimvale {

using CloudUser = services::CloudUser;

// Sign-in to the cloud services, as every cloud operation sees it.
class IAuthenticationManager : public IFirebaseAccessibility {
public:

    // The start-up sign-in has finished, signed in or not. Never goes back to false.
    virtual bool AuthenticationInitialized() const = 0;
    // The cloud services have started. Never goes back to false.
    virtual bool FirebaseInitialized() const = 0;
    // The authentication service; none until the cloud services have started.
    virtual services::IAuthenticationService* auth() const = 0;
    // The cloud document database; none until the cloud services have started.
    virtual docdb::DocumentDatabase* db() const = 0;

    // A service is there and a user is signed in.
    virtual bool IsAuthenticated() const = 0;
    // IsFirebaseAccessible (the reachability probe) comes from IFirebaseAccessibility.
    // False when nobody is signed in; else whether the database answers.
    virtual async::Task<bool> IsFirebaseAccessibleAndAuthenticated() = 0;
    // Signs in again when needed (always with `force`); answers the signed-in user, or none.
    virtual async::Task<std::shared_ptr<const CloudUser>> LogoutAndLoginAsync(bool force) = 0;
    // True once the start-up sign-in has finished.
    virtual async::Task<bool> WaitForAuthenticationInitializationAsync() = 0;
    // True once the cloud services have started; false when they could not start.
    virtual async::Task<bool> WaitForFirebaseInitializationAsync() = 0;
};

}  // namespace glimvale
