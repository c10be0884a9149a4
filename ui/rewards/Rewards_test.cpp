// The reward pictures, the chest's information pop-up, the event item's jump and the gift
// box's opening.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "platform/ui/RectTransform.h"
#include "ui/rewards/RewardAnimations.h"
#include "ui/rewards/RewardImages.h"

namespace glimvale {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Simulated time per step, so the tests count frames at 60 a second instead of waiting for a real
// clock.
constexpr float Frame = 1.0f / 60.0f;

// Parents first and then sets the local position, so `at` is relative to the parent.
GameObject& Child(GameObject& parent, const char* name, Vector3 at = {}) {
    GameObject& child = GameObject::Create(name);
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition(at);
    return child;
}

// Builds rewards with the four texts in place, so both the centred and the other kind can be
// checked on one object.
class RewardImageTest : public ::testing::Test {
protected:
    RewardImage& Make() {
        GameObject& object = GameObject::Create("Reward");
        // Kept inactive while it is put together: Awake looks up the image and hides the shadows,
        // so the image and texts have to be there before the object is switched on.
        object.SetActive(false);
        object.AddComponent<engine::Image>();
        auto& reward = object.AddComponent<RewardImage>();
        reward.heartAndGoldAmountOrDurationText = &Child(object, "Centred").AddComponent<engine::Text>();
        reward.heartAndGoldAmountOrDurationShadowText = &Child(object, "Centred Shadow").AddComponent<engine::Text>();
        reward.otherAmountOrDurationText = &Child(object, "Other").AddComponent<engine::Text>();
        reward.otherAmountOrDurationShadowText = &Child(object, "Other Shadow").AddComponent<engine::Text>();
        object.SetActive(true);
        return reward;
    }
    // Reads the object's own active flag, the one Configure sets for the shadow in use. It
    // dereferences the text unchecked, so the text must exist.
    static bool Shown(const engine::Ref<engine::Text>& text) { return text->gameObject().activeSelf(); }

