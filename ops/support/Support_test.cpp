/*
 * Runs the support feature from button click to opened page, with the desktop SDK, a real
 * container and an opener that records addresses instead of launching a browser. The fixture binds
 * the settings and the service, and the tests enter either through the component and the event hub
 * or straight through the service interface. The last test reads the settings from environment
 * variables that are set for its own scopes and then put back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "ops/support/HelpshiftManager.h"
#include "ops/support/SupportService.h"
#include "platform/di/Container.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/SupportSdk.h"

namespace glimvale {
namespace {

using ::testing::ElementsAre;
using Button = Constants::ButtonClick;

// A distinctive text, so that a search through addresses and log lines can only find it if the
// identifier got there.
constexpr const char* SecretAppId = "app-id-that-must-stay-secret";

// The desktop's support SDK with the settings' identifier and domain; the browser records
// what it was asked to open, and the log what was written.
class SupportTest : public ::testing::Test {
protected:
    SupportTest() {
        // The opener is global and holds this fixture's address, so the destructor has to replace
        // it before the list it writes to is gone.
        engine::Application::SetUrlOpener([this](std::string_view url) { opened.emplace_back(url); });
        settings.appId = SecretAppId;
        container.Bind<services::ISupportSdk>().FromInstance(sdk);
        container.Bind<SupportSettings>().FromInstance(settings);
        // Bound under both types: one test resolves the interface, while the component asks for
        // the class itself.
        container.Bind<SupportService>().AlsoAs<ISupportService>();
    }
    ~SupportTest() override { engine::Application::SetUrlOpener({}); }

    // Declared first, so the log is captured from before the engine and the SDK are built.
    engine::LogCapture log;
    engine::Engine engine;
    services::DesktopSupportSdk sdk;
    SupportSettings settings;
    di::Container container;
    std::vector<std::string> opened;
};

TEST_F(SupportTest, TheSupportButtonOpensTheHelpPageInTheBrowserAndOtherButtonsDoNot) {
    engine::GameObject& object = engine::GameObject::Create("Helpshift Manager");
    container.AddComponent<HelpshiftManager>(object);
    // This also shows that the service was injected before the component awoke, because Awake
    // installs nothing without it.
    EXPECT_TRUE(sdk.IsInstalled()) << "installed when the component is made";
    EventManager::ButtonClicked(Button::PlayButton, false);
    EventManager::ButtonClicked(Button::SupportButton, false);
    // One entry for two clicks: the play button opened nothing. The tags are those of the
    // conversation configuration, joined by a comma.
    EXPECT_THAT(opened, ElementsAre("https://support.vavavuzido.com/faq/?tags=foo,bar"));

    // Destroys the object at once, so that the next click already finds the handler removed.
    engine::DestroyImmediate(object);
    EventManager::ButtonClicked(Button::SupportButton, false);
    EXPECT_EQ(opened.size(), 1u) << "a destroyed manager hears no more";
}

// For screens that open the help page themselves (the main menu's Support button).
TEST_F(SupportTest, ShowHelpInstallsWhenNothingHasAndOpensThePage) {
    // No component exists here, so it is ShowHelp that has to install the SDK.
    container.Resolve<ISupportService>().ShowHelp();
    EXPECT_THAT(opened, ElementsAre("https://support.vavavuzido.com/faq/?tags=foo,bar"));
}

// The identifier is a secret: it is in no address opened and in no log line.
TEST_F(SupportTest, TheAppIdIsNeverLoggedNorPutInAnAddress) {
    container.Resolve<ISupportService>().ShowHelp();
    for (const std::string& url : opened)
        EXPECT_EQ(url.find(SecretAppId), std::string::npos) << url;
    for (const engine::LogEntry& entry : log.Entries())
        EXPECT_EQ(entry.message.find(SecretAppId), std::string::npos) << entry.message;
}

// Sets an environment variable for one test and puts back what was there.
struct ScopedEnvironment {
    ScopedEnvironment(const char* name, const char* value) : name(name) {
        // The old value is copied into a string before the variable changes, since setenv may
        // invalidate the pointer that getenv returned. An optional tells a variable that was unset
        // from one that was empty.
        if (const char* old = std::getenv(name))
            previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive this object, as the string literals below
    // do.
    const char* name;
    std::optional<std::string> previous;
};

TEST(SupportSettingsTest, TheIdentifierAndDomainComeFromTheEnvironment) {
    {
        // A null value removes the variable for the scope, so the defaults are tested even on a
        // machine that has it set.
        ScopedEnvironment id("GLIMVALE_SUPPORT_APP_ID", nullptr);
        ScopedEnvironment domain("GLIMVALE_SUPPORT_DOMAIN", nullptr);
        const SupportSettings settings = SupportSettings::FromEnvironment();
        EXPECT_EQ(settings.appId, "");
        EXPECT_EQ(settings.domain, SupportSettings::DefaultDomain);
    }
    {
        ScopedEnvironment id("GLIMVALE_SUPPORT_APP_ID", "from-outside");
        ScopedEnvironment domain("GLIMVALE_SUPPORT_DOMAIN", "help.example.org");
        const SupportSettings settings = SupportSettings::FromEnvironment();
        EXPECT_EQ(settings.appId, "from-outside");
        EXPECT_EQ(settings.domain, "help.example.org");
    }
    // The four fail for a slash, a question mark, a leading hyphen and a space, in that order.
    for (const char* bad : {"help.example.org/path", "evil.example?x=", "-bad", "a b"}) {
        ScopedEnvironment domain("GLIMVALE_SUPPORT_DOMAIN", bad);
        EXPECT_THROW(SupportSettings::FromEnvironment(), std::invalid_argument) << bad;
    }
}

}  // namespace
}  // namespace glimvale
