/*
 * Runs signer and verifier against each other with real RSA keys written to a temporary folder.
 * The fixture verifies with the server's public key and the issuer "glimvale"; each test varies
 * the signing key, the issuer, the issue time or the token's text and expects the caller back or a
 * TokenError.
 */
#include "server/Tokens.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/services/docdb/testing/TemporaryFolder.h"

namespace server {
namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Two key pairs of the test's own: the server's, and a forger's.
class TokensTest : public ::testing::Test {
protected:
    TokenSigner Signer(const std::string& owner, const std::string& issuer = "glimvale") {
        return TokenSigner(ReadKeyFile(folder / owner / "server-key.pem"), issuer);
    }

    // Returns a value so that it can run as a member initialiser, before the verifier is built.
    static bool MakeKeys(const docdb::testing::TemporaryFolder& folder) {
        WriteDevelopmentKeyPair(folder / "server");
        WriteDevelopmentKeyPair(folder / "forger");
        return true;
    }

    // The order of these members matters: the folder must exist before the keys are made in it,
    // and the keys before the verifier reads one.
    docdb::testing::TemporaryFolder folder;
    bool keysMade = MakeKeys(folder);
    TokenVerifier verifier{ReadKeyFile(folder / "server" / "server-key.pub.pem"), "glimvale"};
    const Caller player{"user-1", "device-1", false, false};
};

TEST_F(TokensTest, AnIssuedTokenVerifiesToItsCallerAndLastsAnHour) {
    const Caller developer{"user-2", "device-2", true, false};
    for (const Caller& caller : {player, developer}) {
        const Caller verified = verifier.Verify(Signer("server").Issue(caller, Now()));
        EXPECT_EQ(verified.userId, caller.userId);
        EXPECT_EQ(verified.deviceId, caller.deviceId);
        EXPECT_EQ(verified.developer, caller.developer);
        EXPECT_FALSE(verified.admin);
    }
    // Still good just before the hour ends (within the leeway), refused after it.
    const std::int64_t hourAgo = Now() - TokenSigner::Lifetime.count();
    // The first token has five seconds left. The second expired 60 seconds ago, beyond the 30
    // seconds of leeway.
    EXPECT_NO_THROW(verifier.Verify(Signer("server").Issue(player, hourAgo + 5)));
    EXPECT_THROW(verifier.Verify(Signer("server").Issue(player, hourAgo - 60)), TokenError);
}

TEST_F(TokensTest, ForgedExpiredForeignAndMalformedTokensAreRefused) {
    const std::string good = Signer("server").Issue(player, Now());
    const auto dot = good.find('.');
    std::string tampered = good;
    // Swaps one character inside the claims for a different letter of the alphabet, so the part
    // remains valid base64url and the signature is what fails.
    tampered[dot + 5] = tampered[dot + 5] == 'A' ? 'B' : 'A';
    // The header {"alg":"none","typ":"JWT"} and the good token's claims, unsigned.
    const std::string unsigned_ =
        "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0" + good.substr(dot, good.rfind('.') - dot) + ".";

    struct Case {
        std::string name, token;
    };
    // Each case breaks one thing. An issue time 7200 seconds back means the token expired an hour
    // ago, and 600 seconds ahead exceeds the leeway. "no user" is correctly signed and fails at
    // the last check, for its empty "sub".
    const Case cases[] = {
        {"another key", Signer("forger").Issue(player, Now())},
        {"expired", Signer("server").Issue(player, Now() - 7200)},
        {"issued later", Signer("server").Issue(player, Now() + 600)},
        {"another issuer", Signer("server", "someone-else").Issue(player, Now())},
        {"changed claims", tampered},
        {"no signature", unsigned_},
        {"not a token", "header.payload.signature"},
        {"empty", ""},
        {"no user", Signer("server").Issue(Caller{}, Now())},
    };
    for (const Case& c : cases) {
        try {
            verifier.Verify(c.token);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const TokenError& error) {
            EXPECT_STRNE(error.what(), "") << c.name;
            // An empty token would be found in any text, so a dash, which the message for it
            // lacks, is searched for instead.
            EXPECT_EQ(std::string(error.what()).find(c.token.empty() ? "-" : c.token), std::string::npos)
                << c.name << ": the reason shows the token";
        }
    }
}

TEST_F(TokensTest, AKeyThatIsNotAnRsaPrivateKeyIsRefusedAtStart) {
    // The public key is well-formed PEM, but nothing can be signed with it.
    for (const std::string& pem : {std::string(), std::string("not a key"),
                                   ReadKeyFile(folder / "server" / "server-key.pub.pem")})
        EXPECT_THROW(TokenSigner(pem, "glimvale"), std::runtime_error);
    // The fixture has already written a pair to this folder.
    EXPECT_THROW(WriteDevelopmentKeyPair(folder / "server"), std::runtime_error)
        << "an existing key is never overwritten";
}

}  // namespace
}  // namespace server