    engine::Engine engine;
};

// Runs Configure over both kinds, with and without an amount, and checks the text in use as well
// as the one that must stay blank.
TEST_F(RewardImageTest, TheAmountGoesToTheTextOfItsKindAndZeroShowsNoNumber) {
    const struct {
        int amount;
        bool heartOrGold;
        const char* centred;
        const char* other;
    } cases[] = {
        {250, true, "250", ""},
        {0, true, "", ""},
        {3, false, "", "3"},
        {0, false, "", ""},
    };
    for (const auto& c : cases) {
        // A new reward for each case, so a text or shadow left by one case cannot make the next
        // one pass.
        RewardImage& reward = Make();
        reward.Configure("Rewards/AwardBomb", c.amount, {120.0f, 90.0f}, c.heartOrGold);
        EXPECT_EQ(reward.heartAndGoldAmountOrDurationText->text(), c.centred) << c.amount;
        EXPECT_EQ(reward.otherAmountOrDurationText->text(), c.other) << c.amount;
        // The shadow follows the kind and not the amount: it is shown for an amount of 0 too, when
        // it has no number to write.
        EXPECT_EQ(Shown(reward.heartAndGoldAmountOrDurationShadowText), c.heartOrGold);
        EXPECT_EQ(Shown(reward.otherAmountOrDurationShadowText), !c.heartOrGold);
        // The size comes from the call and not from the sprite, so it is the same in the four
        // cases.
        EXPECT_EQ(reward.image()->size(), (Vector2{120.0f, 90.0f}));
    }
}

// Covers the path from one configured reward to another, including the switch from the ordinary
// picture to the strong one.
TEST_F(RewardImageTest, ACopyTakesTheBolderPictureAndAScaledSize) {
    RewardImage& original = Make();
    original.Configure("Rewards/AwardGoldV1", 500, {100.0f, 80.0f}, true, "Rewards/AwardGoldV1Ribbon");
    // The copy is never configured directly, so what it shows can only have come through
    // CopyOtherRewardImage.
    RewardImage& copy = Make();
    copy.CopyOtherRewardImage(original, 1.5f);
    EXPECT_EQ(copy.image()->sprite(), "Rewards/AwardGoldV1Ribbon");
    // 100 x 1.5 = 150 and 80 x 1.5 = 120.
    EXPECT_EQ(copy.image()->size(), (Vector2{150.0f, 120.0f}));
    EXPECT_EQ(copy.heartAndGoldAmountOrDurationText->text(), "500");
    // The strong picture has become the copy's ordinary one, so the copy reports none of its own.
    EXPECT_FALSE(copy.IsStrongSpriteNeeded());
}

// A pop-up with a content area, a plus template and six markers, built inactive and switched on
// once its references are set.
class RewardInfoPopUpTest : public ::testing::Test {
protected:
    RewardInfoPopUpTest() {
        GameObject& object = GameObject::Create("Info");
        object.SetActive(false);
        object.AddComponent<engine::RectTransform>().SetSizeDelta({400.0f, 300.0f});
        popUp = &object.AddComponent<RewardInfoPopUpController>();
        GameObject& content = Child(object, "Content");
        popUp->parentRectTransform = &content.AddComponent<engine::RectTransform>();
        GameObject& plus = Child(object, "Plus");
        plus.AddComponent<engine::Image>().SetSprite("UI/PlusButton");
        // The template is inactive, so a visible plus in the content shows that CreateImages
        // activated the clone.
        plus.SetActive(false);
        popUp->plusIcon = &plus;
        // The markers share a name and are told apart through the pop-up's fields alone.
        for (auto* marker : {&popUp->leftBottomMarker, &popUp->leftTopMarker, &popUp->centerBottomMarker,
                             &popUp->centerTopMarker, &popUp->rightBottomMarker, &popUp->rightTopMarker})
            *marker = &Child(object, "Marker");
        object.SetActive(true);
    }
    engine::Engine engine;
    RewardInfoPopUpController* popUp = nullptr;
};

// Checks number, order, visibility and size of what CreateImages puts into the content area.
TEST_F(RewardInfoPopUpTest, AChestOfThreeShowsThemWithTwoPlusSigns) {
    std::vector<engine::Ref<engine::Transform>> pictures;
    for (int i = 0; i < 3; ++i) {
        GameObject& picture = GameObject::Create("Picture");
        // These pictures have no RectTransform, so their size is read from and written to the
        // Image.
        picture.AddComponent<engine::Image>().SetSize({100.0f, 100.0f});
        pictures.emplace_back(&picture.transform());
    }
    popUp->CreateImages(pictures);
    const engine::Transform& content = popUp->parentRectTransform->transform();
    // Three pictures and two plus signs. The assertion stops the test here if the count is off,
    // since the loop below asks for children 0 to 4.
    ASSERT_EQ(content.childCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const GameObject& child = content.GetChild(i).gameObject();
        // Pictures stand at 0, 2 and 4 and plus signs at 1 and 3.
        const bool isPlus = i % 2 == 1;
        EXPECT_EQ(child.GetComponent<engine::Image>()->sprite(), isPlus ? "UI/PlusButton" : "") << i;
        EXPECT_TRUE(child.activeSelf());
        if (!isPlus) {
            // With the template value of 0.6 the picture's width goes from 100 to 60.
            EXPECT_FLOAT_EQ(child.GetComponent<engine::Image>()->size().x, 100.0f * popUp->rewardImagesMinScale);
        }
    }
}

// Two calls in a row check that the second hides the first marker and undoes its shift.
TEST_F(RewardInfoPopUpTest, OneMarkerShowsOnTheSideAskedAndThePopUpMovesAwayFromIt) {
    popUp->SetMarkerOrientation(MarkerSide::Bottom, MarkerColumn::Center);
    EXPECT_TRUE(popUp->centerBottomMarker->activeSelf());
    for (const auto* other : {&popUp->leftBottomMarker, &popUp->leftTopMarker, &popUp->centerTopMarker,
                              &popUp->rightBottomMarker, &popUp->rightTopMarker})
        EXPECT_FALSE((*other)->activeSelf());
    // The pop-up starts at y = 0, so one Bottom call puts it exactly one offset higher.
    EXPECT_FLOAT_EQ(popUp->transform().localPosition().y, popUp->markerPositionOffsetY);
    popUp->SetMarkerOrientation(MarkerSide::Top, MarkerColumn::Left);
    EXPECT_TRUE(popUp->leftTopMarker->activeSelf());
    EXPECT_FALSE(popUp->centerBottomMarker->activeSelf());
    // Top subtracts the offset from the raised position: 40 - 40 = 0.
    EXPECT_FLOAT_EQ(popUp->transform().localPosition().y, 0.0f);
}

// Counts the reward events of the hub.
struct RewardEvents {
    // Registers this object's address with the hub, so the object must stay where it is for as
    // long as it listens.
    RewardEvents() {
        EventManager::OnEventItemJump.Subscribe(this, &RewardEvents::Jumped);
        EventManager::OnShowRewardAfterOpenChest.Subscribe(this, &RewardEvents::Shown);
        EventManager::OnOpenChestAnimationCompleted.Subscribe(this, &RewardEvents::Arrived);
    }
    // The hub is reached statically and outlasts a test's objects, so each subscription is undone
    // here. Otherwise a later event would call into a destroyed listener.
    ~RewardEvents() {
        EventManager::OnEventItemJump.Unsubscribe(this, &RewardEvents::Jumped);
        EventManager::OnShowRewardAfterOpenChest.Unsubscribe(this, &RewardEvents::Shown);
        EventManager::OnOpenChestAnimationCompleted.Unsubscribe(this, &RewardEvents::Arrived);
    }
    // A copy would not be subscribed itself, yet its destructor would unsubscribe, so copying is
    // ruled out.
    RewardEvents(const RewardEvents&) = delete;
    RewardEvents& operator=(const RewardEvents&) = delete;
    void Jumped(const EventItemJumpEventArgs& args) { jumps.push_back(args.ItemType); }
    void Shown(const EventArgsBase&) { ++shown; }
    void Arrived(const EventArgsBase&) { ++arrived; }

