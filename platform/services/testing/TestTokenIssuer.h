/*
 * Makes a fresh key pair and signs JWTs with it, so tests can exercise token checking without a
 * stored key. The constructor turns both halves into PEM text; Token signs with the private half,
 * and Verification hands out the public half with the matching algorithm and issuer.
 */
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <jwt/jwt.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/services/Authentication.h"

namespace services::testing {

// A token issuer for one test: a key pair made on the spot (never a key kept in the tree),
// and tokens signed with it.
class TestTokenIssuer {
public:
    static constexpr const char* Issuer = "https://cloud.test";

    explicit TestTokenIssuer(TokenAlgorithm algorithm = TokenAlgorithm::ES256)
        : _algorithm(algorithm) {
        // Any algorithm but ES256 gets an RSA key. AlgorithmName makes the same split, and the two
        // must agree or signing would use a key of the wrong kind.
        EVP_PKEY* key = algorithm == TokenAlgorithm::ES256 ? EVP_EC_gen("P-256") : EVP_RSA_gen(2048);
        if (!key)
            throw std::runtime_error("Cannot make a test key");
        _privatePem = Pem(key, true);
        _publicPem = Pem(key, false);
        // The PEM strings hold all that later calls need, so the key object can go.
        EVP_PKEY_free(key);
    }

    TokenIssuer Verification() const { return {_publicPem, _algorithm, Issuer}; }
    const std::string& PublicKeyPem() const { return _publicPem; }

    // A token for `userId`, issued `issuedAgo` before now and good for `lifetime` from then.
    std::string Token(const std::string& userId,
                      std::chrono::seconds issuedAgo = std::chrono::seconds(0),
                      std::chrono::seconds lifetime = std::chrono::hours(1),
                      const std::string& issuer = Issuer) const {
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        // Expiry counts from this moment, not from now: issued two hours ago with the default
        // one-hour lifetime, a token expired an hour ago. A negative issuedAgo puts the issue time
        // in the future.
        const auto issued = now - issuedAgo.count();
        jwt::jwt_object token{jwt::params::algorithm(AlgorithmName()),
                              jwt::params::secret(_privatePem)};
        token.add_claim("sub", userId)
            .add_claim("name", "Player " + userId)
            .add_claim("iss", issuer)
            .add_claim("iat", issued)
            .add_claim("exp", issued + lifetime.count());
        return token.signature();
    }

private:
    const char* AlgorithmName() const {
        return _algorithm == TokenAlgorithm::ES256 ? "ES256" : "RS256";
    }
    static std::string Pem(EVP_PKEY* key, bool privatePart) {
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), &BIO_free);
        // No cipher or passphrase is given, so the private key is written unencrypted and can be
        // used directly as the signing secret.
        const int written = privatePart
                                ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0,
                                                           nullptr, nullptr)
                                : PEM_write_bio_PUBKEY(bio.get(), key);
        if (written != 1)
            throw std::runtime_error("Cannot write a test key");
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio.get(), &data);
        // The bytes belong to the BIO and have no terminator, so they are copied by length before
        // it is freed.
        return std::string(data, static_cast<std::size_t>(size));
    }

    TokenAlgorithm _algorithm;
    std::string _privatePem;
    std::string _publicPem;
};

}  // namespace services::testing
