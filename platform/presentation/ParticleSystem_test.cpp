/*
 * Drives the particle emitter with fixed steps of game time and checks its counts and state after
 * exact numbers of frames. Tests build their emitters through one helper that gives the same
 * one-shot settings, then change what they need before calling Play, since the burst is emitted
 * inside Play itself. From there the engine's steps age particles and pay out the emission rate.
 * The expected counts follow from the helper's numbers, so a change there shifts the results of
 * several tests.
 */
#include "platform/presentation/ParticleSystem.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {
namespace {

// An eighth of a second is exact in binary, so emission and lifetimes land on frames.
constexpr float Frame = 0.125f;

// GoogleTest builds a new fixture for each test, so no objects, particles or elapsed time carry
// over from one test to the next.
class ParticleSystemTest : public ::testing::Test {
protected:
    // A one-shot effect: a burst of three and five a second, each living 0.5 s.
    ParticleSystem& MakeEffect(const char* name = "Effect", Transform* parent = nullptr) {
        GameObject& object = GameObject::Create(name);
        if (parent)
            object.transform().SetParent(parent);
        // The component is added before it is configured. That works because playOnAwake is off by
        // default, so nothing is emitted until the test calls Play.
        auto& system = object.AddComponent<ParticleSystem>();
        system.main().duration = 1.0f;
        system.main().loop = false;
        system.main().startLifetime = 0.5f;
        system.emission().burstCount = 3;
        system.emission().rateOverTime = 5.0f;
        return system;
    }

