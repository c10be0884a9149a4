/*
 * Checks when queued messages run, against a running engine with three empty scenes. Load brings
 * in a scene and steps until it is there, and messages made by Note write to a journal, so the
 * journal's content and order show what ran. The level scene's board is only announced through its
 * event; no board is built.
 */
#include "app/MessageQueueManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/scenes/Scenes.h"
#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float Frame = 0.02f;

class MessageQueueManagerTest : public ::testing::Test {
protected:
    // The members exist by now, so each test starts with a manager that is already listening.
    MessageQueueManagerTest() { manager.Initialize(); }

    // Returns a value only so that it can run as a member initializer, after the engine exists and
    // before the manager reads the build list.
    static bool RegisterBuildList() {
        for (std::string_view name :
             {Scenes::LoadingScene, Scenes::MainMenuScene, Scenes::LevelScene})
            engine::SceneManager::AddToBuild(std::string(name), [](engine::Scene&) {});
        return true;
    }

    void Load(std::string_view name) {
        // Additive loading keeps the scenes already there, which lets a test load the same scene
        // twice.
        engine::AsyncOperation operation =
            engine::SceneManager::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
        ASSERT_GT(engine.StepUntil([&] { return operation.isDone(); }, 5, Frame), 0);
    }

    MessageQueueManager::Message Note(std::string entry) {
        return [this, entry] { journal.push_back(entry); };
    }

    // The order of these members matters: engine, then build list, then manager, which would
    // otherwise be made without queues.
    engine::Engine engine;
    bool buildListRegistered = RegisterBuildList();
    MessageQueueManager manager;  // made from the build list
    std::vector<std::string> journal;
};

TEST_F(MessageQueueManagerTest, MessagesRunInOrderOnceWhenTheirSceneHasLoaded) {
    manager.AddMessageToSceneQueue(Scenes::MainMenuScene, Note("first"));
    manager.AddMessageToSceneQueue(Scenes::MainMenuScene, Note("second"));
    // Another scene's load must leave the main menu's queue alone.
    Load(Scenes::LoadingScene);
    EXPECT_THAT(journal, IsEmpty());
    Load(Scenes::MainMenuScene);
    EXPECT_THAT(journal, ElementsAre("first", "second"));
    EXPECT_EQ(manager.QueuedMessageCount(Scenes::MainMenuScene), 0u);
}

TEST_F(MessageQueueManagerTest, TheLevelSceneQueueWaitsForItsBoard) {
    manager.AddMessageToSceneQueue(Scenes::LevelScene, Note("boosters"));
    Load(Scenes::LevelScene);
    EXPECT_THAT(journal, IsEmpty());
    // The load alone ran nothing; the event is what empties this queue.
    EventManager::BoardCreated();
    EXPECT_THAT(journal, ElementsAre("boosters"));
}

TEST_F(MessageQueueManagerTest, AMessageForALoadedSceneWaitsForItsNextLoad) {
    Load(Scenes::LoadingScene);
    manager.AddMessageToSceneQueue(Scenes::LoadingScene, [this] {
        journal.push_back("outer");
        // Queued from inside a running message, so it lands behind it in the queue that is being
        // emptied.
        manager.AddMessageToSceneQueue(Scenes::LoadingScene, Note("queued while running"));
    });
    // The scene is already loaded, so passing frames give no new load and the message stays
    // queued.
    engine.StepFrames(3, Frame);
    EXPECT_THAT(journal, IsEmpty());
    Load(Scenes::LoadingScene);  // a second copy
    // Both entries appear after one load: work queued meanwhile runs in the same pass.
    EXPECT_THAT(journal, ElementsAre("outer", "queued while running"));
}

TEST_F(MessageQueueManagerTest, ASceneOutsideTheBuildHasNoQueue) {
    // The level editor's scene is not among the three registered ones.
    EXPECT_THROW(manager.AddMessageToSceneQueue(Scenes::LevelEditorScene, Note("lost")),
                 std::out_of_range);
}

TEST_F(MessageQueueManagerTest, AThrowingMessageIsLoggedAndTheRestOfTheQueueStillRuns) {
    engine::LogCapture log;
    manager.AddMessageToSceneQueue(Scenes::MainMenuScene,
                                   [] { throw std::runtime_error("broken step"); });
    manager.AddMessageToSceneQueue(Scenes::MainMenuScene, Note("after"));
    Load(Scenes::MainMenuScene);
    EXPECT_THAT(journal, ElementsAre("after"));
    EXPECT_TRUE(log.Contains("broken step"));
}

TEST_F(MessageQueueManagerTest, ADisposedManagerNoLongerRunsMessages) {
    manager.AddMessageToSceneQueue(Scenes::MainMenuScene, Note("main menu"));
    manager.AddMessageToSceneQueue(Scenes::LevelScene, Note("level"));
    manager.Dispose();
    // The load and the board event below cover both subscriptions, so neither may survive Dispose.
    Load(Scenes::MainMenuScene);
    EventManager::BoardCreated();
    EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
}  // namespace glimvale
