/*
 * Builds the object trees of the two main-page entries and their two popups in code, and points
 * each component's fields at the children made for it. The four Build functions at the end are the
 * way in; the helpers above them make one part each and return the component or object the caller
 * has to keep. Offer boxes, reward pictures, the info pop-up and the completion screen are built
 * as templates under an inactive object. Creation order matters throughout, as later siblings are
 * drawn over earlier ones. Positions are relative to the parent, with y growing upwards.
 */
#include "ui/events/OfferEventsScene.h"

#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ShrinkButton.h"
#include "ui/events/DovrasTreasurePanel.h"
#include "ui/events/OfferEventWidgets.h"
#include "ui/events/VerarudIvadodiPanel.h"
#include "ui/events/VerarudIvadodiReward.h"
#include "ui/popups/PopUpParts.h"
#include "ui/rewards/RewardImages.h"
#include "ui/store/StoreScene.h"
#include "ui/store/StoreScreens.h"
#include "ui/timers/TimerController.h"

namespace glimvale {

namespace {

using Constants::ButtonClick;
using Constants::GameProductId;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ui::AddImage;
using ui::AddText;
using ui::Child;

constexpr engine::Color Gold{0.96f, 0.82f, 0.18f, 1.0f};
constexpr engine::Color Shadow{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Vector2 WidgetSize{190.0f, 150.0f};
constexpr Vector2 BoxSize{880.0f, 270.0f};
constexpr Vector2 BoxBuyButtonSize{260.0f, 110.0f};
// Shared by the box's buy button and tick, and by both locks, which stand 170 to its left, so a
// change here moves them all together.
constexpr Vector3 BoxBuyButtonAt{280.0f, -50.0f, 0.0f};

// A text of the "Offers" table.
engine::Text& Localized(GameObject& parent, std::string name, std::string_view key, Vector3 at,
                        float size, engine::Color color = engine::Color::white()) {
    engine::Text& text = AddText(Child(parent, std::move(name), at), "", size, color);
    // The text is created empty and gets its words from the table entry set on this component of
    // the same object.
    text.gameObject().AddComponent<engine::LocalizedString>().SetEntry(OffersTable, key);
    return text;
}

// The label stays empty until the timer is started, which the entry or popup does once it knows
// its event's end.
EventTimerController& Countdown(di::Container& container, GameObject& parent, Vector3 at,
                                float size) {
    GameObject& timer = Child(parent, std::string(OfferEventObjects::Timer), at);
    auto& countdown = container.AddComponent<EventTimerController>(timer);
    countdown.timerText = &AddText(timer, "", size, Gold);
    return countdown;
}

// An entry of the main page: its picture, its caption and its countdown; a tap opens `click`.
template <class Entry>
Entry& Widget(di::Container& container, GameObject& parent, std::string_view name,
              std::string_view icon, std::string_view captionKey, ButtonClick click,
              Vector3 position) {
    // The picture is 150 high, so its lower edge is at -75: the caption at -42 lies on it and the
    // countdown at -95 hangs below.
    GameObject& widget = Child(parent, std::string(name), position);
    AddImage(widget, "UI/SideButton", WidgetSize);
    AddImage(Child(widget, "Icon", {0.0f, 18.0f, 0.0f}), icon, {90.0f, 80.0f});
    Localized(widget, "Label", captionKey, {0.0f, -42.0f, 0.0f}, 28.0f);
    widget.AddComponent<engine::Button>();
    widget.AddComponent<ButtonClickComponent>().buttonClick = click;
    // The entry's Awake does not read the timer but Activate does, so the timer has to be assigned
    // before Start runs.
    auto& entry = container.AddComponent<Entry>(widget);
    entry.eventTimerController = &Countdown(container, widget, {0.0f, -95.0f, 0.0f}, 28.0f);
    return entry;
}

// A reward's picture with its amount in the middle (gold and hearts) or at its corner.
RewardImage& RewardImageTemplate(GameObject& templates) {
    GameObject& object = Child(templates, "Reward Image");
    AddImage(object, "Rewards/AwardGoldV1", {90.0f, 90.0f}).SetRaycastTarget(false);
    object.AddComponent<engine::CanvasGroup>();
    auto& picture = object.AddComponent<RewardImage>();
    // Each shadow is created before its text so that it lies behind it, shifted by 3 right and 3
    // down: the corner amount is at (30, -30) and its shadow at (33, -33). Text and shadow are
    // separate fields, so whoever fills in an amount has to write both.
    picture.heartAndGoldAmountOrDurationShadowText =
        &AddText(Child(object, "Amount Shadow", {3.0f, -3.0f, 0.0f}), "", 30.0f, Shadow);
    picture.heartAndGoldAmountOrDurationText =
        &AddText(Child(object, "Amount"), "", 30.0f, engine::Color::white());
    picture.otherAmountOrDurationShadowText =
        &AddText(Child(object, "Other Amount Shadow", {33.0f, -33.0f, 0.0f}), "", 28.0f, Shadow);
    picture.otherAmountOrDurationText =
        &AddText(Child(object, "Other Amount", {30.0f, -30.0f, 0.0f}), "", 28.0f, Gold);
    return picture;
}

// The pop-up that lists a chest's contents over the box, its pointer under it.
RewardInfoPopUpController& InfoPopUpTemplate(GameObject& templates) {
    // The frame is 300 by 200, and the marker positions below are worked out from that size, so
    // the two have to change together.
    GameObject& object = Child(templates, "Reward Info Pop Up");
    object.AddComponent<engine::RectTransform>().SetSizeDelta({300.0f, 200.0f});
    AddImage(object, "UI/OfferInfoPopUp", {300.0f, 200.0f});
    auto& popUp = object.AddComponent<RewardInfoPopUpController>();
    GameObject& content = Child(object, "Content");
    // The box lays the contents out in a row and sizes this to them.
    popUp.parentRectTransform = &content.AddComponent<engine::RectTransform>();
    GameObject& plus = Child(object, "Plus");
    AddImage(plus, "UI/OfferPlus", {36.0f, 36.0f});
    // Kept hidden as a pattern for the plus signs; the controller holds a reference to it.
    plus.SetActive(false);
    popUp.plusIcon = &plus;
    // Each row ties a field of the controller to its object's name and place. The x values -100, 0
    // and 100 choose left, centre and right, and y of 110 or -110 chooses top or bottom. A marker
    // is 30 high, so at 110 it starts at 95 and overlaps the frame's edge at 100 by 5, leaving no
    // gap.
    const struct {
        engine::Ref<GameObject> RewardInfoPopUpController::*marker;
        const char* name;
        Vector3 at;
    } markers[] = {
        {&RewardInfoPopUpController::leftBottomMarker,
         "Left Bottom Marker",
         {-100.0f, -110.0f, 0.0f}},
        {&RewardInfoPopUpController::leftTopMarker, "Left Top Marker", {-100.0f, 110.0f, 0.0f}},
        {&RewardInfoPopUpController::centerBottomMarker,
         "Center Bottom Marker",
         {0.0f, -110.0f, 0.0f}},
        {&RewardInfoPopUpController::centerTopMarker, "Center Top Marker", {0.0f, 110.0f, 0.0f}},
        {&RewardInfoPopUpController::rightBottomMarker,
         "Right Bottom Marker",
         {100.0f, -110.0f, 0.0f}},
        {&RewardInfoPopUpController::rightTopMarker, "Right Top Marker", {100.0f, 110.0f, 0.0f}}};
    // The markers all start hidden, so whoever places the pop-up has to show the one that suits
    // its position.
    for (const auto& marker : markers) {
        GameObject& shown = Child(object, marker.name, marker.at);
        AddImage(shown, "UI/OfferInfoMarker", {40.0f, 30.0f});
        shown.SetActive(false);
        // The dot binds before the pointer-to-member operator, so this reads the row's member
        // pointer first and then applies it to popUp.
        popUp.*marker.marker = &shown;
    }
    return popUp;
}

// The theme's name is the ending of all three picture names: "Blue" gives UI/OfferBoxBlue,
// UI/OfferSunlightBlue and UI/OfferBuyButtonBlue. The values follow the field order of ThemeLook,
// so a new theme needs its three pictures under these names.
VerarudIvadodiReward::ThemeLook Look(const char* theme) {
    const std::string name(theme);
    return {"UI/OfferBox" + name, "UI/OfferSunlight" + name, "UI/OfferBuyButton" + name};
}

// One offer box: two layers of its theme's pictures (the second for the cross-fades), its
// pictures, the buy button with its price, the lock, the tick, the chest's info button and the
// warning a locked box gives.
VerarudIvadodiReward& OfferBoxTemplate(di::Container& container, GameObject& templates,
                                       RewardInfoPopUpController& info) {
    // The children are created from back to front: second frame, sunlights, reward pictures, buy
    // button, lock, tick, info button and warning. Moving a block changes what covers what.
    GameObject& object = Child(templates, std::string(OfferEventObjects::OfferBox));
    auto& box = object.AddComponent<VerarudIvadodiReward>();
    box.gold = Look("Gold");
    box.purple = Look("Purple");
    box.blue = Look("Blue");
    // The first layer's frame is the box's own picture, so the box is found where it is drawn.
    box.layerOne.background = &AddImage(object, "UI/OfferBoxGold", BoxSize);
    // The second frame is a child of the first and has the same size, so it covers it exactly when
    // faded in.
    box.layerTwo.background = &AddImage(Child(object, "Background 2"), "UI/OfferBoxGold", BoxSize);
    // The frames are decoration and must not catch taps meant for something else.
    for (VerarudIvadodiReward::Layer* layer : {&box.layerOne, &box.layerTwo})
        layer->background->SetRaycastTarget(false);
    // A separate loop, run after both frames exist, so that neither sunlight ends up behind the
    // second frame.
    for (VerarudIvadodiReward::Layer* layer : {&box.layerOne, &box.layerTwo}) {
        const bool second = layer == &box.layerTwo;
        layer->sunlight =
            &AddImage(Child(object, second ? "Sunlight 2" : "Sunlight", {-190.0f, 10.0f, 0.0f}),
                      "UI/OfferSunlightGold", {560.0f, 260.0f});
        layer->sunlight->SetRaycastTarget(false);
    }
    // At the same point as the sunlights and created after them, so the rewards appear in front of
    // the glow.
    GameObject& pictures = Child(object, "Reward Images", {-190.0f, 10.0f, 0.0f});
    box.rewardImageParent = &pictures.transform();

    GameObject& buy = Child(object, std::string(OfferEventObjects::BuyButton), BoxBuyButtonAt);
    // The first look is the button's own picture and stays the target for taps. The second lies
    // over it as a child and is taken out of raycasts below, so the cross-fade does not affect
    // where a tap lands.
    box.layerOne.buyButton = &AddImage(buy, "UI/OfferBuyButtonGold", BoxBuyButtonSize);
    box.layerTwo.buyButton =
        &AddImage(Child(buy, "Look 2"), "UI/OfferBuyButtonGold", BoxBuyButtonSize);
    box.layerTwo.buyButton->SetRaycastTarget(false);
    // Created after the second look, or that look would cover the price.
    GameObject& price = Child(buy, "Price");
    auto& priceText = AddText(price, "", 44.0f, engine::Color::white());
    // One text object serves both the localized free label and the store's price: the box gets the
    // LocalizedString, the store button gets the text.
    auto& freeText = price.AddComponent<engine::LocalizedString>();
    freeText.SetEntry(OffersTable, "OfferBoxFree");
    box.priceTextLocalizeStringEvent = &freeText;
    box.buyButton = &buy.AddComponent<ShrinkButton>();
    // The store button sits on the box itself, not on the buy object, and is given no product
    // here, whereas TreasurePack sets one on its button.
    auto& store = container.AddComponent<VerarudIvadodiIAPButton>(object);
    store.priceTextList.emplace_back(&priceText);
    box.iapButton = &store;

    // The lock is centred at x = 280 - 170 = 110 and is 110 wide, so it reaches 165 and overlaps
    // the buy button, whose left edge is 280 - 130 = 150.
    GameObject& lock = Child(object, "Lock", {BoxBuyButtonAt.x - 170.0f, BoxBuyButtonAt.y, 0.0f});
    AddImage(lock, "UI/OfferLock", {110.0f, 110.0f}).SetRaycastTarget(false);
    box.lockIcon = &lock;
    // Centred on the buy button's position, so it appears in the button's place.
    GameObject& tick = Child(object, "Tick", BoxBuyButtonAt);
    AddImage(tick, "UI/TaskTick", {100.0f, 100.0f}).SetRaycastTarget(false);
    box.tickIcon = &tick;
    GameObject& infoButton =
        ui::ReportingButton(object, std::string(OfferEventObjects::InfoButton), "i",
                            ButtonClick::RewardInfoPopUp, {390.0f, 90.0f, 0.0f}, {70.0f, 70.0f});
    // Replaces the picture ReportingButton gave the button, so that helper has to leave an Image
    // on the object it returns.
    infoButton.GetComponent<engine::Image>()->SetSprite("UI/OfferInfoButton");
    box.infoButtonObject = &infoButton;
    GameObject& warning =
        Child(object, std::string(OfferEventObjects::Warning), {200.0f, 70.0f, 0.0f});
    AddImage(warning, "UI/OfferWarning", {440.0f, 80.0f}).SetRaycastTarget(false);
    Localized(warning, "Text", "OfferBoxLocked", {}, 30.0f);
    box.unableToBuyWarningInfo = &warning;
    // The info pop-up is a separate template, not a child of the box, so the box needs this
    // reference to reach it.
    box.rewardInfoPopUp = &info;
    return box;
}

// The dimming is created first so that it lies behind everything else on the screen, and the
// treasure picture comes before the texts, which partly overlap it.
VerarudIvadodiRewardCompleteUI& CompleteScreenTemplate(GameObject& templates) {
    GameObject& root = Child(templates, std::string(OfferEventObjects::CompleteScreen));
    auto& screen = root.AddComponent<VerarudIvadodiRewardCompleteUI>();
    screen.background = &AddImage(Child(root, "Background"), "UI/PopUpDimming", ui::DimmingSize);
    GameObject& title = Child(root, "Title");
    AddImage(title, "UI/OfferTreasure", {360.0f, 300.0f});
    screen.title = &title.transform();
    screen.header =
        &Localized(root, "Header", "LadderCompleteHeader", {0.0f, 180.0f, 0.0f}, 84.0f, Gold);
    screen.congratulationsText =
        &Localized(root, "Congratulations", "LadderCompleteText", {0.0f, 40.0f, 0.0f}, 48.0f);
    screen.continueText =
        &Localized(root, "Continue Text", "LadderCompleteNextWeek", {0.0f, -60.0f, 0.0f}, 40.0f);
    GameObject& tick = Child(root, "Tick", {0.0f, -180.0f, 0.0f});
    AddImage(tick, "UI/TaskTick", {120.0f, 120.0f});
    screen.tickIcon = &tick;
    GameObject& button = ui::ReportingButton(root, std::string(OfferEventObjects::ContinueButton),
                                             "", ButtonClick::VerarudIvadodiRewardsCompletedButton,
                                             {0.0f, -380.0f, 0.0f});
    // The button is made with an empty label, and its first child, the label, is localized
    // instead. This relies on ReportingButton creating the label as child 0.
    button.transform().GetChild(0).gameObject().AddComponent<engine::LocalizedString>().SetEntry(
        OffersTable, "Continue");
    screen.continueButton = &button;
    return screen;
}

// Both popups use this button with the same click id and differ only in where they place it. The
// label is localized through child 0, as on the completion screen.
GameObject& ClosePanelButton(GameObject& panel, Vector3 at) {
    GameObject& button =
        ui::ReportingButton(panel, std::string(OfferEventObjects::ClosePanelButton), "",
                            ButtonClick::ClosePanelButton, at, {300.0f, 110.0f});
    button.transform().GetChild(0).gameObject().AddComponent<engine::LocalizedString>().SetEntry(
        OffersTable, "Close");
    return button;
}

// A treasure pack: its chest, its name, and its store button with the price.
void TreasurePack(di::Container& container, GameObject& parent, std::string name,
                  std::string_view nameKey, GameProductId product, Vector3 at, Vector2 size) {
    // The chest and the button are placed from the pack's edges. With a width of 880 the chest is
    // at -440 + 110 = -330 and the button at 440 - 150 = 290; being 240 wide, the button ends at
    // 410, 30 short of the edge.
    GameObject& object = Child(parent, std::move(name), at);
    // The product is stored here and again on the store button below, both from the same argument,
    // so the pack shown and the pack sold cannot differ.
    object.AddComponent<DovrasTreasureBundle>().gameProductId = product;
    AddImage(object, "UI/TreasurePack", size).SetRaycastTarget(false);
    AddImage(Child(object, "Chest", {-size.x / 2.0f + 110.0f, 0.0f, 0.0f}), "UI/TreasureChest",
             {150.0f, 130.0f})
        .SetRaycastTarget(false);
    Localized(object, "Name", nameKey, {-40.0f, 0.0f, 0.0f}, 44.0f, Gold);
    GameObject& buy = Child(object, std::string(OfferEventObjects::BuyButton),
                            {size.x / 2.0f - 150.0f, 0.0f, 0.0f});
    AddImage(buy, "UI/OfferBuyButtonGold", {240.0f, 100.0f});
    auto& price = AddText(Child(buy, "Price"), "", 42.0f, engine::Color::white());
    auto& button = container.AddComponent<IAPButton>(buy);
    // The shrink button goes on the same object as the store button, which is handed a reference
    // to it.
    button.shrinkButton = &buy.AddComponent<ShrinkButton>();
    button.gameProductId = product;
    button.priceTextList.emplace_back(&price);
}

}  // namespace

// The click id has to match the one in the entry's EntryKind, so that a tap and the first-time
// popup send the same click. The same holds for the treasure's entry below.
VerarudIvadodiUI& BuildVerarudIvadodiWidget(di::Container& container, GameObject& parent,
                                            Vector3 position) {
    return Widget<VerarudIvadodiUI>(container, parent, OfferEventObjects::VerarudIvadodiWidget,
                                    "UI/OfferTreasure", "LadderWidget",
                                    ButtonClick::VerarudIvadodiButton, position);
}

DovrasTreasureUI& BuildDovrasTreasureWidget(di::Container& container, GameObject& parent,
                                            Vector3 position) {
    return Widget<DovrasTreasureUI>(container, parent, OfferEventObjects::DovrasTreasureWidget,
                                    "UI/TreasureChest", "TreasureWidget",
                                    ButtonClick::DovrasTreasureButton, position);
}

// Builds the ladder's popup: header and countdown at the top, the boxes' parent in the middle, the
// close button at the bottom. No box is created here; the panel gets a template, a parent and the
// positions to place copies at.
VerarudIvadodiPanel& BuildVerarudIvadodiPanel(di::Container& container, GameObject& popUps) {
    auto& panel = ui::PopUp<VerarudIvadodiPanel>(
        popUps, std::string(OfferEventObjects::VerarudIvadodiPanel), "", {980.0f, 1640.0f});
    GameObject& root = panel.gameObject();
    root.AddComponent<engine::CanvasGroup>();
    GameObject& header = Child(root, "Treasure Image And Header", {0.0f, 640.0f, 0.0f});
    AddImage(Child(header, "Treasure", {-300.0f, 0.0f, 0.0f}), "UI/OfferTreasure",
             {170.0f, 140.0f});
    Localized(header, "Header", "LadderHeader", {60.0f, 20.0f, 0.0f}, 72.0f, Gold);
    Localized(header, "Caption", "LadderCaption", {60.0f, -50.0f, 0.0f}, 34.0f);
    panel.treasureImageAndHeader = &header;
    panel.eventTimerController = &Countdown(container, root, {0.0f, 520.0f, 0.0f}, 40.0f);

    GameObject& rewards =
        Child(root, std::string(OfferEventObjects::Rewards), {0.0f, -20.0f, 0.0f});
    panel.rewardsParent = &rewards.transform();
    // The three places are 300 apart and a box is 270 high, which leaves 30 between boxes. They
    // are relative to the rewards' parent, which itself lies 20 below the panel's centre.
    panel.firstRewardPosition = {0.0f, 300.0f, 0.0f};
    panel.secondRewardPosition = {0.0f, 0.0f, 0.0f};
    panel.thirdRewardPosition = {0.0f, -300.0f, 0.0f};
    panel.rewardCreationPosition = {0.0f, -460.0f, 0.0f};
    panel.rewardTakenAnimationPosition = {0.0f, 280.0f, 0.0f};
    // The lock falls from the second box as it opens.
    GameObject& lock =
        Child(root, "Falling Lock", {BoxBuyButtonAt.x - 170.0f, BoxBuyButtonAt.y - 20.0f, 0.0f});
    // This lock hangs on the panel, not on the rewards' parent, so its y of -50 takes in that
    // parent's -20. At (110, -70) it exactly covers the lock of the box in the second place.
    AddImage(lock, "UI/OfferLock", {110.0f, 110.0f}).SetRaycastTarget(false);
    panel.lockIconToAnimate = &lock;
    panel.lockIconDropPositionY = -700.0f;

    GameObject& templates = Child(root, std::string(OfferEventObjects::Templates));
    // Keeps the templates from being shown themselves; copies have to be placed under an active
    // parent to appear.
    templates.SetActive(false);
    panel.rewardImage = &RewardImageTemplate(templates);
    panel.verarudIvadodiReward =
        &OfferBoxTemplate(container, templates, InfoPopUpTemplate(templates));
    ClosePanelButton(root, {0.0f, -730.0f, 0.0f});
    panel.allRewardsCompleteUI = &CompleteScreenTemplate(templates);
    return panel;
}

// The popup's flag for returning to the main menu is left at its default of true here, so the
// reveal gets ToMainMenu unless the flag is changed later.
DovrasTreasurePanel& BuildDovrasTreasurePanel(di::Container& container, GameObject& popUps) {
    auto& panel = ui::PopUp<DovrasTreasurePanel>(
        popUps, std::string(OfferEventObjects::DovrasTreasurePanel), "", {980.0f, 1500.0f});
    GameObject& root = panel.gameObject();
    // Kept on the panel because the header's current text is passed on to the reveal when a bought
    // pack is shown.
    panel.headerText =
        &Localized(root, "Header", "TreasureHeader", {0.0f, 640.0f, 0.0f}, 72.0f, Gold);
    Localized(root, "Caption", "TreasureCaption", {0.0f, 570.0f, 0.0f}, 34.0f);
    panel.eventTimerController = &Countdown(container, root, {0.0f, 505.0f, 0.0f}, 40.0f);
    // One row for each pack. The products have to be ones that DovrasTreasurePanel::Pack knows, or
    // buying that pack would bring no reveal.
    const struct {
        const char* suffix;
        const char* nameKey;
        GameProductId product;
    } packs[] = {{"1", "TreasurePack1", GameProductId::DovrasTreasureBundle1},
                 {"2", "TreasurePack2", GameProductId::DovrasTreasureBundle2},
                 {"3", "TreasurePack3", GameProductId::DovrasTreasureBundle3},
                 {"All", "TreasurePackAll", GameProductId::DovrasTreasureBundleAll}};
    // The packs' centres come out at 330, 80, -170 and -420. Each is 220 high, so 30 is left
    // between them and the last ends at -530, above the close button's top at -650 + 55 = -595.
    float y = 330.0f;
    for (const auto& pack : packs) {
        TreasurePack(container, root, std::string(OfferEventObjects::PackPrefix) + pack.suffix,
                     pack.nameKey, pack.product, {0.0f, y, 0.0f}, {880.0f, 220.0f});
        y -= 250.0f;
    }
    // The template hangs on this panel, but the copy shown after a purchase is placed under the
    // panel's parent.
    panel.bundleBuyAnimationTemplate = &BuildBundleRevealTemplate(root);
    ClosePanelButton(root, {0.0f, -650.0f, 0.0f});
    return panel;
}

}  // namespace glimvale
