/*
 * Builds the cloud settings from an optional override and environment variables, checking each
 * before it is used. It returns early without an address, and again without a key file, so the
 * issuer is set only when both are given.
 */
#include "platform/services/CloudSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/services/Url.h"

namespace services {

namespace {

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the defaults below apply to it too.
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

}  // namespace

CloudSettings CloudSettings::FromEnvironment(std::optional<std::string> endpointOverride) {
    CloudSettings settings;
    settings.endpoint = endpointOverride ? endpointOverride : Environment("GLIMVALE_CLOUD");
    if (!settings.endpoint)
        return settings;
    const auto url = Url::Parse(*settings.endpoint);
    if (!url || !url->IsAllowed())
        throw std::invalid_argument(
            "The cloud address must be https (or http to this machine): " + *settings.endpoint);
    // Every trailing slash goes, so "host//" becomes "host". This comes before the issuer falls
    // back to the address, which therefore has no trailing slash either.
    while (settings.endpoint->ends_with('/'))
        settings.endpoint->pop_back();

    const auto keyFile = Environment("GLIMVALE_CLOUD_KEY");
    if (!keyFile)
        return settings;
    std::ifstream in(*keyFile);
    std::stringstream pem;
    pem << in.rdbuf();
    if (!in || pem.str().empty())
        throw std::invalid_argument("Cannot read the cloud's public key file " + *keyFile);
    TokenIssuer issuer;
    issuer.publicKeyPem = pem.str();
    const auto algorithm = Environment("GLIMVALE_CLOUD_KEY_ALGORITHM").value_or("RS256");
    if (algorithm != "RS256" && algorithm != "ES256")
        throw std::invalid_argument("The cloud's key algorithm must be RS256 or ES256");
    // Other names were refused above, so whatever is not ES256 here is RS256.
    issuer.algorithm = algorithm == "ES256" ? TokenAlgorithm::ES256 : TokenAlgorithm::RS256;
    issuer.issuer = Environment("GLIMVALE_CLOUD_ISSUER").value_or(*settings.endpoint);
    settings.issuer = std::move(issuer);
    return settings;
}

}  // namespace services
