/*
 * Runs the shared state machine base through a minimal controller whose states write their enter,
 * exit and update calls to one global trace. Comparing the whole trace checks both which calls
 * were made and in what order. The fixture empties the trace before each test, since lines of an
 * earlier test would otherwise carry over.
 */
#include "core/state/StateController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimvale {
namespace {

std::vector<std::string> g_trace;

struct TestState : IState {
    std::string name;
    explicit TestState(std::string n) : name(std::move(n)) {}
    void EnterState() override { g_trace.push_back("enter " + name); }
    void ExitState() override { g_trace.push_back("exit " + name); }
    void UpdateState() override { g_trace.push_back("update " + name); }
};
// Adds nothing but a type of its own, which is what a typeid comparison looks at.
struct SpecialState : TestState {
    using TestState::TestState;
};

// Dispose has to be overridden to make the class concrete; the states are fixture members, so
// there is nothing to release.
struct TestController : StateController<TestState> {
    void Dispose() override {}
};

class StateControllerTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    TestController controller;
    TestState idle{"idle"};
    TestState busy{"busy"};
    SpecialState special{"special"};
};

TEST_F(StateControllerTest, InitializeEntersOnceAndRefusesASecondTime) {
    controller.Initialize(&idle);
    EXPECT_EQ(controller.CurrentState(), &idle);
    try {
        controller.Initialize(&busy);
        FAIL() << "expected a second Initialize to fail";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "State controller is already initialized!");
    }
    EXPECT_EQ(controller.CurrentState(), &idle);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter idle"}));
}

TEST_F(StateControllerTest, UpdateBeforeInitializeFails) {
    try {
        controller.UpdateState();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "StateController not initialized!");
    }
}

TEST_F(StateControllerTest, ChangeBeforeInitializeIsIgnored) {
    // Without a current state the call returns before it looks at its argument, and busy is not
    // kept for later either.
    controller.ChangeState(&busy);
    EXPECT_EQ(controller.CurrentState(), nullptr);
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(StateControllerTest, ChangeLeavesThenEntersAndSkipsTheSameObject) {
    controller.Initialize(&idle);
    // idle and busy share a class, so it is the pointer comparison that makes this call a no-op
    // and the next one a change.
    controller.ChangeState(&idle);
    controller.ChangeState(&busy);
    controller.UpdateState();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter idle", "exit idle", "enter busy", "update busy"}));
}

TEST_F(StateControllerTest, AbsentStateIsRefusedBeforeLeavingTheCurrentOne) {
    controller.Initialize(&idle);
    EXPECT_THROW(controller.ChangeState(nullptr), std::invalid_argument);
    EXPECT_EQ(controller.CurrentState(), &idle);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter idle"}));
}

TEST_F(StateControllerTest, CurrentStateIsMatchesTheExactClass) {
    // With no current state the null check short-circuits; typeid on a dereferenced null pointer
    // would throw std::bad_typeid.
    EXPECT_FALSE(controller.CurrentStateIs<TestState>());
    controller.Initialize(&special);
    EXPECT_TRUE(controller.CurrentStateIs<SpecialState>());
    EXPECT_FALSE(controller.CurrentStateIs<TestState>());
}

TEST_F(StateControllerTest, EnterMayChangeStateAgain) {
    struct Bouncing : TestState {
        TestController* controller;
        TestState* next;
        Bouncing(TestController* c, TestState* n) : TestState("bouncing"), controller(c), next(n) {}
        void EnterState() override {
            TestState::EnterState();
            // Runs inside the outer ChangeState, which has already made bouncing current. This
            // inner call therefore exits bouncing and sets busy, and the outer one returns without
            // touching the current state again.
            controller->ChangeState(next);
        }
    } bouncing(&controller, &busy);
    controller.Initialize(&idle);
    controller.ChangeState(&bouncing);
    EXPECT_EQ(controller.CurrentState(), &busy);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"enter idle", "exit idle", "enter bouncing",
                                                 "exit bouncing", "enter busy"}));
}

}  // namespace
}  // namespace glimvale
