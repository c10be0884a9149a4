/*
 * Drives scene loading through a real engine, stepping frames by hand and checking what has
 * happened after each. The fixture registers three scenes whose builders record their names, and
 * subscribes to the load and unload signals, so a test can compare the order of events as lists of
 * names. A request does nothing until a later Step, so the number of steps is part of what each
 * test checks.
 */
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine {
namespace {

constexpr float Frame = 0.02f;

// Sees, when it wakes, whether the rest of its scene was built already.
struct FindsSibling : MonoBehaviour {
    bool sawSibling = false;
    // Find reports the sibling only if it exists by now, so the flag records the order of building
    // and waking.
    void Awake() override { sawSibling = GameObject::Find("sibling") != nullptr; }
};

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Loading Scene", "Main Menu", "Level Scene"})
            SceneManager::AddToBuild(name, [this, name](Scene&) {
                built.push_back(name);
                GameObject::Create(std::string(name) + " root").AddComponent<FindsSibling>();
                // Created after the component on purpose: an Awake run straight from AddComponent
                // would not find it.
                GameObject::Create("sibling");
            });
        SceneManager::sceneLoaded().Subscribe([this](Scene& scene, LoadSceneMode) { loaded.push_back(scene.name()); });
        SceneManager::sceneUnloaded().Subscribe([this](const Scene& scene) { unloaded.push_back(scene.name()); });
    }
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> names;
        for (int i = 0; i < SceneManager::sceneCount(); ++i) names.push_back(SceneManager::GetSceneAt(i).name());
        return names;
    }

    // A fresh engine for each test, so the build list starts empty and "Untitled" is the one
    // loaded scene. It must exist before SetUp, whose SceneManager calls go through it.
    Engine engine;
    LogCapture log;
    std::vector<std::string> built, loaded, unloaded;
};

using Names = std::vector<std::string>;

TEST_F(SceneManagerTest, AdditiveLoadsFinishOnePerFrameInStartOrder) {
    AsyncOperation first = SceneManager::LoadSceneAsync("Main Menu", LoadSceneMode::Additive);
    AsyncOperation second = SceneManager::LoadSceneAsync("Loading Scene", LoadSceneMode::Additive);
    // Nothing runs inside the request itself; the first Step is the earliest it can finish.
    EXPECT_FALSE(first.isDone());
    engine.Step(Frame);
    EXPECT_TRUE(first.isDone());
    EXPECT_FALSE(second.isDone());
    engine.Step(Frame);
    EXPECT_EQ(loaded, (Names{"Main Menu", "Loading Scene"}));
    EXPECT_EQ(LoadedNames(), (Names{"Untitled", "Main Menu", "Loading Scene"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Untitled") << "an additive load keeps the active scene";
}

TEST_F(SceneManagerTest, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
    SceneManager::LoadSceneAsync("Level Scene");
    engine.Step(Frame);
    GameObject* root = GameObject::Find("Level Scene root");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->GetComponent<FindsSibling>()->sawSibling);
    // The builder never names a scene for its objects, so this also shows that they land in the
    // one being built.
    EXPECT_EQ(&root->scene(), &SceneManager::GetActiveScene());
}

TEST_F(SceneManagerTest, SingleLoadReplacesEverythingButPersistentObjects) {
    GameObject& kept = GameObject::Create("kept");
    // Takes the object out of "Untitled", which the Single load below unloads.
    kept.DontDestroyOnLoad();
    SceneManager::LoadSceneAsync("Main Menu", LoadSceneMode::Additive);
    engine.Step(Frame);
    SceneManager::LoadSceneAsync("Level Scene", LoadSceneMode::Single);
    engine.Step(Frame);
    EXPECT_EQ(LoadedNames(), (Names{"Level Scene"}));
    // Both go within the one step, in the order they were loaded.
    EXPECT_EQ(unloaded, (Names{"Untitled", "Main Menu"}));
    EXPECT_TRUE(kept.IsAlive());
}

TEST_F(SceneManagerTest, UnloadingTheActiveSceneActivatesOneThatStays) {
    SceneManager::LoadSceneAsync("Loading Scene");
    SceneManager::LoadSceneAsync("Level Scene", LoadSceneMode::Additive);
    // Two operations need two frames. The first uses the default Single mode and becomes active;
    // the additive one leaves it so.
    engine.StepFrames(2, Frame);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading Scene");
    AsyncOperation unload = SceneManager::UnloadSceneAsync("Loading Scene");
    bool completed = false;
    unload.OnCompleted([&](AsyncOperation&) { completed = true; });
    engine.Step(Frame);
    EXPECT_TRUE(completed);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Level Scene");
    // Refused when requested, so the handle is empty and no step is needed.
    EXPECT_FALSE(SceneManager::UnloadSceneAsync("Level Scene")) << "the last scene stays";
}

TEST_F(SceneManagerTest, HeldActivationKeepsLaterOperationsWaiting) {
    AsyncOperation held = SceneManager::LoadSceneAsync("Main Menu", LoadSceneMode::Additive);
    held.SetAllowSceneActivation(false);
    AsyncOperation behind = SceneManager::LoadSceneAsync("Level Scene", LoadSceneMode::Additive);
    // Three frames would be enough for both loads if the first were not held.
    engine.StepFrames(3, Frame);
    EXPECT_FLOAT_EQ(held.progress(), 0.9f);
    EXPECT_FALSE(behind.isDone());
    held.SetAllowSceneActivation(true);
    // One frame for the released load and one for the load behind it.
    engine.StepFrames(2, Frame);
    EXPECT_EQ(loaded, (Names{"Main Menu", "Level Scene"}));
}

TEST_F(SceneManagerTest, UnknownSceneIsAnErrorWithoutAnOperation) {
    // An empty handle converts to false.
    EXPECT_FALSE(SceneManager::LoadSceneAsync("Level Editor"));
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // Indices start at 0 in the order of registration, so the third scene has index 2.
    EXPECT_EQ(SceneManager::GetBuildIndexByName("Level Scene"), 2);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
}

}  // namespace
}  // namespace engine
