#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/async/Task.h"
#include "platform/engine/Signal.h"
#include "platform/services/CloudUser.h"

namespace services {

// What a social network's login hands the authentication service.
struct SocialCredential {
    std::string accessToken;
};

// The cloud authentication service: who is signed in, and the ways to sign in and out.
class IAuthenticationService {
public:
    virtual ~IAuthenticationService() = default;

    // Nothing when nobody is signed in.
    virtual std::shared_ptr<const CloudUser> CurrentUser() const = 0;
    // Faults when the token or credential is refused; the previous user stays signed in.
    virtual async::Task<std::shared_ptr<const CloudUser>> SignInWithCustomTokenAsync(
        std::string token) = 0;
    virtual async::Task<std::shared_ptr<const CloudUser>> SignInWithCredentialAsync(
        SocialCredential credential) = 0;
    virtual void SignOut() = 0;
    // Raised after every change of the signed-in user.
    virtual engine::Signal<>& StateChanged() = 0;
};

// A token that does not prove who it names. The message gives the reason, never the token.
class InvalidTokenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one algorithm the issuer signs with; tokens naming any other are refused.
enum class TokenAlgorithm { RS256, ES256 };

// Who issues custom tokens, and how to check them.
struct TokenIssuer {
    std::string publicKeyPem;
    TokenAlgorithm algorithm = TokenAlgorithm::RS256;
    std::string issuer;                 // the "iss" every token must carry
    std::chrono::seconds leeway{60};    // for clocks that disagree a little
};

// The user a custom token names in "sub" (its "name" as display name), when the token is
// signed by the issuer's key with the pinned algorithm, carries the issuer's "iss", was
// issued ("iat") no later than now and has not expired ("exp"). Throws InvalidTokenError.
std::shared_ptr<const CloudUser> VerifyCustomToken(std::string_view token,
                                                   const TokenIssuer& issuer);
// The same checks, answering every claim of the token (for a server that reads claims of
// its own beside "sub").
nlohmann::json VerifiedCustomTokenClaims(std::string_view token, const TokenIssuer& issuer);

// Sign-in with custom tokens checked on this machine against the issuer's public key. The
// signed-in session (the token) is kept in `sessionFile`, owner-only, and restored at the
// next start while the token is still good. There is no social network here: social
// sign-ins are refused.
class TokenAuthenticationService final : public IAuthenticationService {
public:
    // Without an issuer every custom token is refused.
    TokenAuthenticationService(std::optional<TokenIssuer> issuer, std::filesystem::path sessionFile);

    std::shared_ptr<const CloudUser> CurrentUser() const override { return _user; }
    async::Task<std::shared_ptr<const CloudUser>> SignInWithCustomTokenAsync(
        std::string token) override;
    async::Task<std::shared_ptr<const CloudUser>> SignInWithCredentialAsync(
        SocialCredential credential) override;
    void SignOut() override;
    engine::Signal<>& StateChanged() override { return _stateChanged; }

    // The signed-in session's token, for requests that carry it; empty when signed out. May
    // be called from any thread (the document database's worker asks for it).
    std::string SessionToken() const;

private:
    std::shared_ptr<const CloudUser> Verify(std::string_view token) const;
    void RestoreSession();

    std::optional<TokenIssuer> _issuer;
    std::filesystem::path _sessionFile;
    std::shared_ptr<const CloudUser> _user;
    mutable std::mutex _tokenMutex;
    std::string _token;  // under _tokenMutex
    engine::Signal<> _stateChanged;
};

}  // namespace services
