// The popup stack, and the level's win screen as the level scene builds it: the animations the
// closing run waits for, the skip, the won gold and the way on to the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "core/scenes/Scenes.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/text/Text.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "core/level/LevelFormat.h"
#include "platform/presentation/Image.h"
#include "ui/difficulty/DifficultyColorizeManager.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/PopUpParts.h"
#include "ui/popups/LevelPopUps.h"
#include "ui/popups/WinPanel.h"

namespace glimvale {
namespace {

using engine::GameObject;

// --- The stack -------------------------------------------------------------------------------

class TestPanel final : public Panel {};

// Tests the stack alone, with three bare panels and no level popups, so that a change in what is
// shown can only come from the stack.
class PopUpControllerTest : public ::testing::Test {
protected:
    TestPanel& MakePanel(const char* name) {
        GameObject& object = GameObject::Create(name);
        // Panels start hidden, so a panel that reads as shown was switched on by the stack.
        object.SetActive(false);
        return object.AddComponent<TestPanel>();
    }
    // Gives one digit for each panel in the order listed, 1 for switched on and 0 for off. With a
    // and b listed, 01 means that only b is shown.
    static std::string Shown(std::initializer_list<const TestPanel*> panels) {
        std::string shown;
        for (const TestPanel* panel : panels)
            shown += panel->gameObject().activeSelf() ? '1' : '0';
        return shown;
    }

