/*
 * Builds the event's objects in code: the widget with its locked and unlocked states, the two
 * reward screens, and the popup with its three pages. Each builder creates child objects, adds
 * components and fills in the references those components read later, so a field left out here
 * stays empty at run time. The reward screens sit under an inactive object in the widget and serve
 * as prefabs. Texts and pictures that depend on progress start as placeholders, and the components
 * replace them when they are shown.
 */
#include "ui/events/ZuzidUvuzScene.h"

#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/Selectable.h"
#include "presentation/text/TextEffects.h"
#include "ui/events/ZuzidUvuzEventUI.h"
#include "ui/events/ZuzidUvuzRewards.h"
#include "ui/flights/RewardFlights.h"
#include "ui/popups/PopUpParts.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;
using ui::Label;
using ui::ReportingButton;

constexpr engine::Color Gold{0.96f, 0.82f, 0.18f, 1.0f};
// The number of slots on the main page, covering steps 0 to 4. If an event has fewer steps, the
// surplus slots keep their placeholder picture.
constexpr int PopUpSlots = 5;

// A prize picture with its amount under it, curved for the big ones, and its flight.
ZuzidUvuzPrize& Prize(di::Container& container, GameObject& parent, std::string name, Vector3 at, float size) {
    GameObject& object = Child(parent, std::move(name), at);
    auto& prize = container.AddComponent<ZuzidUvuzPrize>(object);
    // The chest is a placeholder until SetPrize finds a step to draw.
    prize.prizeImage = &AddImage(Child(object, "Prize Image"), "UI/GiftChest", {size, size});
    // Offset and text scale with the picture: at size 180 the amount sits 99 below the centre at
    // text size 63, at 110 it sits 60.5 below at 38.5.
    prize.prizeText = &AddText(Child(object, "Amount", {0.0f, -size * 0.55f, 0.0f}), "", size * 0.35f, Gold);
    auto& curve = object.AddComponent<CurveText>();
    curve.textComponentList = {prize.prizeText};
    curve.curveScale = 6.0f;
    // Starts flat; SetPrize turns the curve on for timed prizes and large gold amounts.
    curve.SetEnabled(false);
    prize.prizeTextCurve = &curve;
    // Two components work together: this one does the flying, and the wrapper added next starts
    // it. The wrapper destroys the object if its flight is not set. No impact particles are
    // assigned, so none play.
    auto& flight = object.AddComponent<ObjectFlyingToTaggedObjectComponent>();
    auto& zuzidFlight = object.AddComponent<ZuzidUvuzObjectFlyingToTaggedObjectComponent>();
    zuzidFlight.flight = &flight;
    prize.flight = &zuzidFlight;
    return prize;
}

// Gives null when the object has no button; the screens then skip their click subscription.
engine::Button* ButtonOf(GameObject& object) { return object.GetComponent<engine::Button>(); }

ZuzidUvuzRewardUI& RewardScreen(di::Container& container, GameObject& templates) {
    GameObject& root = Child(templates, std::string(ZuzidUvuzObjects::RewardScreen));
    auto& screen = container.AddComponent<ZuzidUvuzRewardUI>(root);
    screen.background = &AddImage(Child(root, "Background"), "UI/PopUpDimming", ui::DimmingSize);
    // Title and button share this parent, so hiding it on send removes both, while the prizes hang
    // from the root and stay visible to fly.
    GameObject& header = Child(root, "Header And Button");
    Label(header, "Title", "Prizes won!", {0.0f, 420.0f, 0.0f}, 90.0f);
    // Reports no particular click, because the screen subscribes to the button's own onClick in
    // Awake.
    screen.sendButton = ButtonOf(ReportingButton(header, std::string(ZuzidUvuzObjects::SendButton), "Collect",
                                                 ButtonClick::None, {0.0f, -420.0f, 0.0f}));
    screen.headerAndButton = &header;
    // One place for each single the screen keeps, so its limit and the number of places stay
    // equal.
    for (int i = 0; i < ZuzidUvuzRewardUI::MaxRewards; ++i) {
        // Three columns and two rows: index 0 lands at (-300, 130), index 4 has 4 % 3 = 1 and
        // lands at (0, -170).
        const float x = -300.0f + 300.0f * static_cast<float>(i % 3);
        const float y = i < 3 ? 130.0f : -170.0f;
        screen.prizeLocations.emplace_back(&Prize(container, root, "Prize " + std::to_string(i + 1), {x, y, 0.0f}, 180.0f));
    }
    return screen;
}

