/*
 * Runs the consent scene in a real engine with its own preferences directory, device identifier
 * and web pages. The fixture registers the consent scene and an empty loading scene, then records
 * each scene load and each opened address for the tests to compare. Start loads the consent scene
 * and steps a few frames, after which a test sends button clicks through EventManager. A separate
 * test checks how WebPages joins its addresses and which settings it refuses.
 */
#include "app/ConsentController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameScenes.h"
#include "core/scenes/Scenes.h"
#include "core/constants/EconomyConstants.h"
#include "core/constants/WebPages.h"
#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {
namespace {

using engine::PlayerPrefs;
using engine::SceneManager;
using ::testing::ElementsAre;
using Button = Constants::ButtonClick;

constexpr float Frame = 0.02f;
constexpr const char* Device = "device-under-test";
// Written out in full rather than built from ConsentKeyPrefix, so a changed prefix, which would
// orphan the answers already stored, fails the tests.
constexpr const char* ConsentKey = "GDPR_device-under-test";

// The consent scene first in the build, as the program ships it, with preferences of its own
// and web pages of the test's settings.
class ConsentControllerTest : public ::testing::Test {
protected:
    ConsentControllerTest()
        : _dataDirectory(std::filesystem::temp_directory_path() /
                         ("glimvale-consent-" + std::to_string(::getpid()))) {
        // The process id in the name keeps test processes running at once apart; anything left
        // under the same name must go, or a stored answer would skip the dialog.
        std::filesystem::remove_all(_dataDirectory);
        PlayerPrefs::SetDataDirectory(_dataDirectory);
        engine::SystemInfo::SetDeviceUniqueIdentifier(Device);
        // Records the address in place of opening it.
        engine::Application::SetUrlOpener(
            [this](std::string_view url) { opened.emplace_back(url); });
        container.Bind<WebPages>().FromInstance(pages);
        // The order of registration gives the build indices: this scene is 0, which Start loads,
        // and the loading scene is 1, which the controller loads when an answer is stored.
        SceneManager::AddToBuild(std::string(GameScenes::ConsentScene), [this](engine::Scene&) {
            auto& dialog = engine::GameObject::Create(std::string(GameScenes::ConsentDialog));
            dialog.SetActive(false);
            auto& object = engine::GameObject::Create("Consent");
            // The object stays inactive until consentDialog is set, because Awake shows the dialog
            // at once and would find no dialog to show.
            object.SetActive(false);
            container.AddComponent<ConsentController>(object).consentDialog = &dialog;
            object.SetActive(true);
        });
        SceneManager::AddToBuild(std::string(Scenes::LoadingScene), [](engine::Scene&) {});
        _loadWatch = SceneManager::sceneLoaded().Subscribe(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loads.push_back(scene.name()); });
    }
    ~ConsentControllerTest() override {
        // These settings are shared by the whole process, and two of them hold callbacks that
        // capture this fixture, so they must be undone before it is gone.
        SceneManager::sceneLoaded().Unsubscribe(_loadWatch);
        engine::Application::SetUrlOpener({});
        engine::SystemInfo::SetDeviceUniqueIdentifier("");
        PlayerPrefs::SetDataDirectory({});
        std::filesystem::remove_all(_dataDirectory);
    }

    // Loading is asynchronous and needs frames to finish. Three are enough for the consent scene
    // and, with a stored answer, for the scene after it.
    void Start() {
        SceneManager::LoadSceneAsync(0);
        engine.StepFrames(3, Frame);
    }
    static bool DialogShown() {
        return engine::GameObject::Find(GameScenes::ConsentDialog) != nullptr;
    }

    engine::Engine engine;
    WebPages pages{"https://pages.example.org", "/legal/privacy/", "/legal/terms/"};
    di::Container container;
    std::vector<std::string> loads;
    std::vector<std::string> opened;

private:
    std::filesystem::path _dataDirectory;
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token _loadWatch = 0;
};

TEST_F(ConsentControllerTest, AStoredAnswerGoesStraightOnToTheNextSceneOfTheBuild) {
    // The stored numbers are Yes and No: the controller compares only with Unknown, so a No skips
    // the dialog as well.
    for (int stored : {2, 1}) {
        SCOPED_TRACE(stored);
        // Both passes share one fixture, so the loads of the first must not count in the second.
        loads.clear();
        PlayerPrefs::SetInt(ConsentKey, stored);
        Start();
        EXPECT_THAT(loads, ElementsAre(GameScenes::ConsentScene, Scenes::LoadingScene));
        EXPECT_FALSE(DialogShown());
    }
}