    // Members are built in this order and destroyed in reverse, so the engine exists before
    // MakePanel creates objects and goes after them.
    engine::Engine engine;
    PopUpController stack;
    TestPanel& a = MakePanel("A");
    TestPanel& b = MakePanel("B");
    TestPanel& c = MakePanel("C");
};

TEST_F(PopUpControllerTest, OpeningHidesTheTopAndClosingShowsItAgain) {
    stack.OpenPanel(&a);
    stack.OpenPanel(&b);
    EXPECT_EQ(Shown({&a, &b}), "01");
    // Had this pushed b a second time, the close below would uncover b again and give 01 instead
    // of 10.
    stack.OpenPanel(&b);  // already on top: nothing changes
    stack.ClosePanel();
    EXPECT_EQ(Shown({&a, &b}), "10");
    stack.ClosePanel();
    EXPECT_EQ(Shown({&a, &b}), "00");
    EXPECT_FALSE(stack.IsPanelOpen());
    stack.ClosePanel();  // an empty stack stays empty
}

TEST_F(PopUpControllerTest, APanelLowerDownIsPushedAgainAndCloseAllShowsNone) {
    stack.OpenPanel(&a);
    stack.OpenPanel(&b);
    // Only the top panel is protected from being opened twice. Here a lies below b, so it goes on
    // again and the stack holds a, b, a; one close then brings back b.
    stack.OpenPanel(&a);
    EXPECT_EQ(Shown({&a, &b}), "10");
    stack.ClosePanel();
    EXPECT_EQ(Shown({&a, &b}), "01");
    stack.OpenPanel(&c);
    stack.CloseAllPanels();
    EXPECT_EQ(Shown({&a, &b, &c}), "000");
    EXPECT_FALSE(stack.IsPanelOpen());
}

TEST_F(PopUpControllerTest, NoPanelIsRefusedAndTheStackStaysAsItWas) {
    stack.OpenPanel(&a);
    // The close that follows empties the stack, which shows that the refused call left nothing on
    // it and did not remove a.
    EXPECT_THROW(stack.OpenPanel(nullptr), std::invalid_argument);
    EXPECT_EQ(Shown({&a}), "1");
    stack.ClosePanel();
    EXPECT_FALSE(stack.IsPanelOpen());
}

TEST_F(PopUpControllerTest, ABackgroundComesAndGoesWithItsPanel) {
    // The dimming is a separate object and not a child of the panel, so it does not follow the
    // panel's own switch and has to be turned on and off explicitly.
    GameObject& dimming = GameObject::Create("Dimming");
    dimming.SetActive(false);
    a.background = &dimming;
    stack.OpenPanel(&a);
    EXPECT_TRUE(dimming.activeSelf());
    stack.ClosePanel();
    EXPECT_FALSE(dimming.activeSelf());
}

// --- The win screen --------------------------------------------------------------------------

constexpr float Frame = 1.0f / 60.0f;

// A popup's frame and title follow the difficulty in force: the next level's in the menu.
TEST(PopUpFrameTest, TheFrameAndTitleWearTheLookOfTheDifficultyInForce) {
    engine::Engine engine;
    std::shared_ptr<const LevelFormat> next;
    // The source reads the local variable by reference, so giving it a new level is enough to
    // change the difficulty at the next UpdateSprites. It is still null while the popup is first
    // shown.
    DifficultyColorizeManager::SetLevelSources({.levelInPlay = {}, .nextLevel = [&next] { return next; }});
    GameObject& container = GameObject::Create("Pop Ups");
    auto& panel = ui::PopUp<TestPanel>(container, "Panel", "Title", {900.0f, 700.0f});
    panel.gameObject().SetActive(true);
    engine.StepFrames(1, 0.02f);
    // The two parts are found by the names PopUp gives them, and the same two objects are watched
    // through all the cases.
    const engine::Image& frame = *panel.transform().Find("Frame")->gameObject().GetComponent<engine::Image>();
    const engine::Text& title = *panel.transform().Find("Title")->gameObject().GetComponent<engine::Text>();
    // Easy comes first and last on purpose: the second time checks that the frame returns to its
    // plain picture and that the title loses the outline it had under Nightmare.
    const struct {
        Constants::LevelDifficulty difficulty;
        const char* sprite;
        bool outlined;
    } cases[] = {{Constants::LevelDifficulty::Easy, "UI/PopUpPanel", false},
                 {Constants::LevelDifficulty::Medium, "UI/PopUpPanelHard", true},
                 {Constants::LevelDifficulty::Hard, "UI/PopUpPanelHard", true},
                 {Constants::LevelDifficulty::Nightmare, "UI/PopUpPanelSuperHard", true},
                 {Constants::LevelDifficulty::Easy, "UI/PopUpPanel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.difficulty));
        auto level = std::make_shared<LevelFormat>();
        level->levelDifficulty = c.difficulty;
        next = level;
        DifficultyColorizeManager::UpdateSprites();
        EXPECT_EQ(frame.sprite(), c.sprite);
        EXPECT_EQ(title.outlineWidth() > 0.0f, c.outlined);
        if (c.outlined) {
            EXPECT_EQ(title.outlineColor(), DifficultyColorizeManager::GetMaterial(Constants::UIMaterialType::title)->outlineColor);
        }
    }
    // The source refers to a local of this test, so it is removed before that local goes out of
    // scope and a later test could call it.
    DifficultyColorizeManager::SetLevelSources({});
}

// Runs the win screen as BuildLevelPopUps makes it, with a scene service that records loads, and
// counts the events the level would hear.
class WinScreenTest : public ::testing::Test {
protected:
    WinScreenTest() {
        // The scene service is bound before the popups are built, because building them already
        // asks the container for dependencies.
        container.Bind<IGameSceneManager>().FromInstance(scenes);
        controller = &BuildLevelPopUps(container);
        win = controller->winPanel->GetComponent<WinPanel>();
        gold = win->winGoldStarDustPanel->GetComponent<WinGoldPanel>();
        EventManager::OnLevelEndAnimationsComplete.Subscribe(this, &WinScreenTest::AnimationsCompleteEventHandler);
        EventManager::OnSkipLevelEndDetonations.Subscribe(this, &WinScreenTest::SkipEventHandler);
        EventManager::OnDisableTouch.Subscribe(this, &WinScreenTest::DisableTouchEventHandler);
        EventManager::OnEnableTouch.Subscribe(this, &WinScreenTest::EnableTouchEventHandler);
    }
    ~WinScreenTest() override {
        // The events belong to EventManager and outlive the fixture. A subscription left behind
        // would call into a destroyed object during a later test.
        EventManager::OnLevelEndAnimationsComplete.Unsubscribe(this, &WinScreenTest::AnimationsCompleteEventHandler);
        EventManager::OnSkipLevelEndDetonations.Unsubscribe(this, &WinScreenTest::SkipEventHandler);
        EventManager::OnDisableTouch.Unsubscribe(this, &WinScreenTest::DisableTouchEventHandler);
        EventManager::OnEnableTouch.Unsubscribe(this, &WinScreenTest::EnableTouchEventHandler);
    }

    // Rounds to the nearest whole frame, so 1.3 seconds is 78 frames. Without the added half, a
    // product of 77.9999 would be cut to 77.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    bool SkipShown() const { return win->skipLevelEndDetonationsButton->activeSelf(); }
    std::string GoldShown() const { return gold->goldText->text(); }

    void AnimationsCompleteEventHandler(const EventArgsBase&) { ++animationsComplete; }
    void SkipEventHandler(const EventArgsBase&) { ++skips; }
    // Closing adds one and opening takes one away, so the count shows how many closings are still
    // in force. A value of 1 after two calls means touch was closed only once.
    void DisableTouchEventHandler(const EventArgsBase&) { ++touchClosed; }
    void EnableTouchEventHandler(const EventArgsBase&) { --touchClosed; }

    // The order matters here as well: the container is given the scene service, so it is declared
    // later and destroyed earlier.
    engine::Engine engine;
    testing::RecordingSceneService scenes;
    di::Container container;
    LevelPanelController* controller = nullptr;
    WinPanel* win = nullptr;
    WinGoldPanel* gold = nullptr;
    int animationsComplete = 0;
    int skips = 0;
    int touchClosed = 0;
};

TEST_F(WinScreenTest, TheAnimationsEndOnceBothHavePlayedThenTheSkipButtonShows) {
    controller->ShowPlayAnimationPanel();
    controller->ShowPlayAnimationPanel();  // started once
    EXPECT_EQ(touchClosed, 1) << "the board takes no touch under the popups";
    EXPECT_TRUE(win->winAnimationBanners->activeSelf());
    Seconds(1.3f);  // the start (1 s) is over, the end (0.5 s) is not
    EXPECT_EQ(animationsComplete, 0);
    EXPECT_TRUE(win->HasWorkInProgress());
    // This makes 1.6 seconds in all, just past the 1.5 that the start and the end take together.
    Seconds(0.3f);
    EXPECT_EQ(animationsComplete, 1);
    EXPECT_FALSE(win->HasWorkInProgress());
    EXPECT_FALSE(win->winAnimationBanners->activeSelf());
    EXPECT_FALSE(win->background->activeSelf());
    EXPECT_TRUE(SkipShown());

    // The click is sent by its identifier, without a touch, so this part tests the answer to the
    // click and not the button.
    EventManager::ButtonClicked(Constants::ButtonClick::SkipToContentButton, false);
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(SkipShown());
}

// The skip button is a real button: the finger's tap on it skips, as the click of its
// identifier does.
TEST_F(WinScreenTest, TheFingerTapsTheSkipButton) {
    // Turns the touches fed below into clicks. The other tests send identifiers and do without it.
    engine::EventSystem events;
    controller->ShowPlayAnimationPanel();
    Seconds(1.6f);
    // Stops the test here if the button is hidden, since a tap on a hidden button would prove
    // nothing.
    ASSERT_TRUE(SkipShown());
    // The tap is aimed at the button's own place on the screen, so moving the button in the layout
    // does not break the test.
    const engine::Vector2 skip =
        engine::RectTransform::LocalPointToScreenPoint(win->skipLevelEndDetonationsButton->transform(), {});
    // The finger goes down in one frame and up in the next, because a tap needs both phases to be
    // seen in turn.
    for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
        engine::Input::FeedTouch({0, skip, {}, phase});
        engine.Step(Frame);
    }
    engine.Step(Frame);
    EXPECT_EQ(skips, 1);
    EXPECT_FALSE(SkipShown());
}

TEST_F(WinScreenTest, TheWonGoldStopsTheAnimationsCountsUpAndGoesOnToTheMainMenu) {
    controller->ShowPlayAnimationPanel();
    // Half a second in, the one-second start is still playing, so the gold interrupts animations
    // that are really running.
    Seconds(0.5f);
    controller->ShowWinGoldStarDustPanel(75);
    EXPECT_FALSE(win->winAnimationTrumpets->activeSelf());
    EXPECT_FALSE(SkipShown());
    EXPECT_TRUE(gold->gameObject().activeInHierarchy());
    // Two seconds have now passed since the start. Animations left running would have ended at 1.5
    // and raised the count checked next.
    Seconds(1.5f);
    EXPECT_EQ(animationsComplete, 0) << "stopped animations report nothing";
    const int halfway = gold->ShownGold();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 75);
    // The count-up has had 2.5 seconds by now and must stand at the full amount, while the main
    // menu is not yet asked for.
    Seconds(1.0f);
    EXPECT_EQ(GoldShown(), "75");
    EXPECT_EQ(gold->goldTextShadow->text(), "75");
    EXPECT_TRUE(scenes.loads.empty());
    // The extra tenth of a second leaves room for frame rounding. The comparison with a list of
    // one also fails if the menu is loaded twice.
    Seconds(WinGoldPanel::ContinueAfterCountInSeconds + 0.1f);
    EXPECT_EQ(scenes.loads, (std::vector<std::string>{std::string(Scenes::MainMenuScene)}));
}

TEST_F(WinScreenTest, TheWayBackIsClosedWhileTheLevelEditorIsOpen) {
    scenes.levelEditorLoaded = true;
    EventManager::ButtonClicked(Constants::ButtonClick::ReturnToMainMenuButton, false);
    EXPECT_TRUE(scenes.loads.empty());
    scenes.levelEditorLoaded = false;
    EventManager::ButtonClicked(Constants::ButtonClick::ReturnToMainMenuButton, false);
    // Exactly one load: the click made while the editor was open is dropped and not kept for
    // later.
    EXPECT_EQ(scenes.loads.size(), 1u);
}

}  // namespace
}  // namespace glimvale
