/*
 * Loads two scenes that each create a tracker and records every focus report that reaches the
 * event hub. The fixture registers the scenes and listens to the hub, and the test switches the
 * focus between loads. The recorded pairs then show which tracker spoke and whether it called its
 * report the first.
 */
#include "app/ApplicationFocusTracker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace glimvale {
namespace {

using ::testing::ElementsAre;
using Report = std::pair<bool, bool>;  // hasFocus, isFirstStart

constexpr float Frame = 0.02f;

class ApplicationFocusTrackerTest : public ::testing::Test {
protected:
    ApplicationFocusTrackerTest() {
        for (const char* name : {"First", "Second"})
            engine::SceneManager::AddToBuild(name, [](engine::Scene&) {
                engine::GameObject::Create("Tracker").AddComponent<ApplicationFocusTracker>();
            });
        // The event is static and outlives the fixture, so the destructor has to unsubscribe, or a
        // later report would call a destroyed object.
        EventManager::OnApplicationFocusChanged.Subscribe(
            this, &ApplicationFocusTrackerTest::FocusEventHandler);
    }
    ~ApplicationFocusTrackerTest() override {
        EventManager::OnApplicationFocusChanged.Unsubscribe(
            this, &ApplicationFocusTrackerTest::FocusEventHandler);
    }
    void FocusEventHandler(const ApplicationFocusChangedEventArgs& args) {
        reports.emplace_back(args.hasFocus, args.isFirstStart);
    }
    void Load(const char* name) {
        engine::AsyncOperation operation = engine::SceneManager::LoadSceneAsync(name);
        engine.StepUntil([&] { return operation.isDone(); }, 5, Frame);
    }

    // Members are constructed before the constructor's body runs, so the engine already exists
    // when the scenes are registered.
    engine::Engine engine;
    std::vector<Report> reports;
};

TEST_F(ApplicationFocusTrackerTest,
       TheFirstTrackerServesEveryLaterSceneAndOnlyItsFirstReportIsTheStart) {
    Load("First");
    ApplicationFocusTracker* first = ApplicationFocusTracker::Instance.Get();
    ASSERT_NE(first, nullptr);
    engine.SetApplicationFocus(false);

    Load("Second");                    // replaces the first scene; its own tracker removes itself
    engine.SetApplicationFocus(true);  // the duplicate still exists in this frame
    engine.Step(Frame);
    engine.SetApplicationFocus(false);

    EXPECT_EQ(ApplicationFocusTracker::Instance.Get(), first);
    EXPECT_TRUE(first->gameObject().survivesSceneChanges());
    EXPECT_EQ(engine::GameObject::Find("Tracker"), &first->gameObject());
    // Three focus changes give three reports. Had the duplicate spoken too, the second change
    // would have added a further pair with isFirstStart true, since each tracker starts with that
    // flag set.
    EXPECT_THAT(reports,
                ElementsAre(Report{false, true}, Report{true, false}, Report{false, false}));
}

}  // namespace
}  // namespace glimvale
