/*
 * Runs the loading scene on a real engine and container and checks which scene it opens, when it
 * gives up waiting and which pages it shows. Boot registers the scenes, binds the services and
 * requests the loading scene; the tests then step frames and release the configuration defaults or
 * the sign-in at chosen moments. The results gather in three places: the names of loaded scenes,
 * the count of time-out events and the page handlers built. Services a test adds itself are bound
 * before Boot, because Boot initializes the container.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/GameSceneManager.h"
#include "app/LoadingImageHandler.h"
#include "app/MessageQueueManager.h"
#include "app/NextSceneLoader.h"
#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "level/SessionManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "progress/auth/testing/StubAuthenticationManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

using engine::SceneManager;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The loading scene with its two components, over services the test controls: the
// configuration starts without its defaults until the test hands them over.
class LoadingSceneTest : public ::testing::Test {
protected:
    // Both subscriptions refer to this fixture but sit in signals that outlive it, so they are
    // removed while the engine member still exists.
    ~LoadingSceneTest() override {
        SceneManager::sceneLoaded().Unsubscribe(_loadWatch);
        EventManager::OnLoadingSceneTimeOut.Unsubscribe(this,
                                                        &LoadingSceneTest::TimeOutEventHandler);
        // Some tests stop the time scale, which is shared state; the next test must start with
        // time running.
        engine::Time::SetTimeScale(1.0f);
    }

    // `withSession`: the loading scene holds the game's session, as the shipped one does.
    void Boot(int playerLevel, bool withSession = false) {
        ProgressData record{Orvek::Extensions::Timestamp{}};
        record.PlayerLevel = playerLevel;
        progress = std::make_unique<Progress>(std::move(record));
        // This builder runs for every load of the loading scene, so each load makes new components
        // and adds one more handler to pageSets.
        SceneManager::AddToBuild(std::string(Scenes::LoadingScene), [this, withSession](engine::Scene&) {
            if (withSession)
                container.AddComponent<SessionManager>(
                    engine::GameObject::Create("Session Manager"));
            container.AddComponent<NextSceneLoader>(
                engine::GameObject::Create("Next Scene Loader"));
            auto& handler =
                container.AddComponent<LoadingImageHandler>(engine::GameObject::Create("Pages"));
            // Four pages, all active when created, so a test can tell an untouched set from one
            // where a single page was chosen.
            for (int index = 0; index < 4; ++index)
                handler.infoPages.emplace_back(
                    &engine::GameObject::Create("Page " + std::to_string(index)));
            pageSets.push_back(&handler);
        });
        for (std::string_view name : {Scenes::MainMenuScene, Scenes::LevelScene})
            SceneManager::AddToBuild(std::string(name), [](engine::Scene&) {});
        // MessageQueueManager makes its queues from the build list in its constructor, so the
        // scenes are registered above, before the container can create it.
        container.Bind<MessageQueueManager>();
        container.Bind<GameSceneManager>();
        container.Bind<Configurations>().FromInstance(configurations);
        container.Bind<Progress>().FromInstance(*progress);
        container.Initialize();
        // Subscribed before the load is requested, so the loading scene itself is the first entry
        // of loads.
        _loadWatch = SceneManager::sceneLoaded().Subscribe(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loads.push_back(scene.name()); });
        EventManager::OnLoadingSceneTimeOut.Subscribe(this, &LoadingSceneTest::TimeOutEventHandler);
        SceneManager::LoadSceneAsync(Scenes::LoadingScene);
    }

    void TimeOutEventHandler(const EventArgsBase&) { ++timeOuts; }

    // Gives the indices of the active pages in rising order, so the result can be compared with a
    // plain list.
    static std::vector<int> ShownPages(const LoadingImageHandler& handler) {
        std::vector<int> shown;
        for (std::size_t index = 0; index < handler.infoPages.size(); ++index)
            if (handler.infoPages[index]->activeSelf())
                shown.push_back(static_cast<int>(index));
        return shown;
    }

    // Declared first and therefore destroyed last: the container and the components it made go
    // while the engine still runs.
    engine::Engine engine;
    // Bound by instance, like progress below, and changed by the tests after Boot; both are
    // declared before the container so that they outlive it.
    Configurations configurations;
    std::unique_ptr<Progress> progress;
    di::Container container;
    std::vector<std::string> loads;
    // One handler for each load of the loading scene, the newest at the back.
    std::vector<LoadingImageHandler*> pageSets;
    int timeOuts = 0;

private:
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token _loadWatch = 0;
};

struct FirstScene {
    int playerLevel;
    std::string_view scene;
    // GoogleTest finds this by argument-dependent lookup and prints the parameter readably when a
    // case fails.
    friend void PrintTo(const FirstScene& c, std::ostream* out) {
        *out << "player level " << c.playerLevel << " to " << c.scene;
    }
};

class FirstSceneTest : public LoadingSceneTest, public ::testing::WithParamInterface<FirstScene> {};

TEST_P(FirstSceneTest, AtStartTheLoadingSceneOpensTheSceneForThePlayerLevel) {
    Boot(GetParam().playerLevel);
    configurations.Initialize();
    // Ten frames of 0.02 s make 0.2 s, far below the 3 s time-out, so only the defaults can have
    // let the loader go on.
    engine.StepFrames(10, 0.02f);
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, GetParam().scene));
    EXPECT_EQ(timeOuts, 0);
}

// Level 0 stands for a player who has won nothing and goes straight to a level; a level above 0
// leads to the main menu.
INSTANTIATE_TEST_SUITE_P(NewAndReturningPlayers, FirstSceneTest,
                         ::testing::Values(FirstScene{0, Scenes::LevelScene},
                                           FirstScene{3, Scenes::MainMenuScene}),
                         [](const auto& info) {
                             return "PlayerLevel" + std::to_string(info.param.playerLevel);
                         });

TEST_F(LoadingSceneTest, BootTimeOutIsCountedInPhysicsTimeAndWaitsForTheDefaults) {
    Boot(0);
    // 0.125 is exact in binary, so 24 steps add up to exactly 3.0 and the comparison with the
    // time-out has no rounding error.
    engine::Time::SetFixedDeltaTime(0.125f);
    // Frames without physics steps: no time passes for the loader, however many.
    engine::Time::SetTimeScale(0.0f);
    // 200 frames of 0.125 s are 25 s of real time, yet FixedUpdate does not run at time scale 0.
    engine.StepFrames(200, 0.125f);
    engine::Time::SetTimeScale(1.0f);
    // 3.0 s of physics steps, but the defaults are not in place: no load, no time-out.
    engine.StepFrames(24, 0.125f);
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene));
    EXPECT_EQ(timeOuts, 0);

    // The elapsed time is already at the limit, so the first check after the defaults arrive
    // reports the time-out and opens the next scene.
    configurations.Initialize();
    engine.Step(0.125f);
    EXPECT_EQ(timeOuts, 1);
    // Further frames must not raise the event again, as the loader's routine ends with its move.
    engine.StepFrames(10, 0.125f);
    EXPECT_EQ(timeOuts, 1);
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
}

TEST_F(LoadingSceneTest, FramesWithoutPhysicsStepsNeverTimeOut) {
    Boot(0);
    engine::Time::SetTimeScale(0.0f);
    engine.StepFrames(400, 0.02f);  // 8 s of real time
    // The loader has counted no time so far, so it leaves through the ordinary path, without a
    // time-out event.
    configurations.Initialize();
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(timeOuts, 0);
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
}

TEST_F(LoadingSceneTest, ALaterLoadingSceneLeavesTheMoveToTheSceneService) {
    Boot(0);
    // Cleared before any frame has run, so the loader finds it false on its first look and ends
    // without opening a scene.
    container.Resolve<GameSceneManager>().SetLoadingSceneAtAppStart(false);
    configurations.Initialize();
    engine.StepFrames(10, 0.02f);
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene));
}

TEST_F(LoadingSceneTest,
       TheStartUpLoadingSceneShowsItsPagesAsBuiltALaterOneOnePageBesidesTheFirst) {
    // A fixed seed makes the 30 draws below the same on every run.
    engine::Random::InitState(7);
    Boot(0);
    engine.StepFrames(2, 0.02f);
    ASSERT_EQ(pageSets.size(), 1u);
    // The start-up flag is still set when this handler wakes, so it hides nothing.
    EXPECT_THAT(ShownPages(*pageSets[0]), ElementsAre(0, 1, 2, 3));

    container.Resolve<GameSceneManager>().SetLoadingSceneAtAppStart(false);
    std::set<int> chosen;
    // 30 loads are enough for this seed to bring up each of the three permitted pages at least
    // once.
    for (int load = 0; load < 30; ++load) {
        SceneManager::LoadSceneAsync(Scenes::LoadingScene);
        engine.StepFrames(2, 0.02f);
        // Each load builds a new handler, so only the last one tells what this load has chosen.
        const std::vector<int> shown = ShownPages(*pageSets.back());
        ASSERT_EQ(shown.size(), 1u);
        chosen.insert(shown[0]);
    }
    // Implied by the exact list below, but a failure here says directly that the start-up page was
    // drawn.
    EXPECT_THAT(chosen, Not(Contains(0)));
    EXPECT_THAT(chosen, ElementsAre(1, 2, 3));
}

// The session's sign-in that settles late holds loading until it settles; one that never
// settles is given up at the boot time-out.
class SignInWaitTest : public LoadingSceneTest, public ::testing::WithParamInterface<bool> {};

// Steps of 0.125 s place the checks at 1 s, 1.25 s and 3.25 s, so the first two lie before the
// time-out of 3 s and the last one behind it.
TEST_P(SignInWaitTest, LoadingWaitsForTheSessionsSignInWithinTheBootTimeOut) {
    const bool settlesAtOneSecond = GetParam();
    testing::StubAuthenticationManager authentication;
    authentication.authenticationInitialized = false;
    container.Bind<IAuthenticationManager>().FromInstance(authentication);
    Boot(0, true);
    configurations.Initialize();
    engine::Time::SetFixedDeltaTime(0.125f);
    engine.StepFrames(8, 0.125f);  // 1 s
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene));
    // In the case that never settles this stores false again, and the time-out alone must end the
    // wait.
    authentication.authenticationInitialized = settlesAtOneSecond;
    engine.StepFrames(2, 0.125f);
    // Once settled, two frames are enough for the level scene to load; otherwise the loading scene
    // is still the only entry.
    EXPECT_EQ(loads.size(), settlesAtOneSecond ? 2u : 1u);
    engine.StepFrames(16, 0.125f);  // past 3 s
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
    // A settled sign-in ends the wait before 3 s, so the event must be raised only when it never
    // settles.
    EXPECT_EQ(timeOuts, settlesAtOneSecond ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(SettlingOrNot, SignInWaitTest, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "SettlesAtOneSecond" : "NeverSettles";
                         });

// A game started without the loading scene's session (a test or developer scene) has no
// sign-in to wait for.
TEST_F(LoadingSceneTest, WithoutASessionLoadingDoesNotWaitForSignIn) {
    testing::StubAuthenticationManager authentication;
    // Sign-in is left unsettled on purpose: if the loader looked at it without a session, the
    // level scene would not load within 0.2 s.
    authentication.authenticationInitialized = false;
    container.Bind<IAuthenticationManager>().FromInstance(authentication);
    Boot(0);
    configurations.Initialize();
    engine.StepFrames(10, 0.02f);  // 0.2 s, far from the time-out
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
    EXPECT_EQ(timeOuts, 0);
}

}  // namespace
}  // namespace glimvale
