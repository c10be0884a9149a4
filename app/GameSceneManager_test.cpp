/*
 * Runs GameSceneManager against a real engine and a real message queue, with empty scenes in place
 * of the game's. The fixture starts in the main menu and records what the engine loads and how
 * often a scene change is announced. A test then makes its request, steps frames, and compares the
 * scenes that were loaded along the way with those still open. Steps queued for the level scene
 * wait for its board, so tests that need them to run raise BoardCreated themselves.
 */
#include "app/GameSceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/MessageQueueManager.h"
#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

namespace glimvale {
namespace {

using engine::SceneManager;
using ::testing::ElementsAre;
using Names = std::vector<std::string>;

constexpr float Frame = 0.02f;

// A development build: the level editor is in the build list.
class GameSceneManagerTest : public ::testing::Test {
protected:
    GameSceneManagerTest() {
        messages.Initialize();
        _loadWatch = SceneManager::sceneLoaded().Subscribe(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loads.push_back(scene.name()); });
        // The handlers keep `this`, so the destructor has to remove both before the fixture's
        // members go.
        EventManager::OnSceneChange.Subscribe(this, &GameSceneManagerTest::SceneChangeEventHandler);
        engine::AsyncOperation start = SceneManager::LoadSceneAsync(Scenes::MainMenuScene);
        engine.StepUntil([&] { return start.isDone(); }, 5, Frame);
        // Drops the start-up load of the main menu, so a test sees its own loads. The change
        // counter is not reset: the tests' counts rely on this direct load announcing nothing.
        loads.clear();
    }
    ~GameSceneManagerTest() override {
        SceneManager::sceneLoaded().Unsubscribe(_loadWatch);
        EventManager::OnSceneChange.Unsubscribe(this,
                                                &GameSceneManagerTest::SceneChangeEventHandler);
    }

    // The builders are empty, so loading the level scene creates no board and raises no
    // BoardCreated by itself. That lets a test hold a level load half-way for as long as it likes.
    static bool RegisterBuildList() {
        for (std::string_view name : {Scenes::LoadingScene, Scenes::MainMenuScene,
                                      Scenes::LevelScene, Scenes::LevelEditorScene})
            SceneManager::AddToBuild(std::string(name), [](engine::Scene&) {});
        return true;
    }

    void SceneChangeEventHandler(const EventArgsBase&) { ++sceneChanges; }

    // Names come in the scene manager's order and ElementsAre compares in order, so the
    // expectations also pin where a reloaded scene ends up.
    static Names LoadedScenes() {
        Names names;
        for (int index = 0; index < SceneManager::sceneCount(); ++index)
            names.push_back(SceneManager::GetSceneAt(index).name());
        return names;
    }
    // Tells a reloaded scene from the one of the same name before it. The scene must be loaded, as
    // the lookup's result is dereferenced unchecked.
    static int HandleOf(std::string_view name) {
        return SceneManager::GetSceneByName(name)->handle();
    }

    // A fixed 8 frames (0.16 s) rather than a wait for some condition, so a test can also show
    // that nothing happened or that a load is still held.
    void Settle() { engine.StepFrames(8, Frame); }

