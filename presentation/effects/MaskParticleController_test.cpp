/*
 * Runs the controller on a live engine beside a particle system and reads back the emission rate
 * after stepping frames. One test feeds it small masks built from literal pixels, the other a
 * material that has no texture.
 */
#include "presentation/effects/MaskParticleController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/Texture2D.h"

namespace glimvale {
namespace {

using engine::Color;

class MaskParticleControllerTest : public ::testing::Test {
protected:
    // Declared first so that it exists before the members below create their object and
    // components, and is destroyed after them.
    engine::Engine engine;
    engine::GameObject& effect = engine::GameObject::Create("Resin Sparkles");
    engine::ParticleSystem& particles = effect.AddComponent<engine::ParticleSystem>();
    MaskParticleController& controller = effect.AddComponent<MaskParticleController>();

    // Each call installs a new material, so no case sees the mask of the one before.
    void Mask(std::vector<Color> pixels, int width, int height) {
        controller.maskMaterial = std::make_shared<engine::Material>("Mask");
        controller.maskMaterial->SetTexture(engine::Material::MainTextureProperty,
                                            std::make_shared<const engine::Texture2D>(width, height, std::move(pixels)));
    }
};

TEST_F(MaskParticleControllerTest, TheMasksCentreRedSetsTheEmissionRate) {
    struct Case {
        std::vector<Color> pixels;
        int width;
        float rate;
    };
    const Case cases[] = {
        {{Color::red()}, 1, 100.0f},
        {{Color::black()}, 1, 0.0f},
        // The centre of a 2 x 1 mask lies halfway between its two pixels.
        {{Color::red(), Color::black()}, 2, 50.0f},
    };
    for (const Case& c : cases) {
        Mask(c.pixels, c.width, 1);
        // One frame has to be enough: in the first case it must run Start, which finds the
        // particle system, before Update.
        engine.StepFrames(1, 0.02f);
        // For the two-pixel mask the blended red is (1 + 0) / 2 = 0.5, and 0.5 * 100 gives 50.
        EXPECT_FLOAT_EQ(particles.emission().rateOverTime, c.rate) << c.pixels.size() << " pixels";
    }
}

TEST_F(MaskParticleControllerTest, WithoutAMaskTextureTheEmissionIsLeftAsItIs) {
    // A rate other than zero, so that treating a missing texture as a black mask would show up as
    // a change.
    particles.emission().rateOverTime = 7.0f;
    controller.maskMaterial = std::make_shared<engine::Material>("No texture");
    engine.StepFrames(2, 0.02f);
    EXPECT_FLOAT_EQ(particles.emission().rateOverTime, 7.0f);
}

}  // namespace
}  // namespace glimvale