    // Jumps are kept as a list and not as a number, so a test can check both how often the event
    // came and for which item.
    std::vector<Constants::ItemType> jumps;
    int shown = 0;
    int arrived = 0;
};

// Plays the whole motion and checks its start, its one event and its end state. The engine is
// declared before the listener and therefore outlives it.
TEST(EventItemJumpTest, TheItemJumpsIntoItsCounterAndDisappears) {
    engine::Engine engine;
    RewardEvents events;
    GameObject& object = GameObject::Create("Meter");
    GameObject& item = Child(object, "Item");
    item.AddComponent<engine::Image>();
    // Starts hidden, so the later check that it is active proves DoAnimation switched it on.
    item.SetActive(false);
    GameObject& counter = Child(object, "Counter");
    auto& jump = object.AddComponent<EventItemJumpAnimation>();
    jump.itemType = Constants::ItemType::MegaSpinner;
    jump.itemRect = &item.transform();
    jump.itemImage = item.GetComponent<engine::Image>();
    jump.eventObject = &counter;
    jump.startPos = {0.0f, -200.0f};
    jump.endPos = {10.0f, 30.0f};
    jump.DoAnimation();
    // Checked before a frame is stepped: the item is already active but still transparent, and the
    // fade brings it in.
    EXPECT_TRUE(item.activeSelf());
    EXPECT_FLOAT_EQ(item.GetComponent<engine::Image>()->color().a, 0.0f);
    // About 75 frames cover 1.25 s, and two more absorb rounding. The jump lands at 0.85 s and the
    // counter's punch ends at 1.15 s, so both are over by then.
    engine.StepFrames(static_cast<int>(jump.wholeAnimationDuration / Frame) + 2, Frame);
    // Comparing whole lists also fails if the event comes twice.
    EXPECT_EQ(events.jumps, std::vector<Constants::ItemType>{Constants::ItemType::MegaSpinner});
    EXPECT_FALSE(item.activeSelf());
    // Hiding the item does not move it, so its landing point can still be read afterwards.
    EXPECT_NEAR(item.transform().localPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(item.transform().localPosition().y, 30.0f, 1e-3f);
    EXPECT_FALSE(jump.IsPlaying());
}

// A box with three rewards, the last standing on the box itself.
class GiftBoxTest : public ::testing::Test {
protected:
    // Puts the box and rewards in place before switching the object on, because enabling it takes
    // the placements and starts the opening at once.
    GiftBoxTest() {
        GameObject& object = GameObject::Create("Gift Box");
        object.SetActive(false);
        box = &object.AddComponent<GiftBoxOpenAnimationController>();
        box->giftBox = &Child(object, "Box", {0.0f, -100.0f, 0.0f}).transform();
        // The first two stand up and to either side of the box, and the third has the box's own
        // position, which is the case where Float has no direction.
        for (Vector3 at : {Vector3{-200.0f, 200.0f, 0.0f}, Vector3{200.0f, 200.0f, 0.0f}, Vector3{0.0f, -100.0f, 0.0f}})
            box->objectsToAnimate.emplace_back(&Child(object, "Reward", at));
        // Adds a child with a skeleton built from JSON, so the test controls the animation names
        // that PlaySkeletons matches.
        const auto skeleton = [&](const char* name, const char* json) {
            GameObject& part = Child(object, name);
            auto& graphic = part.AddComponent<skeleton::SkeletonGraphic>();
            graphic.SetSkeletonData(std::make_shared<const skeleton::SkeletonData>(skeleton::SkeletonData::FromJson(json)));
            return &graphic;
        };
        box->backgroundBoxSkeletonGraphic = skeleton(
            "Back", R"({"animations": [{"name": "open_Background", "duration": 0.5}, {"name": "shine_Foreground", "duration": 0.5},
                                       {"name": "glow_Background", "duration": 0.5}]})");
        box->foregroundBoxSkeletonGraphic = skeleton(
            "Front", R"({"animations": [{"name": "open_Foreground", "duration": 0.5}, {"name": "idle_loop", "duration": 0.5}]})");
        object.SetActive(true);
    }
    GameObject& Reward(int i) const { return *box->objectsToAnimate[static_cast<std::size_t>(i)].Get(); }

