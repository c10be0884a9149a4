/*
 * Raises the darken and lighten events on the hub and steps the engine to see the sprite's colour
 * follow. The flag flips at once while the colour takes 0.35 s, so the tests settle for 20 frames
 * of 0.02 s, or 0.4 s, before reading the end colour.
 */
#include "board/BorderTileBackground.h"

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {
namespace {

class BorderTileBackgroundTest : public ::testing::Test {
protected:
    BorderTileBackgroundTest() {
        auto& object = engine::GameObject::Create("Border Side");
        sprite = &object.AddComponent<engine::SpriteRenderer>();
        background = &object.AddComponent<BorderTileBackground>();
    }

    // Past the colour change.
    void Settle() { engine.StepFrames(20, 0.02f); }

    // Declared first, so the engine exists before the constructor creates objects and outlives the
    // pointers below.
    engine::Engine engine;
    engine::SpriteRenderer* sprite = nullptr;
    BorderTileBackground* background = nullptr;
};

TEST_F(BorderTileBackgroundTest, DarkensAndLightensWithTheTilesOverAThirdOfASecond) {
    EventManager::DarkenAllTiles();
    EXPECT_TRUE(background->IsDarkened()) << "at once";
    // Eight frames make 0.16 s, less than half of the change.
    engine.StepFrames(8, 0.02f);
    EXPECT_GT(sprite->color().r, 0.5f) << "still on its way after 0.16 s";
    Settle();
    EXPECT_FLOAT_EQ(sprite->color().r, 0.5f);
    EXPECT_FLOAT_EQ(sprite->color().a, 1.0f);

    EventManager::LightenAllTiles();
    EXPECT_FALSE(background->IsDarkened());
    Settle();
    EXPECT_FLOAT_EQ(sprite->color().r, 1.0f);
}

TEST_F(BorderTileBackgroundTest, ALightenWhileLightAndADarkenWhileDarkChangeNothing) {
    // Neither end colour of a fade, so one started wrongly would show by pulling the sprite to
    // 1.0.
    sprite->SetColor(engine::Color(0.8f, 0.8f, 0.8f, 1.0f));
    EventManager::LightenAllTiles();
    Settle();
    EXPECT_FLOAT_EQ(sprite->color().r, 0.8f);

    EventManager::DarkenAllTiles();
    Settle();
    // Likewise, a second darkening would pull this back to 0.5.
    sprite->SetColor(engine::Color(0.7f, 0.7f, 0.7f, 1.0f));
    EventManager::DarkenAllTiles();
    Settle();
    EXPECT_FLOAT_EQ(sprite->color().r, 0.7f);
}

TEST_F(BorderTileBackgroundTest, DestroyedItStopsItsColourChangeAndListensNoMore) {
    EventManager::DarkenAllTiles();
    engine::DestroyImmediate(background->gameObject());
    Settle();  // the stopped colour change must not reach the destroyed sprite
    EventManager::LightenAllTiles();
}

}  // namespace
}  // namespace glimvale
