/*
 * Builds the level's popups in code: a canvas, a controller object under it, a container under
 * that, and one builder function for each kind of popup made here. Each builder creates the
 * visible parts first, then stores pointers to them in the panel's fields, and BuildLevelPopUps
 * stores the finished panels in the LevelPanelController. Everything is put together under
 * inactive objects, so components do not wake while their fields are still empty. The container
 * then injects the dependencies, and switching on the controller object comes last. Buttons are
 * not wired to the panels: they carry a ButtonClick identifier, apart from the booster's infinite
 * button, which opens its notice directly.
 */
#include "ui/popups/LevelPopUps.h"

#include <memory>
#include <string>

#include "core/constants/Constants.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/text/Text.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "ui/popups/InterfaceObjects.h"
#include "ui/popups/LevelPanelController.h"
#include "ui/popups/Boosters.h"
#include "ui/popups/LevelPanels.h"
#include "ui/popups/PopUpParts.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/widgets/ShrinkButton.h"
#include "ui/popups/WinPanel.h"

namespace glimvale {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// The win screen's animations: a start and an end, the same for every part.
constexpr std::string_view WinAnimationResource = "UI/Win Animation";
// Above the level's interface, which is drawn at order 0 of the same layer.
constexpr int PopUpSortingOrder = 10;
// Both are used for the won gold, which is written twice. The shadow's alpha of 0.8 lets a fifth
// of what lies behind it show through.
constexpr engine::Color Gold{0.96f, 0.82f, 0.18f, 1.0f};
constexpr engine::Color Shadow{0.1f, 0.07f, 0.02f, 0.8f};

using ui::AddImage;
using ui::AddText;
using ui::BuildBuyPanel;
using ui::BuildMoreLifePanel;
using ui::Child;
using ui::DimmingSize;
using ui::Label;
using ui::Page;
using ui::PopUp;
using ui::ReportingButton;

// One animated part of the win screen: its picture and the skeleton that times it.
GameObject& AnimatedPart(GameObject& parent, std::string name, std::string_view sprite, Vector2 size,
                         Vector3 position,
                         const std::shared_ptr<const skeleton::SkeletonData>& animation) {
    // The part is switched off before the skeleton component is added, so it does not wake before
    // it has its data, and it stays hidden until the win screen turns it on. The skeleton data is
    // shared: the three parts hold the same loaded object.
    GameObject& part = Child(parent, std::move(name), position);
    part.SetActive(false);
    AddImage(part, sprite, size);
    part.AddComponent<skeleton::SkeletonGraphic>().SetSkeletonData(animation);
    return part;
}

OutOfMovePanel& BuildOutOfMovePanel(GameObject& container) {
    auto& panel = PopUp<OutOfMovePanel>(container, "Out Of Move Panel", "Out of moves!", {900.0f, 300.0f},
                                        false);
    // This has to match the height of 300 passed as the popup's size above, because
    // OutOfMovePanel::Awake works out the slide's start from it. The container is inactive at this
    // point, so the value is in place before Awake reads it.
    panel.height = 300.0f;
    return panel;
}

// Makes two pages that take turns, the offer and the warning, with three separate warnings inside
// the second. Both pages have a buy and an exit button with the same two identifiers, so whoever
// handles a click cannot tell from the identifier which page it came from.
AddExtraMovePanel& BuildAddExtraMovePanel(GameObject& container) {
    using Constants::ButtonClick;
    auto& panel = PopUp<AddExtraMovePanel>(container, "Add Extra Move Panel", "Keep playing?",
                                           {900.0f, AddExtraMovePanel::Height});
    GameObject& offer = Page(panel.gameObject(), "Continue With Extra Move Panel");
    // The 5 here and the 900 below are plain text and follow no constant, so a change to the offer
    // has to be made in these labels too.
    Label(offer, "Offer", "Get 5 extra moves", {0.0f, 200.0f, 0.0f});
    AddImage(Child(offer, "Gold Icon", {-140.0f, 20.0f, 0.0f}), "Items/GoldCoin", {110.0f, 110.0f});
    Label(offer, "Price", "900", {60.0f, 20.0f, 0.0f}, 80.0f);
    ReportingButton(offer, "Buy Moves Button", "Buy", ButtonClick::BuyMovesButton, {0.0f, -200.0f, 0.0f});
    ReportingButton(offer, "Exit From Extra Moves Button", "Give up", ButtonClick::ExitFromExtraMovesButton,
                    {0.0f, -400.0f, 0.0f});

    GameObject& warning = Page(panel.gameObject(), "Lose Gain Prize Panel");
    Label(warning, "Caption", "If you leave you will lose", {0.0f, 380.0f, 0.0f});
    // This warning and the chest's take up the same space: the task picture spans y 100 to 220 and
    // the chest y 100 to 260. That works because the panel's two warning methods never turn on
    // both. The mega spinner's caption sits lower, at -60, so it can appear together with the
    // chest.
    GameObject& prize = Page(warning, "Zuzid Uvuz Warning");
    // The coin and the two zeros are what the page holds until
    // ShowLosingCollectedZuzidUvuzTaskPanel fills it. The coin stays if that call is given no
    // picture name.
    auto& taskImage = AddImage(Child(prize, "Task Image", {-200.0f, 160.0f, 0.0f}), "Items/GoldCoin", {120.0f, 120.0f});
    auto& current = AddText(Child(prize, "Current Amount", {0.0f, 160.0f, 0.0f}), "0", 60.0f, engine::Color::white());
    auto& target = AddText(Child(prize, "Target Amount", {160.0f, 160.0f, 0.0f}), "0", 60.0f, engine::Color::white());
    GameObject& gift = Page(warning, "Dovras Gift Warning");
    Label(gift, "Caption", "your gift chest", {0.0f, 60.0f, 0.0f});
    auto& chest = AddImage(Child(gift, "Chest Image", {0.0f, 180.0f, 0.0f}), "Chests/DovrasGiftBronze", {160.0f, 160.0f});
    GameObject& mega = Page(warning, "Mega Spinner Warning");
    Label(mega, "Caption", "your mega spinner", {0.0f, -60.0f, 0.0f});
    ReportingButton(warning, "Buy Moves Button", "Buy moves", ButtonClick::BuyMovesButton, {0.0f, -260.0f, 0.0f});
    ReportingButton(warning, "Exit From Extra Moves Button", "Leave", ButtonClick::ExitFromExtraMovesButton,
                    {0.0f, -440.0f, 0.0f});

    // The panel finds its parts only through these references. One left out would be skipped
    // without an error, and its page, picture or text would no longer change.
    panel.continueWithExtraMovePanel = &offer;
    panel.loseGainPrizePanel = &warning;
    panel.zuzidUvuzWarning = &prize;
    panel.dovrasGiftWarning = &gift;
    panel.megaSpinnerWarning = &mega;
    panel.zuzidUvuzTaskImage = &taskImage;
    panel.dovrasGiftChestImage = &chest;
    panel.currentAmountText = &current;
    panel.targetAmountText = &target;
    return panel;
}

LeavePanel& BuildLeavePanel(GameObject& container) {
    using Constants::ButtonClick;
    auto& panel = PopUp<LeavePanel>(container, "Leave Panel", "Leave the level?", {900.0f, 800.0f});
    GameObject& broken = Page(panel.gameObject(), "Broken Life Panel");
    Label(broken, "Caption", "You will lose a life", {0.0f, 100.0f, 0.0f});
    GameObject& infinite = Page(panel.gameObject(), "Infinite Life Panel");
    Label(infinite, "Caption", "Your lives are unlimited", {0.0f, 100.0f, 0.0f});
    // Both buttons belong to the panel and not to a page, so they stay in place whichever page
    // ShowPage selects.
    ReportingButton(panel.gameObject(), "Leave Button", "Leave", ButtonClick::LeaveButton, {0.0f, -120.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Close Panel Button", "Stay", ButtonClick::ClosePanelButton,
                    {0.0f, -290.0f, 0.0f});
    panel.brokenLifePanel = &broken;
    panel.infiniteLifePanel = &infinite;
    return panel;
}

// Holds what differs between the boosters' switches, so that one function can build them all. The
// strings are plain pointers and must outlive the call, which the literals passed by AddBoosters
// do. The last value is the switch's place along the row.
struct BoosterLook {
    const char* name;
    Constants::ItemType kind;
    const char* icon;
    Constants::ButtonClick openPurchase;
    float x;
};

// One booster's switch: its three looks, the "+" that opens its purchase, and the unlimited
// bonus's sign with its notice.
GameObject& BoosterToggleObject(GameObject& row, const BoosterLook& look) {
    GameObject& object = Child(row, look.name, {look.x, 0.0f, 0.0f});
    object.SetActive(false);  // wakes once its template values are set
    AddImage(object, "UI/BoosterToggleOff", {160.0f, 160.0f});
    auto& toggle = object.AddComponent<ShrinkToggle>();
    // Each look is a child object of its own, and the toggle gets all three so that it can change
    // the look by switching objects instead of swapping a picture.
    GameObject& off = Child(object, "Default");
    AddImage(off, "UI/BoosterToggleOff", {160.0f, 160.0f});
    GameObject& on = Child(object, "Selected");
    AddImage(on, "UI/BoosterToggleOn", {160.0f, 160.0f});
    GameObject& disabled = Child(object, "Disabled");
    AddImage(disabled, "UI/BoosterToggleDisabled", {160.0f, 160.0f});
    toggle.defaultGraphic = &off;
    toggle.selectedGraphic = &on;
    toggle.disabledGraphic = &disabled;
    AddImage(Child(object, "Icon"), look.icon, {100.0f, 100.0f});
    auto& info = AddText(Child(object, "Info", {0.0f, -100.0f, 0.0f}), "", 40.0f, engine::Color::white());
    GameObject& timerObject = Child(object, "Timer", {0.0f, -135.0f, 0.0f});
    // The timer component sits on the same object as the text it writes to, so switching that
    // object off hides both.
    auto& timer = timerObject.AddComponent<BoosterTimer>();
    timer.timerText = &AddText(timerObject, "", 32.0f, engine::Color::white());

    // The button takes the tap, and the component beside it carries the identifier of this
    // booster's purchase popup. It starts hidden, and the Booster below gets a reference to it.
    GameObject& add = Child(object, "Add Booster Button", {70.0f, 70.0f, 0.0f});
    AddImage(add, "UI/AddButton", {60.0f, 60.0f});
    add.AddComponent<engine::Button>();
    add.AddComponent<ButtonClickComponent>().buttonClick = look.openPurchase;
    add.SetActive(false);

    // The notice starts hidden, and the click handler of the infinite button below switches it on.
    GameObject& notice = Child(object, "Infinite Booster Info");
    notice.AddComponent<engine::CanvasGroup>();
    AddText(notice, "Unlimited for now", 36.0f, engine::Color::white());
    notice.AddComponent<InfiniteBoosterInfo>();
    notice.SetActive(false);
    GameObject& infinite = Child(object, "Infinite Button", {-70.0f, 70.0f, 0.0f});
    AddImage(infinite, "Icons/13", {60.0f, 60.0f});
    auto& showNotice = infinite.AddComponent<engine::Button>();
    // The handler outlives this function, so it keeps its own Ref to the notice and looks it up at
    // each click. If the notice is gone by then, the click does nothing.
    showNotice.onClick.Subscribe([notice = engine::Ref<GameObject>(&notice)] {
        if (GameObject* shown = notice.Get())
            shown->SetActive(true);
    });
    infinite.SetActive(false);

    // Added last, when all the parts it refers to exist. The object is still inactive when it is
    // returned, so these fields are filled before the component can wake.
    auto& booster = object.AddComponent<Booster>();
    booster.boosterType = look.kind;
    booster.shrinkToggle = &toggle;
    booster.addBoosterButton = &add;
    booster.infiniteButton = &infinite;
    booster.boosterInfoText = &info;
    booster.boosterTimer = &timer;
    return object;
}

}  // namespace

// The manager goes on the panel itself and the switches into a row beneath it. The manager is
// added before its three boosters are set, so a panel that is still inactive keeps it from waking
// with empty fields. BuildLevelStartPanel meets this by working under the inactive container.
void AddBoosters(GameObject& panel) {
    using Constants::ButtonClick;
    using Constants::ItemType;
    GameObject& row = Child(panel, "Boosters", {0.0f, 190.0f, 0.0f});
    auto& manager = panel.AddComponent<BoosterManager>();
    // The switches are 160 wide and stand 250 apart, which leaves 90 between them. The small
    // corner buttons reach 100 from a switch's centre, so between neighbours 50 stays free; a
    // closer spacing has to allow for them.
    manager.rocketBooster = &BoosterToggleObject(
        row, {"Rocket Booster", ItemType::Rocket, "Items/RocketHorizontal", ButtonClick::OpenRocketBuyPanelButton, -250.0f});
    manager.bombBooster =
        &BoosterToggleObject(row, {"Bomb Booster", ItemType::Bomb, "Items/Bomb", ButtonClick::OpenBombBuyPanelButton, 0.0f});
    manager.spinnerBooster = &BoosterToggleObject(
        row, {"Spinner Booster", ItemType::Spinner, "Items/Spinner", ButtonClick::OpenSpinnerBuyPanelButton, 250.0f});
}

namespace {

LevelStartPanel& BuildLevelStartPanel(GameObject& container) {
    using Constants::ButtonClick;
    auto& panel = PopUp<LevelStartPanel>(container, "Level Start Panel", "Level failed", {900.0f, 800.0f});
    // The booster row is centred at y 190 and the two buttons below it at -60 and -230, so the
    // choice comes above the button that starts the next try.
    AddBoosters(panel.gameObject());
    ReportingButton(panel.gameObject(), "Try Again Button", "Try again", ButtonClick::TryAgainButton,
                    {0.0f, -60.0f, 0.0f});
    ReportingButton(panel.gameObject(), "Return To Main Menu Button", "Main menu",
                    ButtonClick::ReturnToMainMenuButton, {0.0f, -230.0f, 0.0f});
    return panel;
}

// The amount is written in two texts, and both have to be given the same number whenever it
// changes, or the shadow shows through as a different figure.
WinGoldPanel& WonGold(GameObject& parent) {
    GameObject& object = Child(parent, "Win Gold StarDust Panel");
    object.SetActive(false);
    AddImage(object, "UI/PopUpPanel", {820.0f, 520.0f});
    AddText(Child(object, "Caption", {0.0f, 160.0f, 0.0f}), "Gold won", 64.0f, engine::Color::white());
    AddImage(Child(object, "Gold Icon", {-170.0f, -10.0f, 0.0f}), "Items/GoldCoin", {150.0f, 150.0f});
    // The shadow lies 6 units to the right of the gold text and 6 below it: 46, -16 against 40,
    // -10. It is created first, so the gold text follows it among the children.
    auto& shadow = AddText(Child(object, "Gold Shadow", {46.0f, -16.0f, 0.0f}), "0", 128.0f, Shadow);
    auto& gold = AddText(Child(object, "Gold", {40.0f, -10.0f, 0.0f}), "0", 128.0f, Gold);
    auto& panel = object.AddComponent<WinGoldPanel>();
    panel.goldText = &gold;
    panel.goldTextShadow = &shadow;
    return panel;
}

WinPanel& BuildWinPanel(GameObject& container) {
    // Loaded once here and handed to all three animated parts, so they are timed by the same data.
    const auto animation = engine::Resources::Load<skeleton::SkeletonData>(WinAnimationResource);
    GameObject& object = Child(container, "Win Panel");
    object.SetActive(false);  // wakes once its template values are set
    GameObject& dimming = Child(object, "Background");
    AddImage(dimming, "UI/PopUpDimming", DimmingSize);
    // The dimming is a child with its own switch, so the win screen can turn it off while other
    // parts of it stay on.
    dimming.SetActive(false);
    GameObject& banners = AnimatedPart(object, "Win Animation Banners", "UI/WinBanner",
                                       {960.0f, 240.0f}, {0.0f, 120.0f, 0.0f}, animation);
    AddText(Child(banners, "Title"), "Level complete!", 80.0f, engine::Color::white());
    GameObject& trumpets = AnimatedPart(object, "Win Animation Trumpets", "UI/WinTrumpets",
                                        {1100.0f, 200.0f}, {0.0f, -120.0f, 0.0f}, animation);
    GameObject& logo = AnimatedPart(object, "Win Animation Logo", "UI/WinLogo", {260.0f, 260.0f},
                                    {0.0f, 400.0f, 0.0f}, animation);
    GameObject& skip = Child(object, "Skip Level End Detonations Button", {0.0f, -720.0f, 0.0f});
    // Hidden from the start. The button appears only when the animations are over, and until then
    // the win screen keeps it out of reach.
    skip.SetActive(false);
    AddImage(skip, "UI/Button", {360.0f, 130.0f});
    AddText(Child(skip, "Label"), "Skip", 60.0f, engine::Color::white());
    skip.AddComponent<engine::Button>();
    skip.AddComponent<ButtonClickComponent>().buttonClick = Constants::ButtonClick::SkipToContentButton;

    // The component is added after its parts, to an object that is still inactive, so it finds all
    // six references filled when it first wakes.
    auto& panel = object.AddComponent<WinPanel>();
    panel.background = &dimming;
    panel.winAnimationBanners = &banners;
    panel.winAnimationTrumpets = &trumpets;
    panel.winAnimationLogo = &logo;
    // The field takes the object and not the component, so code that needs the WinGoldPanel has to
    // ask the object for it.
    panel.winGoldStarDustPanel = &WonGold(object).gameObject();
    panel.skipLevelEndDetonationsButton = &skip;
    return panel;
}

}  // namespace

LevelPanelController& BuildLevelPopUps(di::Container& container) {
    GameObject& root = GameObject::Create("Level Pop Ups");
    // A popup's buttons take the pointer, and its dimming keeps it from the board below.
    ui::AddInterfaceCanvas(root, PopUpSortingOrder, ui::PointerInput::Taken);

    GameObject& controllerObject = Child(root, "Level Panel Controller");
    controllerObject.SetActive(false);  // wakes once its template values are set
    GameObject& popUps = Child(controllerObject, "Level Pop Up Container");
    // The container has its own switch, apart from the controller object's. It is still off when
    // this function returns, so the panels inside stay asleep until the container is turned on.
    popUps.SetActive(false);
    popUps.AddComponent<LevelPopUpContainer>();
    WinPanel& win = BuildWinPanel(popUps);

    // Added through the dependency container and not directly on the object, so the container
    // takes part in creating it. The object is still inactive, which leaves time to fill the
    // fields below.
    auto& controller = container.AddComponent<LevelPanelController>(controllerObject);
    controller.levelPopUpContainer = &popUps;
    controller.winPanel = &win.gameObject();
    controller.outOfMovePanel = &BuildOutOfMovePanel(popUps);
    controller.addExtraMovePanel = &BuildAddExtraMovePanel(popUps);
    controller.leavePanel = &BuildLeavePanel(popUps);
    controller.levelStartPanel = &BuildLevelStartPanel(popUps);
    // The same builder makes both more-lives popups, which here differ only in their object names.
    controller.moreLifePanel = &BuildMoreLifePanel(popUps, "More Life Panel");
    controller.moreLifeWithoutTeamPanel = &BuildMoreLifePanel(popUps, "More Life Without Team Panel");
    {
        using Constants::ButtonClick;
        using Constants::Cost::BuyBoosterBaseCost;
        using Constants::Cost::BuyPowerUpCost;
        using Constants::PowerUpType;
        // Each power-up has its own price, looked up by type, while the three boosters further
        // down share one base price. The prices come from the same constants that PowerUpBuyPanel
        // compares the gold with, so the price passed here and that check agree for power-ups. The
        // count in each title is plain text.
        controller.hammerBuyPanel = &BuildBuyPanel<HammerPowerUpBuyPanel>(
            popUps, "Hammer Buy Panel", "3 hammers", BuyPowerUpCost.At(PowerUpType::Hammer), ButtonClick::BuyHammerButton);
        controller.wreckingBallBuyPanel = &BuildBuyPanel<WreckingBallBuyPanel>(
            popUps, "Wrecking Ball Buy Panel", "3 wrecking balls", BuyPowerUpCost.At(PowerUpType::WreckingBall),
            ButtonClick::BuyWreckingBallButton);
        controller.magicBrushBuyPanel = &BuildBuyPanel<BrushBuyPanel>(
            popUps, "Magic Brush Buy Panel", "3 magic brushes", BuyPowerUpCost.At(PowerUpType::MagicBrush),
            ButtonClick::BuyMagicBrushButton);
        controller.rocketBoosterBuyPanel = &BuildBuyPanel<RocketBuyPanel>(
            popUps, "Rocket Booster Buy Panel", "3 rockets", BuyBoosterBaseCost, ButtonClick::BuyRocketBoosterButton);
        controller.bombBoosterBuyPanel = &BuildBuyPanel<BombBuyPanel>(
            popUps, "Bomb Booster Buy Panel", "3 bombs", BuyBoosterBaseCost, ButtonClick::BuyBombBoosterButton);
        controller.spinnerBoosterBuyPanel = &BuildBuyPanel<SpinnerBuyPanel>(
            popUps, "Spinner Booster Buy Panel", "3 spinners", BuyBoosterBaseCost, ButtonClick::BuySpinnerBoosterButton);
    }
    // The buy panels read the player's gold.
    container.InjectGameObject(popUps);
    // This must stay the last step: it wakes the controller, which by now has all its panels, and
    // the injection above has reached everything under the container. Switched on earlier, the
    // controller would wake with empty fields.
    controllerObject.SetActive(true);
    return controller;
}

}  // namespace glimvale
