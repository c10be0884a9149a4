// The level's settings cog: what a tap does while the start boosters play, while it slides and
// while it is open, and that the board always gets its touch back.
#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "presentation/ItemServices.h"
#include "level/LevelManagerComponent.h"
#include "level/hud/LevelSettingsButtonController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Selectable.h"

namespace glimvale {
namespace {

// Drives the settings cog through taps and resets on a small hand-built scene, with time moved on
// by fixed frames. The fixture creates the level manager, cog, background and three sub-buttons,
// wires them to the controller and lets the start slide finish before a test begins. It also
// listens to the touch events and keeps their balance, which the tests compare with the cog's
// state after each step. Waits are chosen to outlast the slide they follow, or to stop inside it.
constexpr float Frame = 1.0f / 60.0f;

// A balance of 0 in touchClosures means the board takes touch, 1 means the cog holds it, and a
// negative value would mean touch was given back more often than taken.
class LevelSettingsButtonTest : public ::testing::Test {
protected:
    LevelSettingsButtonTest() {
        // Subscribed before the controller exists, so no touch event it raises can be missed.
        EventManager::OnDisableTouch.Subscribe(this, &LevelSettingsButtonTest::Disabled);
        EventManager::OnEnableTouch.Subscribe(this, &LevelSettingsButtonTest::Enabled);
        engine::GameObject& levelObject = engine::GameObject::Create("Level Manager");
        // Stays inactive, since the tests need nothing of the level manager but its
        // boosterAndGiftRoutineIsPlaying flag.
        levelObject.SetActive(false);
        level = &levelObject.AddComponent<LevelManagerComponent>();

        engine::GameObject& hud = engine::GameObject::Create("Level UI");
        engine::GameObject& owner = engine::GameObject::Create("Settings");
        // Kept inactive while the references below are filled in, because Start reads them; it is
        // activated once the wiring is complete.
        owner.SetActive(false);
        cog = &engine::GameObject::Create("Cog");
        cog->transform().SetParent(&hud.transform());
        engine::GameObject& image = engine::GameObject::Create("Cog Image");
        image.transform().SetParent(&cog->transform());
        background = &engine::GameObject::Create("Background");
        background->AddComponent<engine::Button>();
        background->SetActive(false);
        settings = &owner.AddComponent<LevelSettingsButtonController>();
        settings->settingsButtonTransform = &cog->transform();
        settings->settingsImageTransform = &image.transform();
        settings->background = background;
        // With this set, the controller reads the booster flag from here and needs no board.
        settings->levelManager = level;
        for (const char* name : {"Sounds", "Music", "Leave"}) {
            engine::GameObject& sub = engine::GameObject::Create(name);
            sub.transform().SetParent(&hud.transform());
            settings->subButtons.emplace_back(&sub.transform());
        }
        owner.SetActive(true);
        // The start slide takes 0.4 seconds of delay and 0.25 of movement, 0.65 in all, so one
        // second leaves the cog at rest.
        Seconds(1.0f);
    }
    // The event hub outlives a single test, so a subscription left behind would call into a
    // destroyed fixture.
    ~LevelSettingsButtonTest() override {
        EventManager::OnDisableTouch.Unsubscribe(this, &LevelSettingsButtonTest::Disabled);
        EventManager::OnEnableTouch.Unsubscribe(this, &LevelSettingsButtonTest::Enabled);
    }

    // Adding 0.5 rounds to the nearest whole frame, so 0.5 seconds is 30 frames and 0.7 seconds is
    // 42, even if the division falls slightly short.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    void Disabled(const EventArgsBase&) { ++touchClosures; }
    void Enabled(const EventArgsBase&) { --touchClosures; }
    float SubX(int index) const { return settings->subButtons[index]->localPosition().x; }