TEST_F(ConsentControllerTest, TheDialogStaysUntilAcceptedAndTheAnswerIsKept) {
    Start();
    EXPECT_TRUE(DialogShown());
    EXPECT_THAT(loads, ElementsAre(GameScenes::ConsentScene));

    EventManager::ButtonClicked(Button::PrivacyPolicyButton, false);
    EventManager::ButtonClicked(Button::TermsAndServicesButton, false);
    // The play button is not one of the dialog's, so it must neither open a page nor load a scene.
    EventManager::ButtonClicked(Button::PlayButton, false);
    // Gives a scene load started by mistake the time to show up in `loads`.
    engine.StepFrames(3, Frame);
    EXPECT_THAT(opened, ElementsAre("https://pages.example.org/legal/privacy/",
                                    "https://pages.example.org/legal/terms/"));
    EXPECT_TRUE(DialogShown());
    EXPECT_THAT(loads, ElementsAre(GameScenes::ConsentScene));

    // Both taps arrive before a frame is stepped, while the controller still exists; only its
    // early unsubscribing keeps the second from starting another load.
    EventManager::ButtonClicked(Button::AcceptTermsButton, false);
    EventManager::ButtonClicked(Button::AcceptTermsButton, false);  // a second tap changes nothing
    engine.StepFrames(3, Frame);
    EXPECT_THAT(loads, ElementsAre(GameScenes::ConsentScene, Scenes::LoadingScene));
    EXPECT_EQ(ConsentController::GetConsentState(Device), 2);

    // On the disk, as the next start of the program reads it.
    PlayerPrefs::SetDataDirectory(PlayerPrefs::DataDirectory());
    EXPECT_EQ(PlayerPrefs::GetInt(ConsentKey), 2);
}

TEST(WebPagesTest, TheShippedPagesLoadAndBrokenAddressesOrPathsAreRefused) {
    // The address ends with a slash and the paths begin with one, yet the joined result must have
    // a single slash between them.
    const WebPages shipped = WebPages::FromAsset(
        {{"address", "https://www.vavavuzido.com/"}, {"privacyPolicyPath", "/privacy-policy/"},
         {"termsOfServicePath", "/terms-of-service/"}});
    EXPECT_EQ(shipped.PrivacyPolicyURL(), "https://www.vavavuzido.com/privacy-policy/");
    EXPECT_EQ(shipped.TermsOfServiceURL(), "https://www.vavavuzido.com/terms-of-service/");
    // Each row spoils one field and keeps the other two valid. In order: plain http, a user name
    // in the address, a path in the address, a page path without its closing slash, one without
    // its opening slash, one with a parent step, and one with a query.
    const std::pair<const char*, const char*> broken[][3] = {
        {{"address", "http://www.vavavuzido.com"}, {"privacyPolicyPath", "/p/"}, {"termsOfServicePath", "/t/"}},
        {{"address", "https://user@evil.example"}, {"privacyPolicyPath", "/p/"}, {"termsOfServicePath", "/t/"}},
        {{"address", "https://a.example/sub"}, {"privacyPolicyPath", "/p/"}, {"termsOfServicePath", "/t/"}},
        {{"address", "https://a.example"}, {"privacyPolicyPath", "/privacy-policy"}, {"termsOfServicePath", "/t/"}},
        {{"address", "https://a.example"}, {"privacyPolicyPath", "/p/"}, {"termsOfServicePath", "terms/"}},
        {{"address", "https://a.example"}, {"privacyPolicyPath", "/../p/"}, {"termsOfServicePath", "/t/"}},
        {{"address", "https://a.example"}, {"privacyPolicyPath", "/p/?x=1/"}, {"termsOfServicePath", "/t/"}},
    };
    for (const auto& fields : broken) {
        nlohmann::json asset;
        for (const auto& [key, value] : fields)
            asset[key] = value;
        // The dumped settings tell which row was wrongly accepted.
        EXPECT_THROW(WebPages::FromAsset(asset), std::invalid_argument) << asset.dump();
    }
}

}  // namespace
}  // namespace glimvale
