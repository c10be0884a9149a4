// The difficulty skins: which look each difficulty wears, what each kind of colorizer does with
// it, which level decides it in the menu and in the level, and the sets as they load.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/level/LevelFormat.h"
#include "core/events/EventManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Text.h"
#include "ui/difficulty/DifficultyAssets.h"
#include "ui/difficulty/DifficultyColorizeManager.h"
#include "ui/difficulty/DifficultyColorizer.h"

namespace glimvale {
namespace {

using Constants::LevelDifficulty;
using engine::GameObject;

// Only the difficulty is filled in, as the manager reads nothing else from a level.
std::shared_ptr<const LevelFormat> LevelOf(LevelDifficulty difficulty) {
    auto level = std::make_shared<LevelFormat>();
    level->levelDifficulty = difficulty;
    return level;
}

// A level scene and a menu scene, and the two levels the manager may follow.
class DifficultySkinsTest : public ::testing::Test {
protected:
    // The manager's sources are static, so each test installs its own. The lambdas read the
    // fixture's members when called, so a later Play counts without setting the sources again.
    DifficultySkinsTest() {
        DifficultyColorizeManager::SetLevelSources({
            .levelInPlay = [this] { return levelInPlay; },
            .nextLevel = [this] { return nextLevel; },
        });
        InLevel();
    }
    // The sources outlive the fixture, and the lambdas in them hold its this pointer; left in
    // place they would reach into a destroyed object.
    ~DifficultySkinsTest() override { DifficultyColorizeManager::SetLevelSources({}); }

    // The pointer is cleared as the scene is unloaded, so a repeated call, or the one in the
    // constructor, finds no menu and does nothing.
    void InLevel() {
        if (menuScene)
            engine.UnloadScene(*std::exchange(menuScene, nullptr));
    }
    // The level scene stays loaded beside the menu, which is the case where the manager must
    // prefer the menu's next level.
    void InMenu() { menuScene = &engine.CreateScene(std::string(Scenes::MainMenuScene)); }
    // Changes the source only. Colorizers notice at their next update, so a test has to cause one.
    void Play(LevelDifficulty difficulty) { levelInPlay = LevelOf(difficulty); }
    // The tests rely on this one frame to run Start on the components they have just added.
    void Step() { engine.StepFrames(1, 0.02f); }

