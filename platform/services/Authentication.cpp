/*
 * Checks signed custom tokens against one issuer's public key and keeps the signed-in session both
 * in memory and in a file. Sign-in and the restore at construction both go through Verify, so a
 * kept token gets the same checks as a new one. A sign-in writes the file before it touches the
 * user and token, and raises the state signal last. The mutex guards only the token text.
 */
#include "platform/services/Authentication.h"

#include <jwt/jwt.hpp>

#include <fstream>
#include <sstream>

#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"

namespace services {

namespace {

// A token of exactly 16384 bytes is still decoded; one byte more is refused before any parsing.
constexpr std::size_t MaxTokenBytes = 16 * 1024;

// A missing claim and one that is not a JSON integer are refused alike, so "exp": "1700" and
// "exp": 1.5 both throw with the caller's message.
std::int64_t Claim(const jwt::jwt_payload& payload, const char* name, const char* missing) {
    const auto& claims = payload.create_json_obj();
    const auto value = claims.find(name);
    if (value == claims.end() || !value->is_number_integer())
        throw InvalidTokenError(missing);
    return value->get<std::int64_t>();
}

}  // namespace

nlohmann::json VerifiedCustomTokenClaims(std::string_view token, const TokenIssuer& issuer) {
    if (token.empty() || token.size() > MaxTokenBytes)
        throw InvalidTokenError("The token is empty or too long");
    // The algorithm comes from the issuer's settings, so a token whose header names HS256 or none
    // cannot choose how it is checked.
    const char* algorithm = issuer.algorithm == TokenAlgorithm::RS256 ? "RS256" : "ES256";
    std::error_code error;
    jwt::jwt_object decoded;
    // Decoding can fail by throwing or by setting the error code; both become InvalidTokenError,
    // the one type RestoreSession catches.
    try {
        decoded = jwt::decode(jwt::string_view(token.data(), token.size()),
                              jwt::params::algorithms({algorithm}),
                              error,
                              jwt::params::secret(issuer.publicKeyPem),
                              jwt::params::issuer(issuer.issuer),
                              jwt::params::leeway(static_cast<std::uint32_t>(issuer.leeway.count())),
                              jwt::params::verify(true));
    } catch (const std::exception&) {
        throw InvalidTokenError("The token is malformed");
    }
    if (error)
        throw InvalidTokenError("The token was refused: " + error.message());

    const auto& payload = decoded.payload();
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The result is dropped: the call is here to throw when the claim is absent or not an integer.
    Claim(payload, "exp", "The token has no expiry");  // its value was checked above
    // With now at 1000 and a leeway of 60, an issue time of 1060 passes and 1061 is refused.
    if (Claim(payload, "iat", "The token has no issue time") > now + issuer.leeway.count())
        throw InvalidTokenError("The token was issued in the future");
    const auto& claims = payload.create_json_obj();
    const auto subject = claims.find("sub");
    // VerifyCustomToken reads "sub" as a string without looking again, so this check must stay
    // ahead of the return.
    if (subject == claims.end() || !subject->is_string() || subject->get<std::string>().empty())
        throw InvalidTokenError("The token names no user");
    return claims;
}

std::shared_ptr<const CloudUser> VerifyCustomToken(std::string_view token,
                                                   const TokenIssuer& issuer) {
    const nlohmann::json claims = VerifiedCustomTokenClaims(token, issuer);
    const auto subject = claims.find("sub");
    std::string displayName;
    // The name is optional: when it is absent or not a string, the display name stays empty and
    // the token is still accepted.
    if (const auto name = claims.find("name"); name != claims.end() && name->is_string())
        displayName = name->get<std::string>();
    return std::make_shared<const CloudUser>(subject->get<std::string>(), std::move(displayName));
}

TokenAuthenticationService::TokenAuthenticationService(std::optional<TokenIssuer> issuer,
                                                       std::filesystem::path sessionFile)
    : _issuer(std::move(issuer)), _sessionFile(std::move(sessionFile)) {
    // A restored user raises no state signal, so the owner reads CurrentUser after construction.
    RestoreSession();
}

std::shared_ptr<const CloudUser> TokenAuthenticationService::Verify(std::string_view token) const {
    // This throws the same type as a bad token, so starting without an issuer also ends a kept
    // session and removes its file.
    if (!_issuer)
        throw InvalidTokenError("No token issuer key is set up, so no token can be checked");
    return VerifyCustomToken(token, *_issuer);
}

void TokenAuthenticationService::RestoreSession() {
    std::error_code error;
    if (!std::filesystem::exists(_sessionFile, error))
        return;
    std::ifstream in(_sessionFile, std::ios::binary);
    std::stringstream token;
    token << in.rdbuf();
    try {
        // Verify throws before the assignment, so a refused token leaves nobody signed in. An
        // empty file yields an empty token and is refused the same way.
        _user = Verify(token.str());
        std::lock_guard lock(_tokenMutex);
        _token = token.str();
    } catch (const InvalidTokenError& refused) {
        engine::Debug::Log(std::string("The kept sign-in has ended: ") + refused.what());
        std::filesystem::remove(_sessionFile, error);
    }
}

async::Task<std::shared_ptr<const CloudUser>> TokenAuthenticationService::SignInWithCustomTokenAsync(
    std::string token) {
    // The steps that can fail work on a local user. If the check, the folder or the write throws,
    // the fields are unchanged and the caller gets a faulted task.
    std::shared_ptr<const CloudUser> user;
    try {
        user = Verify(token);
        std::filesystem::create_directories(_sessionFile.parent_path());
        engine::WriteFileAtomically(_sessionFile, token);
    } catch (...) {
        return async::Task<std::shared_ptr<const CloudUser>>::FromException(std::current_exception());
    }
    _user = std::move(user);
    {
        std::lock_guard lock(_tokenMutex);
        _token = std::move(token);
    }
    // The lock is released by now, so a subscriber may call SessionToken without blocking on a
    // mutex this thread holds.
    _stateChanged.Raise();
    return async::FromResult(_user);
}

async::Task<std::shared_ptr<const CloudUser>> TokenAuthenticationService::SignInWithCredentialAsync(
    SocialCredential) {
    return async::Task<std::shared_ptr<const CloudUser>>::FromException(std::make_exception_ptr(
        InvalidTokenError("There is no social network to sign in with here")));
}

std::string TokenAuthenticationService::SessionToken() const {
    std::lock_guard lock(_tokenMutex);
    return _token;
}

void TokenAuthenticationService::SignOut() {
    // Signing out twice raises the signal once.
    if (!_user)
        return;
    _user.reset();
    {
        std::lock_guard lock(_tokenMutex);
        _token.clear();
    }
    std::error_code ignored;
    std::filesystem::remove(_sessionFile, ignored);
    _stateChanged.Raise();
}

}  // namespace services
