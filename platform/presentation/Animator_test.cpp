/*
 * Drives an Animator through a small state graph, stepping the engine in fixed frames and checking
 * which state is current, how far it has run and what its parameters hold. The fixture's
 * controller leaves idle by a trigger, a bool from any state or an integer threshold, and one
 * behaviour object notes entries into idle and damaged. Parameter changes take effect at the next
 * engine step, while Play takes effect at once. The last two tests need no engine: they check that
 * the controller refuses bad descriptions and how it orders transitions.
 */
#include "platform/presentation/Animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace engine {
namespace {

// One frame moves a 1.0 s state on by 0.125 of its length and the 0.5 s shake state by 0.25.
constexpr float Frame = 0.125f;  // exact in binary

// Clears the listed bools on entering a state, and records each entry.
struct ResetBoolsOnEnter : StateMachineBehaviour {
    std::vector<std::string> bools;
    std::vector<int> entered;
    void OnStateEnter(Animator& animator, const AnimatorStateInfo& info, int layer) override {
        EXPECT_EQ(layer, 0);
        entered.push_back(info.shortNameHash);
        // Clearing happens inside the entry callback, so the bool that caused an Any State
        // transition is already false when conditions are next tested.
        for (const auto& name : bools)
            animator.SetBool(name, false);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    // The state added first, idle, is where the animator starts. Idle and damaged share one
    // behaviour instance, so its entry list covers both, while entries into shake and levelled
    // leave no record.
    AnimatorTest() : behaviour(std::make_shared<ResetBoolsOnEnter>()) {
        behaviour->bools = {"Damaged"};
        auto controller = std::make_shared<AnimatorController>();
        controller->AddParameter("Damaged", AnimatorParameterType::Bool)
            .AddParameter("Shake", AnimatorParameterType::Trigger)
            .AddParameter("Level", AnimatorParameterType::Int, 1)
            .AddState("idle", 1.0f, true, {behaviour})
            .AddState("shake", 0.5f)
            .AddState("damaged", 0.25f, false, {behaviour})
            .AddState("levelled", 1.0f)
            .AddTransition({"idle", "shake", {{"Shake"}}})
            .AddTransition({"shake", "idle", {}, 1.0f})
            .AddTransition({"levelled", "idle", {{"Level", AnimatorConditionMode::Less, 2}}})
            .AddTransition({std::string(AnimatorController::AnyState), "damaged", {{"Damaged"}}})
            .AddTransition({"idle", "levelled", {{"Level", AnimatorConditionMode::Greater, 2}}});
        animator.SetController(controller);
    }

    bool InState(const char* name) const {
        return animator.GetCurrentAnimatorStateInfo(0).IsName(name);
    }
    float NormalizedTime() const { return animator.GetCurrentAnimatorStateInfo(0).normalizedTime; }

    Engine engine;
    std::shared_ptr<ResetBoolsOnEnter> behaviour;
    // Members are initialised in declaration order, so the engine already exists when this
    // initialiser creates the object.
    Animator& animator = GameObject::Create("Figure").AddComponent<Animator>();
};

TEST_F(AnimatorTest, StartsInTheFirstStateWithDefaults) {
    EXPECT_TRUE(InState("idle"));
    // The layer name and a dot may precede the state name.
    EXPECT_TRUE(InState("Base Layer.idle"));
    EXPECT_FALSE(InState("shake"));
    EXPECT_EQ(animator.GetInteger("Level"), 1);
    // One entry is recorded although no frame has been stepped: setting the controller enters the
    // first state straight away.
    EXPECT_EQ(behaviour->entered, std::vector<int>{Animator::StringToHash("idle")});
}

TEST_F(AnimatorTest, NormalisedTimeRunsWithGameTime) {
    engine.StepFrames(3, Frame);
    EXPECT_FLOAT_EQ(NormalizedTime(), 0.375f);
    engine.StepFrames(10, Frame);
    // 13 frames of 0.125 s over a 1.0 s length give 1.625: one full pass and 0.625 of the next.
    EXPECT_FLOAT_EQ(NormalizedTime(), 1.625f);  // a looping state counts on
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, TriggerIsUsedUpByItsTransitionAndExitTimeLeadsBack) {
    const int shake = Animator::StringToHash("Shake");
    animator.SetTrigger(shake);
    // A pending trigger reads as true through GetBool until a transition takes it.
    EXPECT_TRUE(animator.GetBool(shake));
    engine.Step(Frame);
    EXPECT_TRUE(InState("shake"));
    EXPECT_FALSE(animator.GetBool("Shake"));
    // The frame that takes the transition adds none of its own time to the new state.
    EXPECT_EQ(NormalizedTime(), 0.0f);

    engine.StepFrames(3, Frame);
    EXPECT_TRUE(InState("shake"));
    // Three frames are 0.375 s of a 0.5 s state, which is 0.75. The next frame brings it to 1.0,
    // the exit time of the unconditional transition to idle.
    EXPECT_FLOAT_EQ(NormalizedTime(), 0.75f);
    engine.Step(Frame);  // played through
    EXPECT_TRUE(InState("idle"));
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    animator.SetTrigger("Shake");
    animator.ResetTrigger("Shake");
    engine.Step(Frame);
    EXPECT_TRUE(InState("idle"));
}

TEST_F(AnimatorTest, BoolFromAnyStateEntersAndTheStateBehaviourClearsIt) {
    engine.Step(Frame);
    animator.SetBool("Damaged", true);
    engine.Step(Frame);
    EXPECT_TRUE(InState("damaged"));
    EXPECT_FALSE(animator.GetBool("Damaged"));
    EXPECT_EQ(behaviour->entered.back(), Animator::StringToHash("damaged"));

    // Without a condition left true, nothing re-enters the state.
    engine.StepFrames(4, Frame);
    // Four frames are 0.5 s, twice the state's length, yet it stays: damaged has no transition out
    // of its own.
    EXPECT_TRUE(InState("damaged"));
    // The two entries are idle at the start and damaged once.
    EXPECT_EQ(behaviour->entered.size(), 2u);
}

TEST_F(AnimatorTest, IntConditionsCompareWithTheirThreshold) {
    // Greater is strict, so 2 against a threshold of 2 stays in idle and 3 is the first value that
    // leaves it.
    animator.SetInteger("Level", 2);
    engine.Step(Frame);
    EXPECT_TRUE(InState("idle"));
    animator.SetInteger("Level", 3);
    engine.Step(Frame);
    EXPECT_TRUE(InState("levelled"));
    // The way back needs a value below 2, which 0 meets.
    animator.SetInteger("Level", 0);
    engine.Step(Frame);
    EXPECT_TRUE(InState("idle"));
}

TEST_F(AnimatorTest, PlayEntersByNameAndKeepsTimeOnlyWhenAsked) {
    animator.Play("Base Layer.shake", 0, 0.0f);
    EXPECT_TRUE(InState("shake"));
    engine.Step(Frame);
    // One frame of 0.125 s over the 0.5 s length gives 0.25.
    EXPECT_FLOAT_EQ(NormalizedTime(), 0.25f);

    animator.Play("shake");  // already playing: goes on
    EXPECT_FLOAT_EQ(NormalizedTime(), 0.25f);
    animator.Play("shake", 0, 0.0f);  // from its start
    EXPECT_EQ(NormalizedTime(), 0.0f);
    // Layer -1 is accepted as well as 0, and the start time is a fraction of the state's length,
    // not seconds.
    animator.Play("damaged", -1, 0.5f);
    EXPECT_FLOAT_EQ(NormalizedTime(), 0.5f);
    EXPECT_EQ(behaviour->entered.back(), Animator::StringToHash("damaged"));
}

TEST_F(AnimatorTest, UnknownNamesAndWrongTypesOnlyWarn) {
    LogCapture log;
    animator.SetBool("Missing", true);
    animator.SetBool("Level", true);
    animator.SetInteger("Damaged", 4);
    animator.Play("nowhere");
    animator.Play("shake", 1);
    // One warning for each call: an unknown parameter, a bool written to an int, an int written to
    // a bool, an unknown state and a layer that does not exist. The checks below show that none of
    // them changed state or values.
    EXPECT_EQ(log.Count(LogType::Warning), 5u);
    EXPECT_TRUE(log.Contains("Missing"));
    EXPECT_TRUE(InState("idle"));
    EXPECT_EQ(animator.GetInteger("Level"), 1);
    EXPECT_FALSE(animator.GetBool("Damaged"));
}

TEST_F(AnimatorTest, SwitchingTheObjectOffAndOnStartsAfresh) {
    animator.SetInteger("Level", 3);
    // Play has already left idle here, so finding idle again after the switch proves a restart and
    // not just an unchanged state.
    animator.Play("shake");
    animator.gameObject().SetActive(false);
    animator.gameObject().SetActive(true);
    EXPECT_TRUE(InState("idle"));
    EXPECT_EQ(animator.GetInteger("Level"), 1);
}

TEST_F(AnimatorTest, WithoutAControllerNothingPlays) {
    auto& bare = GameObject::Create("Bare").AddComponent<Animator>();
    LogCapture log;
    bare.SetTrigger("Shake");
    engine.Step(Frame);
    // With no controller there is no current state, and the state info carries a hash of 0.
    EXPECT_EQ(bare.GetCurrentAnimatorStateInfo(0).shortNameHash, 0);
    // The warning comes from SetTrigger; stepping a bare animator adds none.
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST(AnimatorControllerTest, RefusesBrokenDescriptions) {
    // Builds a fresh valid controller for each case, so that one refused edit cannot influence the
    // next.
    auto base = [] {
        AnimatorController controller;
        controller.AddParameter("Flag", AnimatorParameterType::Bool)
            .AddParameter("Go", AnimatorParameterType::Trigger)
            .AddParameter("Count", AnimatorParameterType::Int)
            .AddState("a", 1.0f)
            .AddState("b", 1.0f);
        return controller;
    };
    using Edit = void (*)(AnimatorController&);
    // The lambdas capture nothing, which lets them convert to plain function pointers. The first
    // four cases are a repeated parameter, a repeated state, the reserved state name and a
    // negative length.
    const Edit broken[] = {
        [](AnimatorController& c) { c.AddParameter("Flag", AnimatorParameterType::Int); },
        [](AnimatorController& c) { c.AddState("a", 2.0f); },
        [](AnimatorController& c) { c.AddState("Any State", 1.0f); },
        [](AnimatorController& c) { c.AddState("c", -1.0f); },
        [](AnimatorController& c) {
            c.AddTransition({"a", "missing", {}});
        },
        [](AnimatorController& c) {
            c.AddTransition({"a", "b", {{"Nope"}}});
        },
        [](AnimatorController& c) {
            // A trigger can be tested for being set, but not for being unset.
            c.AddTransition({"a", "b", {{"Go", AnimatorConditionMode::IfNot}}});
        },
        [](AnimatorController& c) {
            // The default condition mode suits bools and triggers; an int needs a comparison with
            // a threshold.
            c.AddTransition({"a", "b", {{"Count"}}});
        },
        [](AnimatorController& c) {
            c.AddTransition({"a", "b", {{"Flag", AnimatorConditionMode::Greater, 1}}});
        },
        [](AnimatorController& c) {
            // A transition from any state must have a condition.
            c.AddTransition({std::string(AnimatorController::AnyState), "b", {}});
        },
    };
    for (size_t i = 0; i < std::size(broken); ++i) {
        AnimatorController controller = base();
        EXPECT_THROW(broken[i](controller), std::invalid_argument) << "case " << i;
        // A refused call must leave states and transitions as they were, so the two base states
        // and no transitions remain.
        EXPECT_EQ(controller.states().size(), 2u);
        EXPECT_TRUE(controller.transitions().empty());
    }
}

// Both transitions wait for the same trigger, so their order decides which one takes it. The one
// from any state is added second but must be stored at index 0.
TEST(AnimatorControllerTest, AnyStateTransitionsAreTriedFirst) {
    AnimatorController controller;
    controller.AddParameter("Go", AnimatorParameterType::Trigger)
        .AddState("a", 1.0f)
        .AddState("b", 1.0f)
        .AddTransition({"a", "b", {{"Go"}}})
        .AddTransition({std::string(AnimatorController::AnyState), "a", {{"Go"}}});
    ASSERT_EQ(controller.transitions().size(), 2u);
    EXPECT_EQ(controller.transitions()[0].from, AnimatorController::AnyStateIndex);
}

}  // namespace
}  // namespace engine
