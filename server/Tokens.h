#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// OpenSSL's key type, kept out of this header.
struct evp_pkey_st;

namespace server {

// Who a request comes from, as its token says.
struct Caller {
    std::string userId;    // "sub"
    std::string deviceId;  // the device identity the token was issued for; empty if none
    bool developer = false;  // may read and write level assets
    bool admin = false;      // a maintainer's tool: no access rule applies
};

// The token's signature, issuer, audience or lifetime does not hold.
class TokenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The audience of the tokens this server issues and accepts, unless set otherwise: the
// game's document API.
inline constexpr const char* DefaultAudience = "glimvale-documents";

// A key decoded once and shared read-only by every thread that signs or verifies with it.
using SharedKey = std::shared_ptr<evp_pkey_st>;

// The custom tokens of the game: JWTs signed with RS256 by the server's private key, with
// "sub", "iss", "aud", "iat", "exp" and "deviceId" (and "developer" or "admin" when
// granted). Safe to use from any number of threads at once.
class TokenSigner {
public:
    static constexpr std::chrono::seconds Lifetime{3600};

    // Throws std::runtime_error unless `privateKeyPem` is an RSA private key in PEM.
    TokenSigner(const std::string& privateKeyPem, std::string issuer,
                std::string audience = DefaultAudience);

    // `issuedAt` in seconds since 1970; the token expires Lifetime later.
    std::string Issue(const Caller& caller, std::int64_t issuedAt) const;
    const std::string& PublicKeyPem() const noexcept { return _publicKeyPem; }

private:
    SharedKey _key;
    std::string _publicKeyPem;
    std::string _issuer;
    std::string _audience;
};

class TokenVerifier {
public:
    // Clocks of several servers may disagree by this much.
    static constexpr std::chrono::seconds Leeway{30};
    static constexpr std::size_t MaxTokenBytes = 8 * 1024;

    // Throws std::runtime_error unless `publicKeyPem` is an RSA public key in PEM.
    TokenVerifier(const std::string& publicKeyPem, std::string issuer,
                  std::string audience = DefaultAudience);

    // The caller of a token signed by the key's owner for this issuer and audience, within
    // its lifetime (by the system clock); TokenError otherwise, with the reason (never the
    // token itself).
    Caller Verify(std::string_view token) const;

private:
    SharedKey _key;
    std::string _issuer;
    std::string _audience;
};

std::string ReadKeyFile(const std::filesystem::path& file);

// Writes a new RSA key pair for development: `folder`/server-key.pem (owner-only) and
// `folder`/server-key.pub.pem. Throws std::runtime_error.
void WriteDevelopmentKeyPair(const std::filesystem::path& folder);

}  // namespace server