    // Members are destroyed in reverse order, so the listener unsubscribes while the engine still
    // exists.
    engine::Engine engine;
    RewardEvents events;
    GiftBoxOpenAnimationController* box = nullptr;
};

// Follows one opening through its phases: hidden, arrived, then one half of the float.
TEST_F(GiftBoxTest, TheRewardsComeOutOfTheBoxTogetherAndFloat) {
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Reward(i).activeSelf()) << "hidden until they set out";
    // 0.3 + 0.1 + 0.6 = 1.0 s, about 60 frames. Three more let the completion callbacks run.
    const float out = box->animationStartDelayInSeconds + box->delayBetweenObjectsInSeconds + box->animationDurationInSeconds;
    engine.StepFrames(static_cast<int>(out / Frame) + 3, Frame);
    EXPECT_EQ(events.shown, 3) << "one per object";
    EXPECT_EQ(events.arrived, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Reward(i).activeSelf());
    // The tolerance of 1 allows for the float, which starts on arrival and may already have moved
    // the reward slightly.
    EXPECT_NEAR(Reward(0).transform().position().x, -200.0f, 1.0f);

    // Some 72 frames, the length of one swing, which brings the reward near the far end of its 12
    // units. Stepping a full there-and-back would return it to the layout and hide the motion.
    engine.StepFrames(static_cast<int>(box->objectIdleAnimationDurationInSeconds / Frame), Frame);
    const Vector3 floated = Reward(0).transform().position();
    EXPECT_GT(Vector3::Distance(floated, {-200.0f, 200.0f, 0.0f}), 1.0f) << "floating towards the box";
    const Vector3 onTheBox = Reward(2).transform().position();
    // Normalising a zero vector would show up here as NaN.
    EXPECT_FALSE(std::isnan(onTheBox.x) || std::isnan(onTheBox.y));
    // Compared exactly: this reward moves from the box's position to the same position and then
    // gets no float.
    EXPECT_EQ(onTheBox, (Vector3{0.0f, -100.0f, 0.0f})) << "no direction to float in";
}

// Enabling the box in the fixture has already filled the tracks, so no frames are stepped here.
TEST_F(GiftBoxTest, TheBoxPlaysItsSideAnimationsOnTheirOwnTracks) {
    const skeleton::AnimationState& back = box->backgroundBoxSkeletonGraphic->animationState();
    // Two of the three animations match, and shine_Foreground is left out because the back
    // skeleton takes just the "Background" ones.
    ASSERT_EQ(back.trackCount(), 2);
    EXPECT_EQ(back.GetCurrent(0)->animation().name(), "open_Background");
    EXPECT_EQ(back.GetCurrent(1)->animation().name(), "glow_Background");
    const skeleton::AnimationState& front = box->foregroundBoxSkeletonGraphic->animationState();
    EXPECT_EQ(front.GetCurrent(0)->animation().name(), "open_Foreground");
    // Stops the test if track 1 is empty, as the next lines dereference its entry.
    ASSERT_TRUE(front.GetCurrent(1));
    EXPECT_EQ(front.GetCurrent(1)->animation().name(), "idle_loop");
    EXPECT_TRUE(front.GetCurrent(1)->loop());
}

// Disables and enables the box while the rewards are floating, and checks that the second opening
// uses the saved layout and not the floated positions.
TEST_F(GiftBoxTest, OpeningAgainStartsFromTheLayout) {
    // 120 frames are 2 s, well past the 1.0 s opening, so the rewards are in their float when the
    // box is switched off.
    engine.StepFrames(120, Frame);
    box->gameObject().SetActive(false);
    box->gameObject().SetActive(true);
    EXPECT_FALSE(Reward(0).activeSelf());
    // An exact match is possible because Reset writes the saved position back and the move has not
    // begun.
    EXPECT_EQ(Reward(0).transform().position(), (Vector3{-200.0f, 200.0f, 0.0f}));
    engine.StepFrames(120, Frame);
    // Three arrivals from each of two openings. Killing the tweens on disable must not add a
    // completion of its own.
    EXPECT_EQ(events.arrived, 6);
}

}  // namespace
}  // namespace glimvale
