/*
 * Drives the bridge with a scene service that records each replacement request and its completion
 * callback, so a test decides when the level scene is up. The fixture supplies both cameras,
 * publishes the level's one through a LevelView and counts time-out events. Tests add a manager,
 * complete the load with LevelSceneUp where they need it, and then read the displays, the loaded
 * flag and the editor root's position.
 */
#include "ops/leveltools/LevelEditorLevelManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/events/EventManager.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "level/LevelView.h"
#include "ops/leveltools/LevelEditorWrapper.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "progress/auth/testing/StubAuthenticationManager.h"

namespace glimvale {
namespace {

// Seconds of game time per stepped frame.
constexpr float Frame = 0.02f;

// The editor's scene as this build makes it: its camera, its root and the bridge, with the
// level scene's camera published by a level scene that has loaded.
class LevelEditorTest : public ::testing::Test {
protected:
    LevelEditorTest() {
        // Bound under the interface too, so the container can supply the manager with this very
        // recorder, whose requests the tests read.
        container.Bind<testing::RecordingSceneService>().AlsoAs<IGameSceneManager>().FromInstance(scenes);
        container.Bind<testing::StubAuthenticationManager>().AlsoAs<IAuthenticationManager>().FromInstance(
            authentication);
        EventManager::OnLoadingSceneTimeOut.Subscribe(this, &LevelEditorTest::TimeOutEventHandler);
        auto& camera = engine::GameObject::Create("Editor Camera");
        camera.SetTag(std::string(engine::Camera::MainCameraTag));
        editorCamera = &camera.AddComponent<engine::Camera>();
        root = &engine::GameObject::Create("Level Editor").AddComponent<LevelEditorWrapper>();
        levelCamera = &engine::GameObject::Create("Level Camera").AddComponent<engine::Camera>();
        view.camera = levelCamera;
        // ShowViews looks for the level camera scene by scene, so the view has to be published in
        // an open scene to be found.
        view.PublishIn(engine.ActiveScene());
    }
    ~LevelEditorTest() override {
        // The static event outlives the fixture, so the handler must be taken off.
        EventManager::OnLoadingSceneTimeOut.Unsubscribe(this, &LevelEditorTest::TimeOutEventHandler);
        view.Withdraw();
    }

    LevelEditorLevelManager& AddManager(std::shared_ptr<const LevelFormat> level = nullptr) {
        auto& object = engine::GameObject::Create("Level Editor Level Manager");
        // The object stays inactive until the record is set, since the start routine plays
        // whatever record it finds. The single frame then lets Start run.
        object.SetActive(false);
        auto& manager = container.AddComponent<LevelEditorLevelManager>(object);
        manager.level = std::move(level);
        object.SetActive(true);
        engine.StepFrames(1, Frame);
        return manager;
    }

    // The level scene of the last replacement has its board.
    void LevelSceneUp() {
        ASSERT_FALSE(scenes.levelSceneReplacements.empty());
        // Runs the callback of the latest request, as the scene service would when the board
        // exists; until then SceneIsLoaded stays false.
        scenes.levelSceneReplacements.back()();
    }

    // One frame with the key down and one with it up, so that every call counts as a separate
    // press.
    void PressS() {
        engine::Input::FeedKey(engine::KeyCode::S, true);
        engine.StepFrames(1, Frame);
        engine::Input::FeedKey(engine::KeyCode::S, false);
        engine.StepFrames(1, Frame);
    }

    void TimeOutEventHandler(const EventArgsBase&) { ++timeOuts; }

    engine::Engine engine;
    di::Container container;
    testing::RecordingSceneService scenes;
    testing::StubAuthenticationManager authentication;
    engine::Camera* editorCamera = nullptr;
    engine::Camera* levelCamera = nullptr;
    LevelView view;
    LevelEditorWrapper* root = nullptr;
    int timeOuts = 0;
};

TEST_F(LevelEditorTest, ARecordSetAtTheStartPlaysWithTheBuiltInConfigurationAndTheEditorMovesAsideOnce) {
    const auto first = std::make_shared<const LevelFormat>();
    LevelEditorLevelManager& manager = AddManager(first);
    EXPECT_EQ(LevelEditorLevelManager::Instance.Get(), &manager);
    EXPECT_EQ(timeOuts, 1);
    ASSERT_EQ(scenes.levelSceneReplacements.size(), 1u);
    EXPECT_EQ(manager.GetLevel(), first);
    EXPECT_FALSE(manager.SceneIsLoaded());
    // Nothing but this callback turns the flag true, which separates a request made from a scene
    // that is ready.
    LevelSceneUp();
    EXPECT_TRUE(manager.SceneIsLoaded());
    EXPECT_EQ(root->transform().position(), engine::Vector3(10000.0f, 10000.0f, 0.0f));

    const auto second = std::make_shared<const LevelFormat>();
    // The second load resets the loaded flag and adds a request, but the root stays at 10000; a
    // repeated move would put it at 20000.
    manager.LoadLevel(second);
    EXPECT_EQ(manager.GetLevel(), second);
    EXPECT_FALSE(manager.SceneIsLoaded());
    EXPECT_EQ(scenes.levelSceneReplacements.size(), 2u);
    EXPECT_EQ(root->transform().position(), engine::Vector3(10000.0f, 10000.0f, 0.0f))
        << "moved aside the first time only";
}

TEST_F(LevelEditorTest, SPressedTwiceGivesBackTheViewShownBefore) {
    LevelEditorLevelManager& manager = AddManager(std::make_shared<const LevelFormat>());
    // Completing the load applies the displays for the first time, because the callback calls
    // ShowViews.
    LevelSceneUp();
    ASSERT_TRUE(manager.Playing());
    EXPECT_EQ(levelCamera->targetDisplay(), 0);
    EXPECT_EQ(editorCamera->targetDisplay(), 1);
    // The editor camera carries the main tag but is on display 1 here, so it does not count as the
    // main camera until S brings it back to display 0.
    EXPECT_EQ(engine::Camera::main(), nullptr) << "the level camera is untagged here";

    PressS();
    EXPECT_FALSE(manager.Playing());
    EXPECT_EQ(levelCamera->targetDisplay(), 1);
    EXPECT_EQ(editorCamera->targetDisplay(), 0);
    EXPECT_EQ(engine::Camera::main(), editorCamera) << "the editor's view is on the screen";
    PressS();
    EXPECT_TRUE(manager.Playing());
    EXPECT_EQ(levelCamera->targetDisplay(), 0);
    EXPECT_EQ(editorCamera->targetDisplay(), 1);
}

TEST_F(LevelEditorTest, TheNewestBridgeIsTheInstanceAndTheOlderGoes) {
    LevelEditorLevelManager& older = AddManager();
    const engine::Ref<LevelEditorLevelManager> olderRef(older);
    LevelEditorLevelManager& newer = AddManager();
    EXPECT_EQ(LevelEditorLevelManager::Instance.Get(), &newer);
    // The older manager is already gone after the one frame AddManager steps, and its OnDestroy
    // has left the newer entry alone.
    EXPECT_FALSE(olderRef);
    engine::Destroy(newer.gameObject());
    // Gives the destruction a frame to take effect before Instance is read.
    engine.StepFrames(1, Frame);
    EXPECT_FALSE(LevelEditorLevelManager::Instance) << "none once the editor is gone";
}

}  // namespace
}  // namespace glimvale