PrizeBarPackageRewardController& PackageScreen(GameObject& templates) {
    GameObject& root = Child(templates, std::string(ZuzidUvuzObjects::PackageRewardScreen));
    auto& screen = root.AddComponent<PrizeBarPackageRewardController>();
    AddImage(Child(root, "Background"), "UI/PopUpDimming", ui::DimmingSize);
    Label(root, "Title", "A package of prizes!", {0.0f, 420.0f, 0.0f}, 80.0f);
    GameObject& chest = Child(root, "Package");
    AddImage(chest, "UI/GiftChest", {320.0f, 260.0f});
    auto& flight = chest.AddComponent<ObjectFlyingToTaggedObjectComponent>();
    // Lets the chest fly off when the screen is closed; without this component the controller
    // would destroy it on the spot.
    chest.AddComponent<ZuzidUvuzObjectFlyingToTaggedObjectComponent>().flight = &flight;
    // The chest is the one object whose disappearance the controller waits for before it moves on.
    screen.prizeObjects = {&chest};
    GameObject& amount = Child(root, "Amount", {0.0f, -220.0f, 0.0f});
    engine::Text& text = AddText(amount, "", 90.0f, Gold);
    GameObject& shadow = Child(root, "Amount Shadow", {4.0f, -226.0f, 0.0f});
    engine::Text& shadowText = AddText(shadow, "", 90.0f, {0.0f, 0.0f, 0.0f, 0.6f});
    // The shadow was created after the amount, so it takes the amount's place among the siblings
    // and the amount moves behind it in the list.
    shadow.transform().SetSiblingIndex(amount.transform().GetSiblingIndex());
    auto& equalizer = amount.AddComponent<TextEqualizerWithIcon>();
    equalizer.source = &text;
    // The shadow is filled through the equalizer and is not listed in prizeTexts, so the
    // controller writes the amount once and then has it copied.
    equalizer.targetTexts = {&shadowText};
    screen.prizeTexts = {&text};
    screen.prizeShadowTextEqualizer = {&equalizer};
    screen.closeButton = ButtonOf(ReportingButton(root, std::string(ZuzidUvuzObjects::CollectButton), "Collect",
                                                  ButtonClick::None, {0.0f, -420.0f, 0.0f}));
    return screen;
}

}  // namespace

ZuzidUvuzEventUI& BuildZuzidUvuzWidget(di::Container& container, GameObject& parent) {
    // The widget is itself a button, and all the parts below are its children.
    GameObject& widget = ReportingButton(parent, std::string(ZuzidUvuzObjects::Widget), "", ButtonClick::ZuzidUvuzButton,
                                         {0.0f, 0.0f, 0.0f}, {600.0f, 90.0f});
    auto& ui = container.AddComponent<ZuzidUvuzEventUI>(widget);
    ui.widgetButton = &widget;

    GameObject& unlocked = Child(widget, std::string(ZuzidUvuzObjects::UnlockedState));
    ui.unlockedState = &unlocked;
    ui.taskIcon = &AddImage(Child(unlocked, "Task Icon", {-260.0f, 0.0f, 0.0f}), "UI/TaskTick", {80.0f, 80.0f});
    GameObject& bar = Child(unlocked, std::string(ZuzidUvuzObjects::ProgressBar));
    AddImage(Child(bar, "Background"), "UI/GiftBar", {400.0f, 50.0f});
    GameObject& middle = Child(bar, "Middle Follower");
    engine::Image& fill = AddImage(middle, "UI/GiftBarFill", {380.0f, 36.0f});
    fill.SetFillMethod(engine::Image::FillMethod::Horizontal);
    // The cap starts at -190, the left end of a fill that is 380 wide and centred on 0.
    GameObject& cap = Child(bar, "Right Follower", {-190.0f, 0.0f, 0.0f});
    AddImage(cap, "UI/GiftBarCap", {24.0f, 40.0f});
    auto& progressBar = bar.AddComponent<ZuzidUvuzProgressBar>();
    progressBar.middleFollower = &middle;
    progressBar.rightFollower = &cap;
    // Must equal the position the cap was created at, otherwise the bar would measure its movement
    // from another point.
    progressBar.rightFollowerDefaultLocalPosition = {-190.0f, 0.0f, 0.0f};
    GameObject& counts = Child(bar, "Counts");
    progressBar.currentAmountTexts = {&AddText(Child(counts, "Current", {-40.0f, 0.0f, 0.0f}), "0", 32.0f,
                                               engine::Color::white())};
    // The slash does not change, so no reference to it is kept.
    AddText(Child(counts, "Slash"), "/", 32.0f, engine::Color::white());
    progressBar.targetAmountTexts = {&AddText(Child(counts, "Target", {40.0f, 0.0f, 0.0f}), "0", 32.0f,
                                              engine::Color::white())};
    ui.progressBar = &progressBar;
    GameObject& gift = Child(unlocked, "Gift", {260.0f, 0.0f, 0.0f});
    AddImage(gift, "UI/GiftChest", {80.0f, 70.0f});
    ui.giftAmountTexts = {&AddText(Child(gift, "Amount", {0.0f, -40.0f, 0.0f}), "", 30.0f, Gold)};

    GameObject& locked = Child(widget, std::string(ZuzidUvuzObjects::LockedState));
    ui.lockedState = &locked;
    ui.lockIcon = &AddImage(Child(locked, "Lock", {-220.0f, 0.0f, 0.0f}), "UI/PowerUpLock", {70.0f, 80.0f});
    AddText(Child(locked, "Caption", {40.0f, 0.0f, 0.0f}), "Prize bar from level 24", 36.0f, engine::Color::white());
    // The widget starts in its unlocked look, with the locked one built but switched off.
    locked.SetActive(false);

    GameObject& dim = Child(widget, std::string(ZuzidUvuzObjects::Background));
    AddImage(dim, "UI/PopUpDimming", ui::DimmingSize);
    dim.AddComponent<engine::Button>();
    // Moves the dimming to the front of the sibling list, ahead of both states, although it was
    // created after them.
    dim.transform().SetSiblingIndex(0);
    dim.SetActive(false);
    ui.background = &dim;

    GameObject& templates = Child(widget, std::string(ZuzidUvuzObjects::Templates));
    // Switched off before the screens are built beneath it, so the templates themselves do not
    // show up.
    templates.SetActive(false);
    ZuzidUvuzRewardUI& reward = RewardScreen(container, templates);
    // The package template is a sibling of the reward template, not a child, so a copy of the
    // reward screen does not carry a second package screen inside it.
    reward.packageRewardsUIPrefab = &PackageScreen(templates);
    ui.rewardUIPrefab = &reward;
    return ui;
}

