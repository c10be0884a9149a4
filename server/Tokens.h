#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace server {

// Who a request comes from, as its token says.
struct Caller {
    std::string userId;    // "sub"
    std::string deviceId;  // the device identity the token was issued for; empty if none
    bool developer = false;  // may read and write level assets
    bool admin = false;      // a maintainer's tool: no access rule applies
};

// The token's signature, issuer or lifetime does not hold.
class TokenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The custom tokens of the game: JWTs signed with RS256 by the server's private key, with
// "sub", "iss", "iat", "exp" and "deviceId" (and "developer" or "admin" when granted).
class TokenSigner {
public:
    static constexpr std::chrono::seconds Lifetime{3600};

    // Throws std::runtime_error unless `privateKeyPem` is an RSA private key in PEM.
    TokenSigner(std::string privateKeyPem, std::string issuer);

    // `issuedAt` in seconds since 1970; the token expires Lifetime later.
    std::string Issue(const Caller& caller, std::int64_t issuedAt) const;
    const std::string& PublicKeyPem() const noexcept { return _publicKeyPem; }

private:
    std::string _privateKeyPem;
    std::string _publicKeyPem;
    std::string _issuer;
};

class TokenVerifier {
public:
    // Clocks of several servers may disagree by this much.
    static constexpr std::chrono::seconds Leeway{30};

    TokenVerifier(std::string publicKeyPem, std::string issuer);

    // The caller of a token signed by the key's owner for this issuer, within its lifetime
    // (by the system clock), checked as the game checks its custom tokens; TokenError
    // otherwise, with the reason.
    Caller Verify(const std::string& token) const;

private:
    std::string _publicKeyPem;
    std::string _issuer;
};

std::string ReadKeyFile(const std::filesystem::path& file);

// Writes a new RSA key pair for development: `folder`/server-key.pem (owner-only) and
// `folder`/server-key.pub.pem. Throws std::runtime_error.
void WriteDevelopmentKeyPair(const std::filesystem::path& folder);

}  // namespace server