    // Must stay declared before levelScene, whose initializer uses it: members are built in the
    // order of declaration.
    engine::Engine engine;
    engine::Scene& levelScene = engine.CreateScene(std::string(Scenes::LevelScene));
    engine::Scene* menuScene = nullptr;
    std::shared_ptr<const LevelFormat> levelInPlay;
    std::shared_ptr<const LevelFormat> nextLevel;
};

TEST_F(DifficultySkinsTest, EachDifficultyWearsItsSetAndTheHardOnlyFlagsOfMediumAndHard) {
    struct Case {
        LevelDifficulty difficulty;
        const char* topBar;  // the shipped set's picture; empty without a look
        bool hardOnlyShown;
    };
    // The order matters. Medium followed by Hard shows that the shift is not added twice, and
    // Nightmare after them that badge and title go back. The last value, 7, lies outside the
    // enumeration and so has no look: empty picture, hidden badge, title at home.
    const Case cases[] = {
        {LevelDifficulty::Easy, "UI/TopPanel", false},
        {LevelDifficulty::Medium, "UI/TopPanelHard", true},
        {LevelDifficulty::Hard, "UI/TopPanelHard", true},
        {LevelDifficulty::Nightmare, "UI/TopPanelSuperHard", false},
        {static_cast<LevelDifficulty>(7), "", false},
    };
    GameObject& frame = GameObject::Create("Frame");
    auto& picture = frame.AddComponent<engine::Image>();
    auto& image = frame.AddComponent<ImageDifficultyColorizer>();
    image.uiImageType = Constants::UIImageType::interface_up_level_main;
    image.image = &picture;
    GameObject& badge = GameObject::Create("Hard Badge");
    // Sits on the frame and not on the badge, so hiding the badge does not switch off the object
    // that carries the colorizer.
    auto& toggle = frame.AddComponent<ToggleDifficultyColorizer>();
    toggle.target = &badge;
    // The other two flags keep their default of false, which is why Nightmare hides the badge
    // although it comes after Hard.
    toggle.toggleOnHard = true;
    GameObject& title = GameObject::Create("Title");
    title.transform().SetLocalPosition({10.0f, 20.0f, 0.0f});
    auto& position = frame.AddComponent<PositionDifficultyColorizer>();
    position.targetTransform = &title.transform();
    position.deltaPosition = {0.0f, -30.0f, 0.0f};
    position.toggleOnHard = true;
    // No level is set yet, so the first update runs as Easy and the title's y of 20 is recorded as
    // its home before any shift.
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        Play(c.difficulty);
        // Play tells no listener, so the refresh is raised by hand.
        DifficultyColorizeManager::UpdateSprites();
        EXPECT_EQ(picture.sprite(), c.topBar);
        EXPECT_EQ(badge.activeSelf(), c.hardOnlyShown);
        EXPECT_EQ(title.transform().localPosition().y, c.hardOnlyShown ? -10.0f : 20.0f)
            << "moved from where it first stood, never twice";
    }
}

TEST_F(DifficultySkinsTest, TheMenuFollowsTheNextLevelAndTheLevelSceneTheLevelPlayed) {
    Play(LevelDifficulty::Hard);
    nextLevel = LevelOf(LevelDifficulty::Nightmare);
    EXPECT_EQ(DifficultyColorizeManager::LevelDifficulty(), LevelDifficulty::Hard);
    // Both scenes are now loaded, and Hard is still the level in play; only the menu's presence
    // changes the answer.
    InMenu();
    EXPECT_EQ(DifficultyColorizeManager::LevelDifficulty(), LevelDifficulty::Nightmare)
        << "the menu beside a level still loading or leaving";
    // The level scene counts again, but its source now answers null, so the choice falls through
    // to the next level.
    InLevel();
    levelInPlay.reset();
    EXPECT_EQ(DifficultyColorizeManager::LevelDifficulty(), LevelDifficulty::Nightmare)
        << "without a level set the next one is in force";
    // The played level is put back first, so that only the missing scene can explain the answer
    // below. The levelScene reference must not be used after the unload.
    Play(LevelDifficulty::Hard);
    engine.UnloadScene(levelScene);
    EXPECT_EQ(DifficultyColorizeManager::LevelDifficulty(), LevelDifficulty::Nightmare)
        << "the level last played is not in force once its scene is gone";
    // With both functions empty neither is called, and the default is left.
    DifficultyColorizeManager::SetLevelSources({});
    EXPECT_EQ(DifficultyColorizeManager::LevelDifficulty(), LevelDifficulty::Easy);
}

TEST_F(DifficultySkinsTest, ATypeTheSetLacksLeavesTheImageWithoutASpriteAndTextsTakeTheSetsLook) {
    Play(LevelDifficulty::Hard);
    GameObject& object = GameObject::Create("Popup");
    auto& picture = object.AddComponent<engine::Image>();
    // Given a sprite beforehand, so that the empty name expected later proves it was taken away
    // and not merely never set.
    picture.SetSprite("UI/PopUpPanel");
    auto& image = object.AddComponent<ImageDifficultyColorizer>();
    // The test rests on the shipped hard set having no picture of this type, and further down no
    // win_title material; adding either to the set breaks it.
    image.uiImageType = Constants::UIImageType::popup_head;
    image.image = &picture;
    auto& text = object.AddComponent<engine::Text>();
    auto& colour = object.AddComponent<ColorDifficultyColorizer>();
    colour.textMesh = &text;
    auto& material = object.AddComponent<TextMaterialDifficultyColorizer>();
    material.uiMaterialType = Constants::UIMaterialType::button_text;
    material.textMesh = &text;
    Step();
    EXPECT_EQ(picture.sprite(), "");
    // The texts are compared with the loaded set and not with fixed colours, so recolouring the
    // shipped set does not break the test.
    const auto set = DifficultyColorizeManager::GetAssets();
    ASSERT_TRUE(set);
    EXPECT_EQ(text.color(), set->color);
    ASSERT_TRUE(set->FindMaterial(Constants::UIMaterialType::button_text));
    EXPECT_EQ(text.outlineColor(), set->FindMaterial(Constants::UIMaterialType::button_text)->outlineColor);
    EXPECT_FALSE(DifficultyColorizeManager::GetMaterial(Constants::UIMaterialType::win_title));
}

TEST_F(DifficultySkinsTest, ALevelStartRefreshesAndADestroyedColorizerNoLongerListens) {
    Play(LevelDifficulty::Easy);
    GameObject& object = GameObject::Create("Frame");
    auto& picture = object.AddComponent<engine::Image>();
    auto& image = object.AddComponent<ImageDifficultyColorizer>();
    image.uiImageType = Constants::UIImageType::interface_up_level_main;
    image.image = &picture;
    // Taken before the frame that runs Start, so this colorizer is not yet counted. Comparing with
    // this number leaves room for listeners from elsewhere.
    const std::size_t before = DifficultyColorizeManager::OnSpriteUpdateCalled().ListenerCount();
    Step();
    EXPECT_EQ(picture.sprite(), "UI/TopPanel");
    Play(LevelDifficulty::Nightmare);
    // The arguments do not matter, as the handler ignores them. No refresh is raised here, so the
    // new picture can only come from the level start.
    EventManager::LevelStarted({}, 0, {}, 0, 0, 0, 0, 0, false);
    EXPECT_EQ(picture.sprite(), "UI/TopPanelSuperHard");
    EXPECT_EQ(DifficultyColorizeManager::OnSpriteUpdateCalled().ListenerCount(), before + 1);
    // Destroyed at once, so OnDestroy has already given the registration back when the next line
    // counts.
    engine::DestroyImmediate(object);
    EXPECT_EQ(DifficultyColorizeManager::OnSpriteUpdateCalled().ListenerCount(), before);
}

TEST_F(DifficultySkinsTest, SkeletonsWearTheSkinAtTheLooksIndexAndADifficultyWithoutALookIsRefused) {
    // The order of the names decides the indexes: "normal" is 0, "hard" 1 and "superHard" 2.
    auto data = std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(
        R"({"skins": ["normal", "hard", "superHard"], "animations": [{"name": "idle", "duration": 1}]})"));
    GameObject& object = GameObject::Create("Header");
    auto& header = object.AddComponent<skeleton::SkeletonGraphic>();
    header.SetSkeletonData(data);
    auto& skin = object.AddComponent<SkeletonSkinDifficultyColorizer>();
    skin.skeletonAnimations = {&header};
    skin.normalSkinIndex = 0;
    skin.hardSkinIndex = 1;
    skin.superHardSkinIndex = 2;
    // Medium shares the hard look, so index 1 is chosen and the skin must be "hard".
    Play(LevelDifficulty::Medium);
    Step();
    EXPECT_EQ(header.skeleton().skinName(), "hard");
    EXPECT_EQ(header.initialSkinName(), "hard");
    // Outside the enumeration, so PickBySkin gives no index and the update throws before it
    // touches a skeleton.
    Play(static_cast<LevelDifficulty>(9));
    EXPECT_THROW(skin.UpdateAssets(), std::out_of_range);
    Play(LevelDifficulty::Nightmare);
    // One past the last of three skins. UpdateAssets is called directly so that the exception
    // arrives here and not inside a frame.
    skin.superHardSkinIndex = 3;
    EXPECT_THROW(skin.UpdateAssets(), std::out_of_range);
}