ZuzidUvuzEventUI* FindZuzidUvuzWidget(GameObject& prizeBar) {
    // Looks the widget up by the name it was built with; a bar that has no widget yet gives null.
    engine::Transform* widget = prizeBar.transform().Find(ZuzidUvuzObjects::Widget);
    return widget ? widget->gameObject().GetComponent<ZuzidUvuzEventUI>() : nullptr;
}

Panel& BuildZuzidUvuzEventPanel(di::Container& container, GameObject& popUps) {
    auto& panel = ui::PopUp<ZuzidUvuzEventPanel>(popUps, std::string(ZuzidUvuzObjects::EventPanel), "Zuzid Uvuz",
                                                 {900.0f, 1300.0f});
    GameObject& root = panel.gameObject();
    GameObject& intro = ui::Page(root, std::string(ZuzidUvuzObjects::IntroPage));
    Label(intro, "Caption", "Win levels to collect the week's pieces", {0.0f, 200.0f, 0.0f}, 48.0f);
    Label(intro, "Caption 2", "and fill the bar for prizes", {0.0f, 120.0f, 0.0f}, 48.0f);
    ReportingButton(intro, "Skip To Content Button", "Let's go", ButtonClick::SkipToContentButton, {0.0f, -200.0f, 0.0f});

    GameObject& main = ui::Page(root, std::string(ZuzidUvuzObjects::MainPage));
    // Holds nothing but slots: each slot derives its step from its sibling position and the
    // parent's child count, so any other child here would shift the steps.
    GameObject& slots = Child(main, std::string(ZuzidUvuzObjects::Slots));
    // The last sibling is the first step: the first prize sits at the bottom.
    for (int i = 0; i < PopUpSlots; ++i) {
        // The first pass makes "Slot 5" at height 380 and the last "Slot 1" at -260. The number in
        // the name is the slot's step index plus one.
        GameObject& slot = Child(slots, "Slot " + std::to_string(PopUpSlots - i), {0.0f, 380.0f - 160.0f * i, 0.0f});
        auto& gift = container.AddComponent<ZuzidUvuzEventMainPageGiftUI>(slot);
        GameObject& open = Child(slot, "Open");
        gift.zuzidUvuzPrize = &Prize(container, open, "Prize", {0.0f, 0.0f, 0.0f}, 110.0f);
        GameObject& claimed = Child(slot, "Claimed");
        AddImage(claimed, "UI/TaskTick", {90.0f, 90.0f});
        // Just the starting look; the slot chooses between Open and Claimed each time it is
        // enabled.
        claimed.SetActive(false);
        gift.claimedOffChildren = {&open};
        gift.claimedOnChildren = {&claimed};
    }
    ReportingButton(main, "Open Info Button", "?", ButtonClick::OpenZuzidUvuzInfoButton, {330.0f, 540.0f, 0.0f},
                    {90.0f, 90.0f});

    GameObject& info = ui::Page(root, std::string(ZuzidUvuzObjects::InfoPage));
    Label(info, "Caption", "Each full step of the bar pays its prizes", {0.0f, 200.0f, 0.0f}, 44.0f);
    Label(info, "Caption 2", "A new bar starts when one is complete", {0.0f, 120.0f, 0.0f}, 44.0f);
    // Reuses the intro button's value, which the panel answers by showing the main page.
    ReportingButton(info, "Back Button", "Back", ButtonClick::SkipToContentButton, {0.0f, -200.0f, 0.0f});

    // Hangs from the root rather than from a page, so it stays available whichever page is up. The
    // panel's own click handler ignores this value.
    ReportingButton(root, "Close Panel Button", "Close", ButtonClick::ClosePanelButton, {0.0f, -560.0f, 0.0f});
    // The panel skips empty page references, so a page that is not assigned here would never be
    // shown or hidden.
    panel.introPage = &intro;
    panel.mainPage = &main;
    panel.infoPage = &info;
    return panel;
}

}  // namespace glimvale
