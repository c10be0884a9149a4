#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/Postgres.h"

namespace server {

// The devices that may ask for tokens. The game makes a random identifier and a random
// secret for its device on first start and registers both; from then on a token is issued
// only to a caller that shows the secret with the identifier. The database keeps a SHA-256
// hash of the secret, never the secret: being drawn at random and long, a secret needs no
// slow hash to stand up to guessing from a stolen table.
class DeviceRegistry {
public:
    static constexpr std::size_t MaxIdBytes = 128;
    static constexpr std::size_t MinSecretBytes = 32;
    static constexpr std::size_t MaxSecretBytes = 128;

    // 1 to 128 letters, digits or "-_.:".
    static bool IsDeviceId(std::string_view id);
    // 32 to 128 letters, digits, "-" or "_".
    static bool IsSecret(std::string_view secret);

    enum class Registration { Made, AlreadyMade, TakenByAnother };

    // A new device gets a player of its own; registering again with the same secret changes
    // nothing, with another one is refused.
    static Registration Register(PostgresConnection& connection, const std::string& deviceId,
                                 std::string_view secret);
    // The device's player when `secret` is the device's; nullopt alike for an unknown device,
    // one registered without a secret, and a wrong secret.
    static std::optional<std::string> PlayerOf(PostgresConnection& connection,
                                               const std::string& deviceId, std::string_view secret);
};

}  // namespace server
