/*
 * Builds an effect with a shadow object beneath it and checks the sprite in three states: system
 * not playing, one live particle, two live particles. The particle count is controlled by the
 * burst size alone.
 */
#include "presentation/effects/ParticleShadow.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace glimvale {
namespace {

class ParticleShadowTest : public ::testing::Test {
protected:
    ParticleShadowTest() {
        effect.transform().SetPosition(engine::Vector3(2.0f, 3.0f, 0.0f));
        system = &effect.AddComponent<engine::ParticleSystem>();
        // No looping and no steady emission, so the live particles are exactly those of the burst
        // each test asks for.
        system->main().loop = false;
        system->main().duration = 1.0f;
        system->main().startLifetime = 1.0f;
        // An alpha of 128 / 255 is about 0.502; a quarter of it is about 0.1255, which lies within
        // the 0.001 tolerance around 0.125 used below.
        system->main().startColor = engine::Color(1.0f, 1.0f, 1.0f, 128.0f / 255.0f);
        system->emission().rateOverTime = 0.0f;
        auto& shadowObject = engine::GameObject::Create("Shadow");
        shadowObject.transform().SetParent(&effect.transform(), false);
        sprite = &shadowObject.AddComponent<engine::SpriteRenderer>();
        shadow = &shadowObject.AddComponent<ParticleShadow>();
        shadow->shadowSprite = sprite;
        shadow->particleSystem = system;
        // Switching the object off and on runs OnEnable with both references in place, so the
        // particle buffer is sized from the assigned system.
        shadowObject.SetActive(false);
        shadowObject.SetActive(true);
    }

    engine::Engine engine;
    engine::GameObject& effect = engine::GameObject::Create("Effect");
    engine::ParticleSystem* system = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
    ParticleShadow* shadow = nullptr;
};

TEST_F(ParticleShadowTest, FollowsASingleParticleAtAQuarterOfItsOpacityAndHidesOtherwise) {
    engine.StepFrames(1, 0.02f);
    EXPECT_FALSE(sprite->enabled()) << "not playing";

    system->emission().burstCount = 1;
    system->Play();
    engine.StepFrames(1, 0.02f);
    ASSERT_EQ(system->particleCount(), 1);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_NEAR(sprite->color().a, 0.125f, 0.001f);
    const engine::Vector3 expected = system->particles()[0].position + ParticleShadow::ShadowOffset;
    EXPECT_EQ(sprite->transform().position(), expected);
    // The particle still has its starting size, so the ratio is 1 and the scale is ShadowScale
    // itself.
    EXPECT_NEAR(sprite->transform().localScale().x, 1.1f, 1e-4f);

    // Clearing removes the first particle; otherwise the second burst would bring the count to
    // three instead of two.
    system->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    system->emission().burstCount = 2;
    system->Play();
    engine.StepFrames(1, 0.02f);
    ASSERT_EQ(system->particleCount(), 2);
    EXPECT_FALSE(sprite->enabled()) << "two particles cast no shadow";
}

}  // namespace
}  // namespace glimvale