TEST(DifficultyAssetsTest, ASetLoadsWithItsPacksAndABrokenOneIsRefusedNamingTheEntry) {
    // Type 14 is given twice to show which pack wins, and the material leaves out its colours,
    // which are optional.
    const auto set = DifficultyAssets::FromAsset(nlohmann::json::parse(R"({
        "difficulty": 3, "color": "#FF000080",
        "assets": [{"uiImageType": 14, "image": "A"}, {"uiImageType": 14, "image": "B"}],
        "materials": [{"uiMaterialType": 6, "material": {"outlineWidth": 3, "shadowOffset": [1, -2]}}]})"),
                                                 "Set");
    EXPECT_EQ(set.difficulty, LevelDifficulty::Nightmare);
    // The last pair of digits is the alpha: hexadecimal 80 is 128 of 255.
    EXPECT_FLOAT_EQ(set.color.a, 128.0f / 255.0f);
    ASSERT_TRUE(set.FindImage(Constants::UIImageType::popup_head));
    EXPECT_EQ(*set.FindImage(Constants::UIImageType::popup_head), "A") << "the first pack of a type";
    ASSERT_TRUE(set.FindMaterial(Constants::UIMaterialType::win_title));
    EXPECT_EQ(set.FindMaterial(Constants::UIMaterialType::win_title)->shadowOffset, engine::Vector2(1.0f, -2.0f));

    // Each text breaks one rule and is paired with a piece of the message it must cause. In the
    // first, 4 lies just past Nightmare's 3. The material with type 8 has an empty body, which
    // alone would be accepted, so the type is what gets it refused. The last shows that a list may
    // be empty but not absent.
    const std::pair<const char*, const char*> broken[] = {
        {R"({"difficulty": 4, "assets": [], "materials": []})", "field \"difficulty\""},
        {R"({"difficulty": 0, "assets": [{"uiImageType": 30, "image": "A"}], "materials": []})", "picture 0"},
        {R"({"difficulty": 0, "assets": [{"uiImageType": 1}], "materials": []})", "has no field \"image\""},
        {R"({"difficulty": 0, "color": "red", "assets": [], "materials": []})", "field \"color\""},
        {R"({"difficulty": 0, "assets": [], "materials": [{"uiMaterialType": 8, "material": {}}]})", "material 0"},
        {R"({"difficulty": 0, "assets": []})", "has no field \"materials\""},
    };
    for (const auto& [text, message] : broken) {
        try {
            DifficultyAssets::FromAsset(nlohmann::json::parse(text), "Broken Set");
            // Reached only when the broken set loads; without it such a case would pass unnoticed.
            // An exception of another type is not caught below and fails the test as well.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& failure) {
            // Both parts are required: the resource name tells which set is broken, the fragment
            // where in it.
            EXPECT_NE(std::string(failure.what()).find("Broken Set"), std::string::npos);
            EXPECT_NE(std::string(failure.what()).find(message), std::string::npos) << failure.what();
        }
    }
}

}  // namespace
}  // namespace glimvale