    engine::Engine engine;
    // A member only so that registration runs between the engine's construction and the
    // constructor body, which loads a scene from the list. Keep it below `engine`.
    bool buildListRegistered = RegisterBuildList();
    MessageQueueManager messages;
    GameSceneManager scenes{messages};
    Names loads;
    int sceneChanges = 0;

private:
    engine::Signal<engine::Scene&, engine::LoadSceneMode>::Token _loadWatch = 0;
};

TEST_F(GameSceneManagerTest, AMoveGoesThroughTheLoadingSceneAndLeavesOnlyItsTarget) {
    auto& mover = engine::GameObject::Create("mover");
    // One second is 50 frames of 0.02 s, so after a single step the tween is still under way and x
    // is short of 5. Completing it would put x at 5.
    tween::Move(mover.transform(), {5.0f, 0.0f, 0.0f}, 1.0f);
    engine.Step(Frame);

    // The checks down to the next Settle run before another frame: tweens stop, the change is
    // announced and the target counts as loading within the call itself.
    scenes.LoadSceneThroughLoadingSceneAsync(Scenes::LevelScene);
    EXPECT_EQ(tween::ActiveCount(), 0);  // stopped where it stood, not completed
    EXPECT_LT(mover.transform().position().x, 5.0f);
    EXPECT_EQ(sceneChanges, 1);
    EXPECT_TRUE(scenes.IsLoading(Scenes::LevelScene));

    Settle();
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
    // The level scene's own steps wait for its board: the loading scene stays up meanwhile.
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
    EXPECT_TRUE(scenes.IsLoading(Scenes::LevelScene));

    EventManager::BoardCreated();
    Settle();
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::LevelScene));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), Scenes::LevelScene);
    EXPECT_FALSE(scenes.IsLoading(Scenes::LevelScene));
    EXPECT_FALSE(scenes.IsLoading(Scenes::LoadingScene));
}

TEST_F(GameSceneManagerTest, ASecondMoveToASceneOnItsWayStartsNothing) {
    scenes.LoadSceneThroughLoadingSceneAsync(Scenes::LevelScene);
    engine.Step(Frame);
    scenes.LoadSceneThroughLoadingSceneAsync(Scenes::LevelScene);
    Settle();
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::LevelScene));
    // BoardCreated is not raised here, so the first move's message is still queued. A second move
    // that got through would have added another.
    EXPECT_EQ(messages.QueuedMessageCount(Scenes::LevelScene), 1u);
    EXPECT_EQ(sceneChanges, 1);
}

TEST_F(GameSceneManagerTest, ABadTargetIsRefusedBeforeTheLoadingSceneShows) {
    struct Case {
        std::string_view target;
        std::string message;
    };
    const Case cases[] = {
        {Scenes::LoadingScene, "Cannot load into just loading scene!"},
        {"Nowhere", "The scene 'Nowhere' is not a known scene"},
        {Scenes::MainMenuScene, "the scene 'Main Menu' is already loaded"},
    };
    // The cases share one fixture, so a refusal that left a load, a flag or an announcement behind
    // would also fail the cases after it.
    for (const Case& bad : cases) {
        SCOPED_TRACE(std::string(bad.target));
        try {
            scenes.LoadSceneThroughLoadingSceneAsync(bad.target);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_EQ(error.what(), bad.message);
        }
        Settle();
        EXPECT_THAT(loads, ElementsAre());
        EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::MainMenuScene));
        EXPECT_FALSE(scenes.IsLoading(Scenes::LoadingScene));
        EXPECT_EQ(sceneChanges, 0);
    }
}

TEST_F(GameSceneManagerTest, ReloadOrLoadRefusesAnUnknownScene) {
    EXPECT_THROW(
        {
            try {
                scenes.ReloadOrLoadSceneAsync("Credits");
            } catch (const std::invalid_argument& error) {
                EXPECT_STREQ(error.what(), "The scene 'Credits' is not a known scene");
                // EXPECT_THROW sees just what leaves the block, so the error must travel on once
                // its text is checked.
                throw;
            }
        },
        std::invalid_argument);
}

TEST_F(GameSceneManagerTest, ReloadingTheActiveSceneInPlaceAnnouncesNoSceneChange) {
    // Taken before the call, since the old scene is gone once the reload settles.
    const int before = HandleOf(Scenes::MainMenuScene);
    scenes.ReloadOrLoadSceneAsync(Scenes::MainMenuScene);
    EXPECT_TRUE(scenes.IsLoading(Scenes::MainMenuScene));
    Settle();
    EXPECT_THAT(loads, ElementsAre(Scenes::MainMenuScene));
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::MainMenuScene));
    EXPECT_NE(HandleOf(Scenes::MainMenuScene), before);
    EXPECT_FALSE(scenes.IsLoading(Scenes::MainMenuScene));
    EXPECT_EQ(sceneChanges, 0);
}

