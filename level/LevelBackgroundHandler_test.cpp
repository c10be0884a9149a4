// The picture behind the board: which one a player level shows, an empty list, and the scale
// that covers the level camera's view.
#include <gtest/gtest.h>

#include <optional>

#include "level/LevelView.h"
#include "level/LevelBackgroundHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/SpriteRenderer.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

// The index is the player level divided by ten, rounded down, then taken modulo the picture count:
// level 45 of 4 gives 4, which wraps to 0. A count of zero has no valid index, so the result is
// nullopt.
TEST(LevelBackgroundHandlerTest, EveryTenLevelsShowTheNextPictureCyclingAndNoneWithoutPictures) {
    struct Case {
        int playerLevel;
        std::size_t count;
        std::optional<std::size_t> index;
    };
    // 9 and 10 sit on either side of a change of picture, and 39 is the last level before the
    // cycle starts again.
    const Case cases[] = {
        {0, 4, 0}, {9, 4, 0}, {10, 4, 1}, {25, 4, 2}, {39, 4, 3}, {45, 4, 0}, {25, 1, 0}, {25, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelBackgroundHandler::BackgroundIndex(c.playerLevel, c.count), c.index)
            << c.playerLevel << " of " << c.count;
}

TEST(LevelBackgroundHandlerTest, ThePictureCoversTheViewOnATallAndOnAWideScreen) {
    // Half the width and height of a 4.5 by 8 picture, the size the scene fixture below also uses.
    const engine::Vector2 half(2.25f, 4.0f);
    // Tall: the height decides, 2 x 6 over 8; the width alone would need 12 x 9/16 over 4.5.
    EXPECT_FLOAT_EQ(LevelBackgroundHandler::CoverScale(6.0f, 1080.0f, 1920.0f, half), 1.5f);
    // Wide: the width decides, 12 x 16/9 over 4.5.
    EXPECT_FLOAT_EQ(LevelBackgroundHandler::CoverScale(6.0f, 1920.0f, 1080.0f, half), 12.0f * 16.0f / 9.0f / 4.5f);
}

class LevelBackgroundSceneTest : public ::testing::Test {
protected:
    // The members are initialised before this body runs, so the old screen size is already saved
    // when SetSize replaces it.
    LevelBackgroundSceneTest() {
        engine::Screen::SetSize(1080, 1920);
        camera.SetOrthographicSize(6.0f);
        // Away from the origin, so a picture that was never moved would fail the position checks.
        camera.transform().SetPosition({3.5f, 5.0f, -10.0f});
        view.camera = &camera;
        view.PublishIn(engine.ActiveScene());
        handler.backgrounds = {"A", "B", "C", "D"};
        handler.pictureSize = engine::Vector2(4.5f, 8.0f);
        handler.spriteRenderer = &picture;
    }
    ~LevelBackgroundSceneTest() override {
        // The view is withdrawn while the engine member is still alive, as members are destroyed
        // only after this body.
        view.Withdraw();
        engine::Screen::SetSize(_screenWidth, _screenHeight);
    }

    static ProgressData AtLevel(int level) {
        ProgressData record(Orvek::Extensions::Timestamp(1'700'000'000, 0));
        record.PlayerLevel = level;
        return record;
    }

    // The screen size is static and outlives the fixture, so it is kept here and put back for
    // later tests.
    const int _screenWidth = engine::Screen::width();
    const int _screenHeight = engine::Screen::height();
    engine::Engine engine;
    engine::Camera& camera = engine::GameObject::Create("Camera").AddComponent<engine::Camera>();
    engine::GameObject& object = engine::GameObject::Create("Level Background");
    engine::SpriteRenderer& picture = object.AddComponent<engine::SpriteRenderer>();
    LevelBackgroundHandler& handler = object.AddComponent<LevelBackgroundHandler>();
    Progress progress{AtLevel(25)};
    LevelView view;
};

TEST_F(LevelBackgroundSceneTest, ThePlayersPictureIsCentredOnTheViewAndScaledToCoverIt) {
    handler.InjectDependencies(&progress);
    handler.SetBackground();
    EXPECT_EQ(picture.sprite(), "C");
    // The view is 6.75 by 12 units, so width (6.75 / 4.5) and height (12 / 8) both need 1.5.
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(object.transform().localScale().z, 1.5f);
    EXPECT_FLOAT_EQ(object.transform().position().x, 3.5f);
    EXPECT_FLOAT_EQ(object.transform().position().y, 5.0f);
}

TEST_F(LevelBackgroundSceneTest, AnEmptyListShowsNoPicture) {
    handler.InjectDependencies(&progress);
    // With a sprite already set, the test shows that SetBackground removes it rather than merely
    // leaving the renderer untouched.
    picture.SetSprite("Old");
    handler.backgrounds.clear();
    handler.SetBackground();
    EXPECT_FALSE(picture.hasSprite());
}

}  // namespace
}  // namespace glimvale
