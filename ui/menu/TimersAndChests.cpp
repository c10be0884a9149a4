/*
 * Builds four menu widgets as trees of child objects under one page: a clock, an event countdown,
 * a filling meter and a row of chests over a bar. Each builder creates the objects, gives them
 * images and texts, attaches components and then stores pointers in the components' fields. Every
 * such pointer leads to the component's own object or to something beneath it, so a widget is
 * wired entirely within its own subtree. Because the fields are filled only after the component is
 * attached, the page has to stay inactive until building is done.
 */
#include "ui/menu/TimersAndChests.h"

#include <memory>
#include <string>

#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "ui/menu/MainMenuScene.h"
#include "ui/meters/ProgressBar.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/PopUpParts.h"
#include "ui/rewards/DovrasGiftChestBar.h"
#include "ui/rewards/MegaSpinnerUI.h"
#include "ui/rewards/RewardAnimations.h"
#include "ui/timers/TimerController.h"

namespace glimvale {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;

// The three chests share the skeleton data at this path. The names below reach the controller only
// as text, so they have to match animations in that data.
constexpr std::string_view ChestAnimationResource = "UI/Dovras Gift Chests";
constexpr const char* ChestDefault = "chest_default";
constexpr const char* ChestIdle = "chest_idle";
constexpr const char* ChestOpen = "chest_open";
constexpr engine::Color Gold{0.96f, 0.82f, 0.18f, 1.0f};

// A clock face with its hand, beside the lives counter of the top bar.
void LifeClock(di::Container& container, GameObject& page) {
    GameObject& clock = Child(page, std::string(MainMenuObjects::LifeTimer), {-400.0f, 785.0f, 0.0f});
    AddImage(clock, "UI/ClockFace", {60.0f, 60.0f});
    // The hand turns about the face's centre; its needle stands out from there.
    GameObject& hand = Child(clock, "Hand");
    AddImage(Child(hand, "Needle", {0.0f, 11.0f, 0.0f}), "UI/ClockHand", {6.0f, 24.0f});
    // The component gets the hand's transform, not the needle's: turning the needle itself would
    // spin it in place, 11 units off the centre.
    container.AddComponent<LifeTimer>(clock).timerArrowTransform = &hand.transform();
}

// The week's prize-bar event, counting down under its bar.
void PrizeBarTimer(di::Container& container, GameObject& page) {
    GameObject& timer = Child(page, std::string(MainMenuObjects::PrizeBarTimer), {0.0f, 350.0f, 0.0f});
    auto& countdown = container.AddComponent<InGameEventTimer>(timer);
    // The label starts empty, so no time is seen until something is written through timerText.
    countdown.timerText = &AddText(Child(timer, "Text"), "", 38.0f, Gold);
}

// The three chests over their three-step bar, the locked look beside them, and the dimming
// the first unlocked showing plays over.
void DovrasGiftChests(di::Container& container, GameObject& page) {
    GameObject& holder = Child(page, std::string(MainMenuObjects::DovrasGiftChests), {0.0f, -100.0f, 0.0f});
    // The scale applies to everything below the holder, so the sizes and offsets that follow are
    // in unscaled units: the 870-wide bar covers 870 * 0.6 = 522 units of the page.
    holder.transform().SetLocalScale({0.6f, 0.6f, 1.0f});
    GameObject& object = Child(holder, "Dovras Gift Progress Bar Controller");
    GameObject& locked = Child(object, "Locked Gift");
    AddImage(Child(locked, "Chest"), "UI/GiftChestLocked", {160.0f, 130.0f});
    AddText(Child(locked, "Caption", {0.0f, -120.0f, 0.0f}), "Win 3 in a row from level 31", 52.0f, engine::Color::white());
    GameObject& unlocked = Child(object, "Unlocked Gift");

    GameObject& bar = Child(unlocked, "Dovras Gift Bar", {0.0f, -90.0f, 0.0f});
    AddImage(Child(bar, "Background"), "UI/GiftBar", {870.0f, 60.0f});
    // The cap ends where the fill begins: 30 wide and centred at -365, it reaches from -380 to
    // -350, and the 700-wide fill centred at 0 starts at -350.
    GameObject& left = Child(bar, "Left Follower", {-365.0f, 0.0f, 0.0f});
    AddImage(left, "UI/GiftBarCap", {30.0f, 44.0f});
    GameObject& middle = Child(bar, "Middle Follower");
    AddImage(middle, "UI/GiftBarFill", {700.0f, 44.0f});
    GameObject& right = Child(bar, "Right Follower");
    AddImage(right, "UI/GiftBarCap", {30.0f, 44.0f});
    // The two ticks mark the inner borders of the three steps. The background runs from -435 to
    // 435, so a step is 290 wide: -435 + 290 = -145, and another 290 gives 145.
    GameObject& leftSlice = Child(bar, "Green Left Slice", {-145.0f, 0.0f, 0.0f});
    AddImage(leftSlice, "UI/TaskTick", {40.0f, 40.0f});
    GameObject& rightSlice = Child(bar, "Green Right Slice", {145.0f, 0.0f, 0.0f});
    AddImage(rightSlice, "UI/TaskTick", {40.0f, 40.0f});
    auto& progress = bar.AddComponent<DovrasGiftProgressBar>();
    progress.middleFollower = &middle;
    progress.rightFollower = &right;
    progress.leftFollower = &left;
    progress.greenLeftSlice = &leftSlice;
    progress.greenRightSlice = &rightSlice;

    auto& controller = container.AddComponent<DovraGiftProgressBarController>(object);
    controller.lockedGift = &locked;
    controller.unlockedGift = &unlocked;
    controller.progressBar = &progress;
    const auto animation = engine::Resources::Load<skeleton::SkeletonData>(std::string(ChestAnimationResource));
    // Over the bar's three steps.
    constexpr float ChestX[] = {-145.0f, 145.0f, 435.0f};
    for (int chest = 0; chest < 3; ++chest) {
        // The chests hang under the unlocked look, not under the bar, so they show and hide with
        // it. The bar sits at x 0 of the same parent, so its x positions hold here too: the third
        // chest, at 435, stands over the bar's right end.
        GameObject& box = Child(unlocked, "Chest " + std::to_string(chest + 1), {ChestX[chest], 30.0f, 0.0f});
        AddImage(box, "UI/GiftChest", {150.0f, 125.0f});
        box.AddComponent<skeleton::SkeletonGraphic>().SetSkeletonData(animation);
        // These four lists run in parallel: index 0 of each belongs to "Chest 1". An entry added
        // to one needs its partner in the others.
        controller.skeletonGraphics.emplace_back(box.GetComponent<skeleton::SkeletonGraphic>());
        controller.dovrasGiftChestDefaultAnimations.emplace_back(ChestDefault);
        controller.dovrasGiftChestIdleAnimations.emplace_back(ChestIdle);
        controller.dovrasGiftOpenChestAnimations.emplace_back(ChestOpen);
    }
    GameObject& dimming = Child(object, "Blackout");
    AddImage(dimming, "UI/PopUpDimming", ui::DimmingSize);
    // Starts hidden, so the menu is not dimmed until the object is activated; the controller holds
    // it as blackout.
    dimming.SetActive(false);
    controller.blackout = &dimming;
}

// The mega spinner's ten wins: a ring that fills, its count, and the spinner that jumps in
// with each new win.
void MegaSpinnerMeter(di::Container& container, GameObject& page) {
    GameObject& meter = Child(page, std::string(MainMenuObjects::MegaSpinnerMeter), {420.0f, 420.0f, 0.0f});
    GameObject& ring = Child(meter, "Ring");
    AddImage(ring, "UI/MeterRing", {130.0f, 130.0f});
    GameObject& fillParent = Child(meter, "Fill Parent");
    GameObject& fill = Child(fillParent, "Fill");
    AddImage(fill, "UI/MeterFill", {100.0f, 100.0f}).SetFillMethod(engine::Image::FillMethod::Vertical);
    // The cap sits at the meter's centre and only its dot is offset, so turning the cap carries
    // the dot round at radius 58, near the edge of the 130-wide ring.
    GameObject& cap = Child(fillParent, "Cap");
    AddImage(Child(cap, "Dot", {0.0f, 58.0f, 0.0f}), "UI/GiftBarCap", {24.0f, 24.0f});
    auto& count = AddText(Child(meter, "Count", {0.0f, -95.0f, 0.0f}), "0/10", 40.0f, engine::Color::white());
    auto& bar = meter.AddComponent<MegaSpinnerProgressBar>();
    bar.middleFollower = &fill;
    bar.rightFollower = &cap;
    bar.fillParent = &fillParent;
    bar.currentAmountTexts.emplace_back(&count);

    GameObject& item = Child(meter, "Jumping Spinner");
    AddImage(item, "Items/MegaSpinner", {70.0f, 70.0f});
    // Hidden at first, so the spinner is not seen resting on the meter before a jump.
    item.SetActive(false);
    auto& jump = meter.AddComponent<EventItemJumpAnimation>();
    jump.itemType = Constants::ItemType::MegaSpinner;
    jump.itemRect = &item.transform();
    jump.itemImage = item.GetComponent<engine::Image>();
    jump.eventObject = &ring;
    // The jump covers 260 units straight up and ends at the offset where the item was created, the
    // middle of the meter.
    jump.startPos = {0.0f, -260.0f};
    jump.endPos = {0.0f, 0.0f};
    container.AddComponent<MegaSpinnerUI>(meter).progressBar = &bar;
}

}  // namespace

void AddTimersAndChests(di::Container& container, GameObject& mainPage) {
    LifeClock(container, mainPage);
    PrizeBarTimer(container, mainPage);
    MegaSpinnerMeter(container, mainPage);
    // Last on the page, so its dimming can lie over everything else of it.
    DovrasGiftChests(container, mainPage);
}

}  // namespace glimvale
