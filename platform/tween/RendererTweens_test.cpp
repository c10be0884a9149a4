/*
 * Plays the renderer and audio tweens on real components, stepping the engine by fixed frames and
 * comparing the properties midway and at the end. Halfway values are compared with a tolerance,
 * most end values exactly.
 */
#include "platform/tween/RendererTweens.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace tween {
namespace {

// Five frames make 0.1 seconds, the length of the shorter tweens here.
constexpr float Frame = 0.02f;

class RendererTweensTest : public ::testing::Test {
public:
    engine::Engine engine;
    engine::GameObject& object = engine::GameObject::Create("look");
    void Step(int frames = 1) { engine.StepFrames(frames, Frame); }
};

TEST_F(RendererTweensTest, SpriteColourAndFadeRunTogether) {
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    tween::Color(sprite, engine::Color(1.0f, 0.0f, 0.5f, 1.0f), 0.1f).SetEase(Ease::Linear);
    // Both tweens write the alpha. After five frames the colour tween is at its end alpha of 1, so
    // the 0.5 below shows that the fade has the last word.
    Fade(sprite, 0.0f, 0.2f).SetEase(Ease::Linear);
    Step(5);
    EXPECT_FLOAT_EQ(sprite.color().g, 0.0f);
    EXPECT_NEAR(sprite.color().a, 0.5f, 1e-5f);
    Step(5);
    EXPECT_EQ(sprite.color().r, 1.0f);
    EXPECT_EQ(sprite.color().b, 0.5f);
    EXPECT_EQ(sprite.color().a, 0.0f);
}

TEST_F(RendererTweensTest, ImageColourFadeAndFill) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetFillAmount(0.0f);
    // OutBack overshoots on the way, yet the fill must end on 0.75 exactly.
    Tween fill = FillAmount(image, 0.75f, 0.1f).SetEase(Ease::OutBack);
    Fade(image, 0.25f, 0.1f);
    Step(5);
    EXPECT_EQ(image.fillAmount(), 0.75f);
    EXPECT_EQ(image.color().a, 0.25f);
    EXPECT_EQ(image.color().r, 1.0f);
    tween::Color(image, engine::Color::black(), 0.1f);
    Step(5);
    EXPECT_TRUE(image.color() == engine::Color::black());
    EXPECT_FALSE(fill.IsActive());
}

TEST_F(RendererTweensTest, VolumeFades) {
    auto& source = object.AddComponent<engine::AudioSource>();
    source.SetVolume(0.8f);
    Fade(source, 0.0f, 0.2f).SetUpdate(true).SetEase(Ease::Linear);
    Step(5);
    // Halfway through a linear fade from 0.8 to 0.
    EXPECT_NEAR(source.volume(), 0.4f, 1e-5f);
    Step(5);
    EXPECT_EQ(source.volume(), 0.0f);
}

TEST_F(RendererTweensTest, ATweenDiesWithItsComponent) {
    auto& image = object.AddComponent<engine::Image>();
    Tween fill = FillAmount(image, 0.0f, 1.0f);
    Step(2);
    engine::DestroyImmediate(image);
    Step(2);
    // The handle outlives the component and can still be asked.
    EXPECT_FALSE(fill.IsActive());
}

}  // namespace
}  // namespace tween