    // Members are built before the constructor's body runs, so the engine is there when the first
    // object is created.
    engine::Engine engine;
    LevelManagerComponent* level = nullptr;
    engine::GameObject* cog = nullptr;
    engine::GameObject* background = nullptr;
    LevelSettingsButtonController* settings = nullptr;
    int touchClosures = 0;  // DisableTouch less EnableTouch
};

TEST_F(LevelSettingsButtonTest, DuringTheStartBoostersAClosedCogOnlyBumpsAndAnOpenOneCloses) {
    // First the blocked case: the cog is closed and the boosters play, so the tap may change
    // neither touch nor background.
    level->boosterAndGiftRoutineIsPlaying = true;
    settings->SettingsPanelClickAction();
    Seconds(0.5f);
    EXPECT_FALSE(settings->IsSettingsOpen());
    EXPECT_EQ(touchClosures, 0);
    EXPECT_FALSE(background->activeSelf());

    level->boosterAndGiftRoutineIsPlaying = false;
    settings->SettingsPanelClickAction();
    // The longest of the three opening slides lasts 0.26 seconds, so the panel has settled by now.
    Seconds(0.5f);
    ASSERT_TRUE(settings->IsSettingsOpen());
    EXPECT_EQ(touchClosures, 1);
    EXPECT_FLOAT_EQ(SubX(2), 0.0f) << "slid out";
    // The flag goes up again with the panel open, to show that it does not block closing.
    level->boosterAndGiftRoutineIsPlaying = true;
    settings->SettingsPanelClickAction();
    Seconds(0.7f);
    EXPECT_FALSE(settings->IsSettingsOpen());
    EXPECT_EQ(touchClosures, 0);
}

TEST_F(LevelSettingsButtonTest, ATapOnTheBackgroundClosesAndGivesTheTouchBack) {
    settings->SettingsPanelClickAction();
    Seconds(0.5f);
    ASSERT_TRUE(background->activeSelf());
    // Goes through the button's click handler, which the controller subscribes while opening, and
    // not through the cog.
    background->GetComponent<engine::Button>()->Press();
    Seconds(0.7f);
    EXPECT_FALSE(settings->IsSettingsOpen());
    EXPECT_FALSE(background->activeSelf());
    EXPECT_EQ(touchClosures, 0);
    // The sub-buttons wait at half the canvas's width plus 50, so a large x shows that the closing
    // slide ran to its end.
    EXPECT_GT(SubX(0), 500.0f) << "back off screen";
}

TEST_F(LevelSettingsButtonTest, ATapWhileOpeningStartsNoSecondRoutineAndTheCogEndsOpen) {
    settings->SettingsPanelClickAction();
    ASSERT_TRUE(settings->IsSwitching());
    // Two more taps, so that neither a close nor a close followed by a second opening could slip
    // through: the first would leave the cog closed, the second would raise the touch count.
    settings->SettingsPanelClickAction();
    settings->SettingsPanelClickAction();
    Seconds(0.5f);
    EXPECT_TRUE(settings->IsSettingsOpen());
    EXPECT_FALSE(settings->IsSwitching());
    EXPECT_EQ(touchClosures, 1) << "one opening";
}

TEST_F(LevelSettingsButtonTest, AResetDuringTheOpeningGivesTheTouchBackAndHidesTheBackground) {
    settings->SettingsPanelClickAction();
    // Two frames are about 0.03 seconds, less than the shortest slide of 0.1, so the reset falls
    // in the middle of the opening.
    engine.StepFrames(2, Frame);
    ASSERT_TRUE(settings->IsSwitching());
    settings->Initialization();
    EXPECT_EQ(touchClosures, 0) << "the board can be touched again";
    EXPECT_FALSE(background->activeSelf());
    EXPECT_FALSE(settings->IsSettingsOpen());
    // If touch were given back without a check, the balance would drop to -1 here.
    settings->Initialization();
    EXPECT_EQ(touchClosures, 0) << "a second reset gives back nothing it did not take";
}

}  // namespace
}  // namespace glimvale