TEST_F(GameSceneManagerTest, ReloadingThroughTheLoadingSceneUnloadsFirstThenLoadsAnew) {
    const int before = HandleOf(Scenes::MainMenuScene);
    // The main menu is already loaded, which LoadSceneThroughLoadingSceneAsync refuses as a
    // target; this call accepts it because the old copy is unloaded first.
    scenes.ReloadActiveSceneThroughLoadingSceneAsync();
    Settle();
    EXPECT_THAT(loads, ElementsAre(Scenes::LoadingScene, Scenes::MainMenuScene));
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::MainMenuScene));
    EXPECT_NE(HandleOf(Scenes::MainMenuScene), before);
    EXPECT_FALSE(scenes.IsLoading(Scenes::MainMenuScene));
    EXPECT_EQ(sceneChanges, 1);
}

TEST_F(GameSceneManagerTest, WithTheLevelEditorOpenAReloadKeepsTheEditor) {
    engine::AsyncOperation editor =
        SceneManager::LoadSceneAsync(Scenes::LevelEditorScene, engine::LoadSceneMode::Additive);
    engine.StepUntil([&] { return editor.isDone(); }, 5, Frame);
    loads.clear();
    const int before = HandleOf(Scenes::MainMenuScene);

    scenes.ReloadActiveSceneAsync();
    Settle();
    EXPECT_THAT(loads, ElementsAre(Scenes::MainMenuScene));
    // The order was main menu, editor; the old menu goes and the new one is added at the end,
    // behind the editor.
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::LevelEditorScene, Scenes::MainMenuScene));
    EXPECT_NE(HandleOf(Scenes::MainMenuScene), before);
    EXPECT_FALSE(scenes.IsLoading(Scenes::MainMenuScene));
}

// The level scene beside the open editor: found by its name however many scenes are open (a
// main menu beside the editor is left alone), replaced when it is there, and a call while one
// is on its way starts nothing, so two quick calls make one level scene.
TEST_F(GameSceneManagerTest, ALevelSceneBesideTheEditorIsFoundByNameAndLoadedOnceAtATime) {
    engine::AsyncOperation editor =
        SceneManager::LoadSceneAsync(Scenes::LevelEditorScene, engine::LoadSceneMode::Additive);
    engine.StepUntil([&] { return editor.isDone(); }, 5, Frame);
    loads.clear();
    int played = 0;
    auto countPlayed = [&played] { ++played; };

    EXPECT_TRUE(scenes.ReplaceLevelSceneAsync(countPlayed));
    EXPECT_FALSE(scenes.ReplaceLevelSceneAsync(countPlayed)) << "one is on its way";
    Settle();
    // The checks that follow step no frame: raising the event runs the queued steps, the callback
    // among them, at once.
    EventManager::BoardCreated();  // the new scene's board
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::MainMenuScene, Scenes::LevelEditorScene,
                                            Scenes::LevelScene));
    EXPECT_EQ(played, 1);
    EXPECT_FALSE(scenes.IsLoading(Scenes::LevelScene));

    const int first = HandleOf(Scenes::LevelScene);
    EXPECT_TRUE(scenes.ReplaceLevelSceneAsync(countPlayed));
    Settle();
    // The scene itself has loaded by now, yet the load counts as under way until the board exists,
    // so the call is still refused.
    EXPECT_FALSE(scenes.ReplaceLevelSceneAsync(countPlayed)) << "still waiting for its board";
    EventManager::BoardCreated();
    EXPECT_THAT(LoadedScenes(), ElementsAre(Scenes::MainMenuScene, Scenes::LevelEditorScene,
                                            Scenes::LevelScene));
    EXPECT_NE(HandleOf(Scenes::LevelScene), first) << "the old one went first";
    EXPECT_THAT(loads, ElementsAre(Scenes::LevelScene, Scenes::LevelScene));
    // Four calls were made and two refused; the refused ones' callbacks are dropped, not kept for
    // later.
    EXPECT_EQ(played, 2);
}

}  // namespace
}  // namespace glimvale