    Engine engine;
};

TEST_F(ParticleSystemTest, OneShotIsCompleteAfterDurationAndLifetime) {
    ParticleSystem& system = MakeEffect();
    system.Play();
    EXPECT_TRUE(system.isPlaying());
    EXPECT_EQ(system.particleCount(), 3);

    // The rate pays 5 * 0.125 = 0.625 of a particle per frame, so whole ones come out on frames 2,
    // 4, 5, 7 and 8. The one from frame 7 (0.875 s) dies at 1.375 s, which leaves just the one
    // from frame 8.
    engine.StepFrames(11, Frame);  // 1.375 s: emission is over, the last particle still lives
    EXPECT_TRUE(system.isPlaying());
    EXPECT_FALSE(system.isEmitting());
    EXPECT_EQ(system.particleCount(), 1);

    // The last particle was emitted at 1.0 s and lives 0.5 s, so this step ends both the particle
    // and the playing state.
    engine.Step(Frame);  // 1.5 s
    EXPECT_FALSE(system.isPlaying());
    EXPECT_FALSE(system.IsAlive());
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleSystemTest, RateAndBurstEmitTheExpectedNumber) {
    ParticleSystem& system = MakeEffect();
    // A lifetime longer than the test keeps particles from dying, so the count equals the number
    // emitted.
    system.main().startLifetime = 10.0f;
    system.Play();
    engine.StepFrames(8, Frame);  // the whole cycle
    EXPECT_EQ(system.particleCount(), 3 + 5);

    system.Play();  // a system that stopped emitting starts a new cycle
    EXPECT_TRUE(system.isEmitting());
    EXPECT_EQ(system.particleCount(), 8 + 3);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem& system = MakeEffect();
    system.main().maxParticles = 2;
    system.Play();
    // The burst asks for three, but the cap lets only two through.
    EXPECT_EQ(system.particleCount(), 2);
}

TEST_F(ParticleSystemTest, LoopingSystemPlaysUntilStoppedAndItsParticlesThenDie) {
    ParticleSystem& system = MakeEffect();
    system.main().loop = true;
    system.Play();
    // 40 frames are 5 s, five times the duration, so a system that did not loop would have
    // finished long before.
    engine.StepFrames(40, Frame);
    EXPECT_TRUE(system.isPlaying());
    EXPECT_GT(system.particleCount(), 0);

    system.Stop();
    EXPECT_FALSE(system.isPlaying());
    EXPECT_TRUE(system.IsAlive());  // what was emitted lives on
    // Three frames are 0.375 s, less than the 0.5 s lifetime, so the newest particles survive; the
    // fourth frame reaches 0.5 s and removes them.
    engine.StepFrames(3, Frame);
    EXPECT_TRUE(system.IsAlive());
    engine.Step(Frame);
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, PlayingAPlayingSystemChangesNothing) {
    ParticleSystem& system = MakeEffect();
    system.Play();
    engine.StepFrames(2, Frame);
    float time = system.time();
    system.Play();
    EXPECT_EQ(system.time(), time);
    // Two frames owe 1.25 particles, so one has joined the burst of three. A restart would have
    // added another burst.
    EXPECT_EQ(system.particleCount(), 3 + 1);
}

TEST_F(ParticleSystemTest, ChildrenFollowOnlyWhenAsked) {
    ParticleSystem& parent = MakeEffect("Parent");
    ParticleSystem& child = MakeEffect("Child", &parent.transform());
    ParticleSystem& grandchild = MakeEffect("Grandchild", &child.transform());

    parent.Play(false);
    EXPECT_FALSE(child.isPlaying());
    // The parent is already playing here, yet the call must still reach the child and grandchild.
    parent.Play();
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(grandchild.isPlaying());

    parent.Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(parent.isPlaying());
    EXPECT_EQ(parent.particleCount(), 0);
    EXPECT_TRUE(child.isPlaying());
    EXPECT_TRUE(parent.IsAlive());  // its children still play
    EXPECT_FALSE(parent.IsAlive(false));

    parent.Clear();
    EXPECT_EQ(grandchild.particleCount(), 0);
    EXPECT_TRUE(grandchild.isPlaying());  // clearing does not stop
    parent.Stop();
    EXPECT_FALSE(grandchild.isPlaying());
}

TEST_F(ParticleSystemTest, SwitchedOffSystemDoesNotPlayAndSwitchingOffClears) {
    ParticleSystem& system = MakeEffect();
    system.Play();
    system.gameObject().SetActive(false);
    EXPECT_FALSE(system.IsAlive());

    system.Play();
    EXPECT_FALSE(system.isPlaying());
    // The Play refused while the object was off is not remembered: switching it on starts nothing
    // unless playOnAwake is set.
    system.gameObject().SetActive(true);
    EXPECT_FALSE(system.isPlaying());

    system.main().playOnAwake = true;
    system.gameObject().SetActive(false);
    system.gameObject().SetActive(true);
    EXPECT_TRUE(system.isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesCarryTheStartSettings) {
    ParticleSystem& system = MakeEffect();
    system.transform().SetPosition({2.0f, 3.0f, 0.0f});
    system.main().startColor = Color(1.0f, 0.0f, 0.0f, 0.5f);
    system.main().startSize = 0.25f;
    system.main().startRotation = Mathf::PI / 2.0f;
    system.Play();

    // Smaller than the burst of three, so this also checks that GetParticles stops at the end of
    // the buffer.
    std::array<Particle, 2> buffer;
    EXPECT_EQ(system.GetParticles(buffer), 2);
    const Particle& first = buffer[0];
    EXPECT_EQ(first.position, Vector3(2.0f, 3.0f, 0.0f));
    EXPECT_EQ(first.color, Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(first.size3D, Vector3(0.25f, 0.25f, 0.25f));
    EXPECT_NEAR(first.rotation3D.z, 90.0f, 1e-4f);
    EXPECT_FLOAT_EQ(first.remainingLifetime, 0.5f);
}

// With a duration of zero a looping system could begin cycles endlessly within one frame, so
// returning from StepFrames is itself part of the check.
TEST_F(ParticleSystemTest, DegenerateSettingsNeitherHangNorEmit) {
    ParticleSystem& system = MakeEffect();
    system.main().duration = 0.0f;
    system.main().loop = true;
    system.main().startLifetime = 0.0f;
    system.Play();
    engine.StepFrames(3, Frame);
    EXPECT_TRUE(system.isPlaying());
    EXPECT_EQ(system.particleCount(), 0);

    // Settings are read while playing: clearing the flag lets the running system finish on the
    // next step.
    system.main().loop = false;
    engine.Step(Frame);
    EXPECT_FALSE(system.isPlaying());
}

}  // namespace
}  // namespace engine
