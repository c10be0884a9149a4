#include "progress/auth/FacebookLoginManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "progress/auth/FacebookLoginController.h"
#include "progress/auth/testing/StubAuthenticationManager.h"

namespace glimvale {
namespace {

using CountingAuthentication = testing::StubAuthenticationManager;

// A social network whose login grants what the test says, when the test says.
class ScriptedSocialSdk final : public services::ISocialSdk {
public:
    bool IsInitialized() const override { return true; }
    void Init(std::function<void()> done, std::function<void(bool)>) override { done(); }
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return loggedIn; }
    std::optional<services::SocialAccessToken> CurrentAccessToken() const override {
        if (!loggedIn)
            return std::nullopt;
        return services::SocialAccessToken{"social-token", granted};
    }
    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  std::function<void()> onResult) override {
        asked = permissions;
        pending = std::move(onResult);
    }
    void LogOut() override {
        loggedIn = false;
        ++logOuts;
    }
    // Ends the pending login: logged in with `permissions`, or not at all.
    void Answer(std::optional<std::vector<std::string>> permissions) {
        loggedIn = permissions.has_value();
        granted = permissions.value_or(std::vector<std::string>{});
        std::exchange(pending, {})();
    }

    bool loggedIn = false;
    std::vector<std::string> granted;
    std::vector<std::string> asked;
    std::function<void()> pending;
    int logOuts = 0;
};

struct LoginCase {
    const char* name;
    std::optional<std::vector<std::string>> granted;
    bool keptLoggedIn;
    int forcedSignIns;
};

TEST(FacebookLoginManagerTest, LoginIsKeptOnlyWithEmailAndAProfile) {
    const LoginCase cases[] = {
        {"email and gaming profile", std::vector<std::string>{"email", "gaming_profile"}, true, 1},
        {"email and public profile", std::vector<std::string>{"public_profile", "email"}, true, 1},
        {"public profile only", std::vector<std::string>{"public_profile"}, false, 1},
        {"email only", std::vector<std::string>{"email"}, false, 1},
        {"no login", std::nullopt, false, 0},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::async::testing::MainThread main;
        CountingAuthentication authentication;
        ScriptedSocialSdk social;
        FacebookLoginManager manager(authentication, social);
        auto login = manager.LoginToFacebook();
        EXPECT_EQ(social.asked, (std::vector<std::string>{"email", "public_profile"}));
        EXPECT_TRUE(manager.LoginToFacebook().IsCompleted());  // one login at a time
        social.Answer(c.granted);
        ASSERT_TRUE(login.IsCompleted());
        EXPECT_EQ(social.IsLoggedIn(), c.keptLoggedIn);
        EXPECT_EQ(social.logOuts, c.granted && !c.keptLoggedIn ? 1 : 0);
        EXPECT_EQ(authentication.forcedSignIns, c.forcedSignIns);

        // The login has ended, so another may start.
        auto next = manager.LoginToFacebook();
        EXPECT_EQ(static_cast<bool>(social.pending), !c.keptLoggedIn);
        if (social.pending)
            social.Answer(std::nullopt);
        EXPECT_TRUE(next.IsCompleted());
    }
}

TEST(FacebookLoginManagerTest, NothingHappensBeforeTheCloudServicesStart) {
    ::async::testing::MainThread main;
    CountingAuthentication authentication;
    authentication.firebaseInitialized = false;
    ScriptedSocialSdk social;
    FacebookLoginManager manager(authentication, social);
    EXPECT_TRUE(manager.LoginToFacebook().IsCompleted());
    EXPECT_FALSE(social.pending);
    EXPECT_TRUE(manager.LogoutOfFacebook().IsCompleted());  // nobody logged in
    EXPECT_EQ(social.logOuts, 0);
}

TEST(FacebookLoginManagerTest, ButtonLogsInOrOutByWhoIsLoggedInWhileEnabled) {
    ::async::testing::MainThread main;
    engine::Engine engine;
    CountingAuthentication authentication;
    ScriptedSocialSdk social;
    FacebookLoginManager manager(authentication, social);
    auto& button = engine::GameObject::Create("Social Button").AddComponent<FacebookLoginController>();
    button.InstallDependencies(social);
    button.Initialize(manager);

    button.clicked.Raise();
    ASSERT_TRUE(social.pending);
    social.Answer(std::vector<std::string>{"email", "public_profile"});
    button.clicked.Raise();
    EXPECT_FALSE(social.IsLoggedIn());
    EXPECT_EQ(authentication.forcedSignIns, 2);

    button.gameObject().SetActive(false);
    button.clicked.Raise();
    EXPECT_FALSE(social.pending);
}

}  // namespace
}  // namespace glimvale
