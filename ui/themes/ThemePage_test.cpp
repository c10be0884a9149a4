// The themes page: its cards by theme state, top-down and centred on the active theme, a second
// showing that changes nothing, the replay, the task bar, and the strip's drags and purchase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/Localization.h"
#include "platform/presentation/Image.h"
#include "platform/services/Telemetry.h"
#include "platform/text/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/testing/InterfaceScene.h"
#include "progress/testing/PlayerServices.h"
#include "ui/meters/ProgressBar.h"
#include "ui/themes/ThemePage.h"
#include "ui/themes/testing/ThemeTestSupport.h"

namespace glimvale {
namespace {

using Constants::ButtonClick;
using engine::GameObject;
using testing::MakeLibrary;
using testing::PlayerServices;
using testing::PlayerServicesStart;
using testing::ThemeSpec;

// Starts from the shared PlayerServicesStart record and replaces only the theme, its completed
// interactions and the stardust, so a test states just what it depends on.
ProgressData Player(std::string theme, std::vector<int> completed, int stardust = 0) {
    ProgressData record(PlayerServicesStart);
    record.StarDust = stardust;
    record.CurrentThemeData->ThemeId = std::move(theme);
    record.CurrentThemeData->CompletedInteractions = std::move(completed);
    return record;
}

// The page built into a menu section on a 1080 x 1920 screen, one canvas unit a pixel.
class ThemePageTest : public ::testing::Test {
protected:
    // The default player is on the second of three themes, which gives one done, one active and
    // one locked card at once. Two tasks are completed, and 5 stardust is enough for a purchase.
    explicit ThemePageTest(ProgressData record = Player("theme_2", {1, 2}, 5))
        : player(std::move(record)),
          library(MakeLibrary({ThemeSpec{}, ThemeSpec{}.WithId("theme_2"), ThemeSpec{}.WithId("theme_3")})) {
        container.Bind<Progress>().FromInstance(player.progress);
        container.Bind<ProgressUtilities>().FromInstance(player.utilities);
        container.Bind<ThemeLibrary>().FromInstance(library);
        container.Bind<services::IAnalytics>().FromInstance(analytics);
        // The section joins the canvas before the page is built, because the builder looks for the
        // canvas upwards from it.
        section.transform().SetParent(&scene.canvasObject->transform(), false);
        page = BuildThemePage(container, {section, &topPanel, &levelButton, &bottomPanel});
        strip = section.transform().Find(ThemePageObjects::Page)->gameObject().GetComponentInChildren<ThemeManager>();
        // Frames must pass before a test reads positions, as the cards' heights and the list's
        // centring depend on layout.
        scene.Step(2);
    }

    // The cards from the top of the list down.
    std::vector<ThemeScrollItem*> Cards() const {
        // Read from the content's children rather than from the page's own list, so the order is
        // the one laid out on screen and a stray extra card would be counted.
        std::vector<ThemeScrollItem*> cards;
        const engine::Transform& content = *page->themeScrollItemParent;
        for (int i = 0; i < content.childCount(); ++i)
            cards.push_back(content.GetChild(i).gameObject().GetComponent<ThemeScrollItem>());
        return cards;
    }
    // How far a card's centre is above the scroll view's.
    float HeightOverViewCentre(const ThemeScrollItem& card) const {
        // The card's position is converted into the scroll view's space, so 0 means centred
        // however the list is scrolled, and a positive value means higher up.
        return page->scrollRect->transform().InverseTransformPoint(card.transform().position()).y;
    }
    engine::RectTransform& Content() const { return *page->scrollRect->content; }
    static const std::string& AreaText(const ThemeScrollItem& card) {
        return card.areaTextParent.front()->GetComponent<engine::Text>()->text();
    }
    // Raises the click event directly, with no tap on a widget, so it stands for the menu's own
    // buttons, which this scene does not have.
    void Press(ButtonClick click) { EventManager::ButtonClicked(click, false); }

