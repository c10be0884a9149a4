#include "level/SessionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "progress/config/Configurations.h"

namespace glimvale {
namespace {

using engine::SceneManager;

constexpr float Frame = 0.02f;

// Two scenes that each build a session, as the loading scene does at every move through it, and
// one that builds none; the scenes' components are served by a scene container below the
// application's.
class SessionManagerTest : public ::testing::Test {
protected:
    SessionManagerTest() {
        services.Bind<Configurations>();
        services.Initialize();
        for (const char* name : {"Loading", "Other Loading"})
            SceneManager::AddToBuild(name, [this](engine::Scene&) {
                made.emplace_back(&scene->AddComponent<SessionManager>(
                    engine::GameObject::Create("Session Manager")));
            });
        SceneManager::AddToBuild("Level", [](engine::Scene&) {});
    }
    void Load(const char* name) {
        engine::AsyncOperation operation = SceneManager::LoadSceneAsync(name);
        engine.StepUntil([&] { return operation.isDone(); }, 5, Frame);
        engine.Step(Frame);  // a copy that removes itself is gone at the end of its frame
    }
    int LiveSessions() const {
        int count = 0;
        for (const engine::Ref<SessionManager>& session : made)
            count += session ? 1 : 0;
        return count;
    }

    engine::Engine engine;
    di::Container services;
    std::unique_ptr<di::Container> scene = services.CreateChild();
    std::vector<engine::Ref<SessionManager>> made;
};

TEST_F(SessionManagerTest, TheFirstSessionServesTheWholeGameAndLaterCopiesRemoveThemselves) {
    EXPECT_EQ(services.TryResolve<SessionManager>(), nullptr) << "no session before the first";
    Load("Loading");
    SessionManager* first = SessionManager::Instance.Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetConfigurations(), &services.Resolve<Configurations>());
    first->bombIncrementsMagicBall = 4;  // a value the copies do not have

    for (const char* name : {"Level", "Loading", "Other Loading", "Loading", "Level"}) {
        SCOPED_TRACE(name);
        Load(name);
        EXPECT_EQ(SessionManager::Instance.Get(), first);
        EXPECT_EQ(services.TryResolve<SessionManager>(), first);
        EXPECT_EQ(scene->TryResolve<SessionManager>(), first);
        EXPECT_EQ(LiveSessions(), 1);
    }
    EXPECT_EQ(made.size(), 4u);
    EXPECT_TRUE(first->gameObject().survivesSceneChanges());
    EXPECT_EQ(first->bombIncrementsMagicBall, 4);

    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(SessionManager::Instance.Get(), nullptr);
    EXPECT_EQ(services.TryResolve<SessionManager>(), nullptr) << "a session gone is absent";
}

}  // namespace
}  // namespace glimvale
