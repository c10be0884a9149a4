/*
 * Tests token checking as a table of good and bad tokens, and the session service against a real
 * file in a temporary folder. The table pairs a maker for each token with the words its refusal
 * must contain. The session tests imitate a restart by building a second service on the same file
 * after the first one is destroyed.
 */
#include "platform/services/Authentication.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/testing/TestTokenIssuer.h"

namespace services {
namespace {

using namespace std::chrono_literals;
using testing::TestTokenIssuer;

// The URL form is written over the ordinary base64 text and is shorter once the padding goes,
// hence the second resize: "a" gives "YQ==" and then "YQ".
std::string Base64Url(std::string_view text) {
    std::string encoded = jwt::base64_encode(text.data(), text.size());
    encoded.resize(jwt::base64_uri_encode(encoded.data(), encoded.size()));
    return encoded;
}

// The refusal is a piece of text to find in the error message. An empty one matches any message,
// so that case only requires an InvalidTokenError.
struct TokenCase {
    const char* name;
    std::function<std::string(const TestTokenIssuer& issuer, const TestTokenIssuer& stranger)> make;
    const char* refusal;  // nullptr: accepted
};

TEST(AuthenticationTest, OnlyTokensTheIssuerSignedAndStillGoodAreAccepted) {
    const TestTokenIssuer issuer;
    const TestTokenIssuer stranger;
    // The expected word tells which check fired: "refused" comes from the decoder's error code,
    // "future" from the separate test of the issue time.
    const TokenCase cases[] = {
        {"good", [](auto& i, auto&) { return i.Token("player-1"); }, nullptr},
        {"signed by another key", [](auto&, auto& s) { return s.Token("player-1"); }, "refused"},
        {"expired", [](auto& i, auto&) { return i.Token("player-1", 2h, 1h); }, "refused"},
        {"issued in the future", [](auto& i, auto&) { return i.Token("player-1", -1h, 2h); },
         "future"},
        {"of another issuer",
         [](auto& i, auto&) { return i.Token("player-1", 0s, 1h, "https://elsewhere.test"); },
         "refused"},
        {"unsigned (alg none)",
         [](auto&, auto&) {
             // The issue time is now and the expiry 3600 seconds later, so the times give no cause
             // for refusal.
             const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
             return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." +
                    Base64Url(R"({"sub":"admin","iss":"https://cloud.test","iat":)" +
                              std::to_string(now) + R"(,"exp":)" + std::to_string(now + 3600) +
                              "}") +
                    ".";
         },
         "refused"},
        {"HS256 keyed with the public key",
         [](auto& i, auto&) {
             // The public key's text serves as the shared secret, so the signature is correct
             // under HS256 and the pinned algorithm has to refuse it.
             jwt::jwt_object token{jwt::params::algorithm("HS256"),
                                   jwt::params::secret(i.PublicKeyPem())};
             // No times are set, yet the test still proves the decoder refuses it: the message for
             // a missing expiry does not contain "refused".
             token.add_claim("sub", "admin").add_claim("iss", TestTokenIssuer::Issuer);
             return token.signature();
         },
         "refused"},
        {"not a token", [](auto&, auto&) { return std::string("a.b"); }, "refused"},
        {"garbage parts", [](auto&, auto&) { return std::string("!!.??.**"); }, ""},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string token = c.make(issuer, stranger);
        if (!c.refusal) {
            const auto user = VerifyCustomToken(token, issuer.Verification());
            EXPECT_EQ(user->UserId(), "player-1");
            EXPECT_EQ(user->DisplayName(), "Player player-1");
            continue;
        }
        // Only InvalidTokenError is caught, so any other exception type fails the test.
        try {
            VerifyCustomToken(token, issuer.Verification());
            ADD_FAILURE() << "accepted";
        } catch (const InvalidTokenError& error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
            EXPECT_EQ(std::string(error.what()).find(token), std::string::npos);
        }
    }
}

TEST(AuthenticationTest, RsaIssuersArePinnedToo) {
    const TestTokenIssuer rsa(TokenAlgorithm::RS256);
    EXPECT_EQ(VerifyCustomToken(rsa.Token("p"), rsa.Verification())->UserId(), "p");
    // The key and issuer stay the same and only the expected algorithm changes, so the refusal can
    // come from nothing else.
    TokenIssuer expectsEc = rsa.Verification();
    expectsEc.algorithm = TokenAlgorithm::ES256;
    EXPECT_THROW(VerifyCustomToken(rsa.Token("p"), expectsEc), InvalidTokenError);
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        // mkdtemp writes the unique name over the X characters, so the pattern has to be a
        // modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "glimvale-auth-XXXXXX").string();
        directory = ::mkdtemp(pattern.data());
    }
    ~SessionTest() override { std::filesystem::remove_all(directory); }

