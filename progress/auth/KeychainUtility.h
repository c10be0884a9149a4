#pragma once

#include <string>
#include <string_view>

#include "platform/services/SecureStore.h"

namespace glimvale {

// The device identity kept in the secure store, which outlives reinstalling the game, so
// the account of its custom tokens does too.
class KeychainUtility {
public:
    static constexpr std::string_view UserIDKey = "UserUUID";
    // The secret that proves the identity to the cloud's token endpoint.
    static constexpr std::string_view DeviceSecretKey = "DeviceSecret";

    // The stored identity; a new random one (36-character hyphenated GUID text), stored
    // first, when there is none.
    static std::string GetUserID(services::ISecureStore& store);
    // The stored secret; a new random one, stored first, when there is none.
    static std::string GetDeviceSecret(services::ISecureStore& store);
    static std::string NewGuid();
};

}  // namespace glimvale
