#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/Authentication.h"

namespace services {

// Where the game's cloud is, if anywhere: the token endpoint's address (command line
// `--cloud URL`, else the environment's GLIMVALE_CLOUD) and the public key its tokens are
// checked with (GLIMVALE_CLOUD_KEY: a PEM file; GLIMVALE_CLOUD_KEY_ALGORITHM RS256 or
// ES256, RS256 when unset; GLIMVALE_CLOUD_ISSUER the tokens' "iss", the address when
// unset). Without an address the game runs signed out.
struct CloudSettings {
    std::optional<std::string> endpoint;
    std::optional<TokenIssuer> issuer;

    // From the environment; `endpointOverride` (the command line) wins over it. Throws
    // std::invalid_argument for an address that is not https (or http to this machine), or
    // a key that cannot be read.
    static CloudSettings FromEnvironment(std::optional<std::string> endpointOverride = {});
};

}  // namespace services