    // Member order matters. The player, library and analytics are bound to the container as
    // existing instances, so they are declared before it and outlive it when the fixture is
    // destroyed in reverse order.
    engine::testing::InterfaceScene scene;
    PlayerServices player;
    ThemeLibrary library;
    services::RecordingAnalytics analytics;
    di::Container container;
    GameObject& section = GameObject::Create("Theme Section");
    GameObject& topPanel = GameObject::Create("Top Bar");
    GameObject& levelButton = GameObject::Create("Level Button");
    GameObject& bottomPanel = GameObject::Create("Bottom Bar");
    ThemePage* page = nullptr;
    ThemeManager* strip = nullptr;
};

TEST_F(ThemePageTest, WithTheSecondThemeActiveTheCardsAreThreeTwoOneFromTheTopAndCentredOnTheSecond) {
    ASSERT_NE(page, nullptr);
    const std::vector<ThemeScrollItem*> cards = Cards();
    ASSERT_EQ(cards.size(), 3u);
    // The rows run from the top of the list down, the reverse of the library's order: card i shows
    // library entry 2 - i and is numbered 3 - i, so card 0 is theme_3 with "Area 3".
    const struct {
        const char* theme;
        bool locked, barShown, done;
    } expected[] = {{"theme_3", true, false, false}, {"theme_2", false, true, false}, {"theme_1", false, false, true}};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const ThemeScrollItem& card = *cards[i];
        SCOPED_TRACE(expected[i].theme);
        ASSERT_EQ(card.GetThemeFormat()->themeID, expected[i].theme);
        EXPECT_EQ(AreaText(card), "Area " + std::to_string(3 - i));
        EXPECT_EQ(card.themeTextParent.front()->GetComponent<engine::Text>()->text(),
                  engine::LocalizationUtility::GetLocalizedString(
                      *Constants::ThemeId2ThemeTableReference.TryGet(expected[i].theme),
                      std::string(expected[i].theme) + "_Title"));
        EXPECT_EQ(card.themeLock->activeSelf(), expected[i].locked);
        // On for the done theme too, because the tick and the replay button sit inside the same
        // part as the bar.
        EXPECT_EQ(card.themeActive->activeSelf(), !expected[i].locked);
        // Asked in the hierarchy, not by the object's own flag: on a locked card the bar is hidden
        // through its parent, whatever its own flag says.
        EXPECT_EQ(card.themeProgressBarController->gameObject().activeInHierarchy(), expected[i].barShown);
        EXPECT_EQ(card.themeDone->activeInHierarchy(), expected[i].done) << "the replay shows on a done theme only";
        EXPECT_EQ(card.themeImages.front()->sprite(), library.themeFormats[2 - i].animationObjectPrefab.background.sprite);
    }
    const ProgressBar& bar = *cards[1]->themeProgressBarController->progressBar;
    // The bar runs to the theme's 4 tasks, and the fixture's player has completed two of them, 1
    // and 2.
    EXPECT_EQ(bar.MaxValue(), 4);
    EXPECT_EQ(bar.CurrentValue(), 2);
    EXPECT_NEAR(HeightOverViewCentre(*cards[1]), 0.0f, 0.5f);
    ASSERT_FALSE(analytics.events.empty());
    EXPECT_EQ(analytics.events.back().name, "screen_view");
}

TEST_F(ThemePageTest, ShowingThePageAgainMakesNoSecondCardNorASecondSuffixAndCentresAgain) {
    // Pushes the list off its place first, so that the final check proves a new centring and not
    // one left over from the build.
    Content().SetAnchoredPosition({0.0f, 20.0f});
    for (int showing = 0; showing < 2; ++showing) {
        Press(ButtonClick::ThemePageButton);
        page->gameObject().SetActive(false);
        page->gameObject().SetActive(true);
        scene.Step();
    }
    const std::vector<ThemeScrollItem*> cards = Cards();
    ASSERT_EQ(cards.size(), 3u);
    // The page's own list is checked beside the children on screen, since a repeated showing could
    // add to one and not to the other.
    EXPECT_EQ(page->ThemeScrollItems().size(), 3u);
    EXPECT_EQ(AreaText(*cards[1]), "Area 2");
    EXPECT_NEAR(HeightOverViewCentre(*cards[1]), 0.0f, 0.5f);
}

TEST_F(ThemePageTest, TheReplayButtonAsksForTheDoneThemesReplayAndTheListStaysWhereItIsOnce) {
    std::vector<std::string> replayed;
    struct Listener {
        std::vector<std::string>* replayed;
        void On(const ActiveThemeCompletedEventArgs& args) { replayed->push_back(args.ThemeFormat->themeID); }
    } listener{&replayed};
    EventManager::OnShowAnimationsCompletedTheme.Subscribe(&listener, &Listener::On);
    std::vector<ButtonClick> clicks;
    struct Clicks {
        std::vector<ButtonClick>* clicks;
        void On(const ButtonClickEventArgs& args) { clicks->push_back(args.ButtonClick); }
    } clickListener{&clicks};
    EventManager::OnButtonClick.Subscribe(&clickListener, &Clicks::On);

    // The done theme is the lowest card. With the second card centred its centre lies 360 + 24 =
    // 384 below the view's, inside the visible part, so a tap on the screen can reach it.
    const GameObject& replay = Cards()[2]->replayButton->gameObject();
    scene.Tap(engine::testing::InterfaceScene::ScreenPointOf(replay));
    // Both listeners live on this test's stack while the events are static, so they are removed
    // before the checks and before the later presses, which would otherwise be recorded as clicks.
    EventManager::OnShowAnimationsCompletedTheme.Unsubscribe(&listener, &Listener::On);
    EventManager::OnButtonClick.Unsubscribe(&clickListener, &Clicks::On);
    // Comparing whole vectors also proves that one tap raises each event exactly once.
    EXPECT_EQ(replayed, std::vector<std::string>{"theme_1"});
    EXPECT_EQ(clicks, std::vector<ButtonClick>{ButtonClick::ShowCompletedThemeButton});

    // The replay lets one showing keep the player's place: the first press leaves the list at 120,
    // and the second centres it as usual.
    Content().SetAnchoredPosition({0.0f, 120.0f});
    Press(ButtonClick::ThemePageButton);
    scene.Step();
    EXPECT_FLOAT_EQ(Content().anchoredPosition().y, 120.0f) << "the replay's return keeps the place";
    Press(ButtonClick::ThemePageButton);
    scene.Step();
    EXPECT_NEAR(HeightOverViewCentre(*Cards()[1]), 0.0f, 0.5f);
}

TEST_F(ThemePageTest, TheActiveThemesBarCountsEachCompletedTask) {
    const ProgressBar& bar = *Cards()[1]->themeProgressBarController->progressBar;
    // The record gets the third task before the event is raised, so whatever counts completed
    // tasks during the event finds three. No frame is stepped afterwards, which means the bar has
    // to change within the event itself.
    player.progress.CurrentThemeCompletedInteractions()->push_back(3);
    EventManager::ThemeInteractionCompleted(&library.themeFormats[1], &library.themeFormats[1].themeTaskList[2], nullptr,
                                            true);
    EXPECT_EQ(bar.CurrentValue(), 3);
    EXPECT_EQ(bar.MaxValue(), 4);
}

// A drag of the strip as the event system hands it over: begun at x, moved in `steps` equal
// frames to x + distance, ended there.
void Drag(engine::testing::InterfaceScene& scene, ThemeManager& strip, float distance, int steps = 10) {
    // Ten steps for a distance of -200 give a delta of -20 each. The position moves along with the
    // delta, and a frame passes after each move, so the strip sees a gradual drag and not one
    // jump.
    engine::PointerEventData data;
    data.position = {540.0f, 1400.0f};
    strip.OnBeginDrag(data);
    for (int i = 0; i < steps; ++i) {
        data.delta = {distance / static_cast<float>(steps), 0.0f};
        data.position.x += data.delta.x;
        strip.OnDrag(data);
        scene.Step();
    }
    strip.OnEndDrag(data);
}

TEST_F(ThemePageTest, TheStripSlidesAPictureOnPastTheThresholdAndBackShortOfItOrPastAnEnd) {
    ASSERT_NE(strip, nullptr);
    // Threshold and slide distance are read from the strip, so the cases stay 10 units short of or
    // past the limit if either value is changed.
    const float threshold = strip->maxDragDistanceThreshold;
    const float picture = strip->slideDistance;
    // Moving left is negative: the three pictures rest at 0, -picture and -2 * picture, and a drag
    // to the left asks for the next one. The last two rows pass the threshold where there is no
    // further picture, so they must end where they began.
    const struct {
        const char* what;
        float startX, distance, endX;
    } cases[] = {
        {"10 short of the threshold, back", 0.0f, -(threshold - 10.0f), 0.0f},
        {"past the threshold, the next picture", 0.0f, -(threshold + 10.0f), -picture},
        {"back to the first", -picture, threshold + 10.0f, 0.0f},
        {"10 short the other way, back", -picture, threshold - 10.0f, -picture},
        {"before the first, back at once", 0.0f, threshold + 10.0f, 0.0f},
        {"past the last, back", -2.0f * picture, -(threshold + 10.0f), -2.0f * picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same strip serves all cases, so each sets its own start instead of relying on where
        // the last one ended.
        strip->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({c.startX, 0.0f});
        Drag(scene, *strip, c.distance);
        EXPECT_FALSE(strip->IsDragAllowed() && strip->IsSliding());
        // The limit of 120 frames turns a slide that never ends into a failed check below instead
        // of a test that hangs.
        for (int frame = 0; frame < 120 && strip->IsSliding(); ++frame)
            scene.Step();
        EXPECT_FALSE(strip->IsSliding());
        EXPECT_FLOAT_EQ(strip->StripX(), c.endX);
        EXPECT_TRUE(strip->IsDragAllowed());
        // The resting place has to become the start of the next drag; otherwise that drag would be
        // measured from the old picture.
        EXPECT_FLOAT_EQ(strip->InitialPosition().x, c.endX);
    }
}

TEST_F(ThemePageTest, TheStardustButtonAsksForItsThresholdTakesOneUnitAndHidesThePanelsWhileTheBackgroundPlays) {
    engine::Image& image = *strip->buyItemsButton->gameObject().GetComponent<engine::Image>();
    ASSERT_EQ(strip->starDustNeededToBuyItems, 3);
    EXPECT_EQ(image.sprite(), strip->activeButtonImage) << "5 stardust";
    strip->BuyItems();
    EXPECT_EQ(player.progress.StarDust(), 4) << "one unit, not the threshold";
    for (const GameObject* hidden : {&topPanel, &levelButton, &bottomPanel, &strip->buyItemsButton->gameObject()})
        EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
    EXPECT_FALSE(strip->IsDragAllowed());
    // The 4 units left still meet the threshold of 3, so it is the playing background that refuses
    // this second purchase and not a lack of stardust.
    strip->BuyItems();
    EXPECT_EQ(player.progress.StarDust(), 4) << "nothing while the background plays";
    // Eighty frames cover the 1.2 seconds as long as a step lasts at least 15 ms, because 1.2 / 80
    // = 0.015.
    scene.Step(80);  // the background's 1.2 s
    for (const GameObject* shown : {&topPanel, &levelButton, &bottomPanel, &strip->buyItemsButton->gameObject()})
        EXPECT_TRUE(shown->activeSelf()) << shown->name();
    EXPECT_TRUE(strip->IsDragAllowed());

    // The amount is set behind the strip's back, so the test asks for the button's image to be
    // chosen again before reading it; 2 is just below the threshold.
    player.progress.SetStarDust(2);
    strip->SetBuyItemsButtonImage();
    EXPECT_EQ(image.sprite(), strip->passiveButtonImage);
    strip->BuyItems();
    EXPECT_EQ(player.progress.StarDust(), 2) << "below the threshold nothing is taken";
    // A refused purchase must not start the background either, which a hidden panel would give
    // away.
    EXPECT_TRUE(bottomPanel.activeSelf());
}

}  // namespace
}  // namespace glimvale
