/*
 * Sets up an owner holding an effect of two burst systems, one on the effect's object and one on
 * its child, and steps a live engine to check playing, detaching, timed return and timed
 * destruction. The waits fall on either side of the half-second animTime, so both returning too
 * early and not returning at all would fail.
 */
#include "presentation/effects/ParticleSystemGroup.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace glimvale {
namespace {

class ParticleSystemGroupTest : public ::testing::Test {
protected:
    static constexpr float Frame = 0.02f;

    ParticleSystemGroupTest() {
        owner.transform().SetPosition(engine::Vector3(3.0f, 4.0f, 0.0f));
        effect.transform().SetParent(&owner.transform(), false);
        burst = &AddSystem(effect);
        auto& child = engine::GameObject::Create("Sparks");
        child.transform().SetParent(&effect.transform(), false);
        sparks = &AddSystem(child);
        // Added last, so both systems already exist when the group collects them.
        group = &effect.AddComponent<ParticleSystemGroup>();
    }

    // One burst of short-lived particles that does not loop.
    static engine::ParticleSystem& AddSystem(engine::GameObject& object) {
        auto& system = object.AddComponent<engine::ParticleSystem>();
        system.main().loop = false;
        system.main().duration = 0.2f;
        system.main().startLifetime = 0.3f;
        system.emission().rateOverTime = 0.0f;
        system.emission().burstCount = 4;
        return system;
    }

    void Seconds(float seconds) {
        // Adding one half before truncating rounds to the nearest frame: 0.6 / 0.02 may come out
        // just under 30 in floating point and would otherwise lose a frame.
        engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame);
    }

    engine::Engine engine;
    engine::GameObject& owner = engine::GameObject::Create("Owner");
    engine::GameObject& effect = engine::GameObject::Create("Effect");
    engine::ParticleSystem* burst = nullptr;
    engine::ParticleSystem* sparks = nullptr;
    ParticleSystemGroup* group = nullptr;
};

TEST_F(ParticleSystemGroupTest, PlaysEverySystemAsOneEffectUntilTheLastParticleIsGone) {
    EXPECT_TRUE(group->AllParticlesComplete());
    group->Play(false);
    EXPECT_TRUE(burst->isPlaying());
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_FALSE(group->AllParticlesComplete());
    EXPECT_EQ(effect.transform().parent(), &owner.transform());
    // The cycle of 0.2 s and the lifetime of 0.3 s add up to 0.5 s, so 0.6 s leaves a margin.
    Seconds(0.6f);
    EXPECT_TRUE(group->AllParticlesComplete()) << "a cycle and a lifetime later";

    group->Play(true);
    EXPECT_EQ(effect.transform().parent(), nullptr) << "detached";
    EXPECT_FLOAT_EQ(effect.transform().position().x, 3.0f) << "where it was";
    // Children are left out on purpose: the child system must still be stopped, because the group
    // holds it in its own list.
    group->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(group->AllParticlesComplete());
    EXPECT_EQ(burst->particleCount(), 0);
}

TEST_F(ParticleSystemGroupTest, ADisabledGroupPlaysNothingAndStaysWhereItIs) {
    group->SetEnabled(false);
    // Asks to be detached as well, to show that a disabled group returns before it touches the
    // parent.
    group->Play(true);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(effect.transform().parent(), &owner.transform());
}

TEST_F(ParticleSystemGroupTest, TheReturnsComeBackUnderTheParentAfterTheirTimeWhateverTheOwnerDoes) {
    // Both passes share one fixture, so each puts the effect, its time and at the end the owner
    // back into the starting state.
    for (const bool playFirst : {true, false}) {
        SCOPED_TRACE(playFirst ? "play and return" : "wait for completion and return");
        effect.SetActive(true);
        group->animTime = 0.5f;
        if (playFirst) {
            group->PlayAndReturnToParent(&owner.transform());
        } else {
            group->Play(false);
            group->WaitForCompletionAndReturnToParent(&owner.transform());
        }
        EXPECT_EQ(effect.transform().parent(), nullptr);
        EXPECT_TRUE(burst->isPlaying());
        // The effect is detached by now, so switching off its former parent does not switch it
        // off, and the return must still come.
        owner.SetActive(false);  // the owner goes back to its pool
        // 20 frames make 0.4 s, short of the 0.5 s animTime; the next 10 frames bring the total to
        // 0.6 s.
        Seconds(0.4f);
        EXPECT_EQ(effect.transform().parent(), nullptr) << "not yet";
        Seconds(0.2f);
        EXPECT_EQ(effect.transform().parent(), &owner.transform());
        EXPECT_EQ(effect.transform().localPosition(), engine::Vector3::zero());
        EXPECT_EQ(burst->particleCount(), 0);
        EXPECT_FALSE(burst->isEmitting());
        // PlayAndReturnToParent passes stayActive as true, the waiting variant as false.
        EXPECT_EQ(effect.activeSelf(), playFirst) << "only the wait switches it off";
        owner.SetActive(true);
    }
}

TEST_F(ParticleSystemGroupTest, AnEffectWhoseParentDiedMeanwhileIsDestroyedInsteadOfLeftBehind) {
    auto& holder = engine::GameObject::Create("Holder");
    // The handle turns empty when the object is destroyed, whereas the plain reference `effect`
    // could not be examined after that.
    engine::Ref<engine::GameObject> effectHandle = &effect;
    group->PlayAndReturnToParent(&holder.transform());
    // Destroyed while the routine is waiting, so its parent reference keeps an identity but no
    // longer has an object.
    engine::Destroy(holder);
    Seconds(0.6f);
    EXPECT_FALSE(effectHandle);
}

TEST_F(ParticleSystemGroupTest, PlaysDetachedAndGoesAwayAfterItsTimeInTheColourItIsGiven) {
    engine::Ref<engine::GameObject> effectHandle = &effect;
    group->SetParticleColors(engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Checked on the child's system, to show that the colour reaches further than the group's own
    // object.
    EXPECT_EQ(sparks->main().startColor, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    group->PlayAndDestroyObject();
    EXPECT_EQ(effect.transform().parent(), nullptr);
    EXPECT_TRUE(burst->isPlaying());
    // With the default animTime of 0.5 s the object must still be there at 0.4 s and be gone at
    // 0.6 s.
    Seconds(0.4f);
    EXPECT_TRUE(effectHandle);
    Seconds(0.2f);
    EXPECT_FALSE(effectHandle);
}

}  // namespace
}  // namespace glimvale