    // The "profile" folder does not exist at first, so the first sign-in also has to create it.
    std::filesystem::path SessionFile() const { return directory / "profile" / "CloudSession"; }

    async::testing::MainThread main;
    TestTokenIssuer issuer;
    std::filesystem::path directory;
};

TEST_F(SessionTest, SignedInSessionIsKeptOwnerOnlyAndOutlivesARestart) {
    // Counts state signals. The block below ends the first service's life before the file is
    // inspected and reopened.
    int changes = 0;
    {
        TokenAuthenticationService auth(issuer.Verification(), SessionFile());
        auth.StateChanged().Subscribe([&] { ++changes; });
        EXPECT_FALSE(auth.CurrentUser());
        auto user = auth.SignInWithCustomTokenAsync(issuer.Token("player-7"));
        // The service does all its work before returning, so the task is already complete and
        // needs no waiting.
        ASSERT_TRUE(user.IsCompleted());
        EXPECT_EQ(user.Result()->UserId(), "player-7");
        EXPECT_EQ(changes, 1);

        // A refused token leaves the signed-in user as they were.
        EXPECT_TRUE(auth.SignInWithCustomTokenAsync(issuer.Token("x", 3h, 1h)).IsFaulted());
        EXPECT_EQ(auth.CurrentUser()->UserId(), "player-7");
        EXPECT_TRUE(auth.SignInWithCredentialAsync({"social"}).IsFaulted());
    }
    struct stat info {};
    ASSERT_EQ(::stat(SessionFile().c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TokenAuthenticationService restarted(issuer.Verification(), SessionFile());
    ASSERT_TRUE(restarted.CurrentUser());
    EXPECT_EQ(restarted.CurrentUser()->UserId(), "player-7");
    restarted.SignOut();
    EXPECT_FALSE(std::filesystem::exists(SessionFile()));
    // A further start after the sign-out finds no file and so no user.
    EXPECT_FALSE(TokenAuthenticationService(issuer.Verification(), SessionFile()).CurrentUser());
}

TEST_F(SessionTest, KeptSessionThatNoLongerVerifiesIsDropped) {
    std::filesystem::create_directories(SessionFile().parent_path());
    {
        TokenAuthenticationService auth(issuer.Verification(), SessionFile());
        ASSERT_FALSE(auth.SignInWithCustomTokenAsync(issuer.Token("player-7")).IsFaulted());
    }
    // A new issuer object has another key, so the kept token's signature no longer matches and the
    // restore deletes the file.
    const TestTokenIssuer rotated;  // the issuer's key changed since
    TokenAuthenticationService restarted(rotated.Verification(), SessionFile());
    EXPECT_FALSE(restarted.CurrentUser());
    EXPECT_FALSE(std::filesystem::exists(SessionFile()));

    // The token itself is still good; it is refused because there is no key to check it with.
    TokenAuthenticationService keyless(std::nullopt, SessionFile());
    EXPECT_TRUE(keyless.SignInWithCustomTokenAsync(issuer.Token("player-7")).IsFaulted());
}

}  // namespace
}  // namespace services
