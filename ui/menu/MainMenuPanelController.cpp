/*
 * Turns events from the game's hub into panels opened and closed on the main menu, with a popup
 * controller keeping the stack of open ones. Popups and flights that must wait their turn go
 * through the coroutine manager's queue, and the queued routines hold references because the menu
 * may be gone when they run. An area reward passes through several steps: a finished task picks
 * the screen, flight and prizes, the claim click launches the flight, and a routine watches it
 * until it lands or times out. Either end raises the event that the flight is over.
 */
#include "ui/menu/MainMenuPanelController.h"

#include "core/constants/WebPages.h"

#include <string>

#include "core/events/EventManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/localisation/Localization.h"
#include "platform/text/Text.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/menu/MainMenuShell.h"
#include "ui/flights/RewardFlights.h"

namespace glimvale {

using Constants::ButtonClick;
using Constants::ItemType;
using Constants::PrizeType;

// --- The panels ------------------------------------------------------------------------------

void AreaPanel::InstallDependencies(Progress& progress, services::IAnalytics* analytics) {
    _progress = &progress;
    _analytics = analytics;
}

// The base class runs first, then the title is looked up afresh, since the current theme can
// change between two openings.
void AreaPanel::OnEnable() {
    Panel::OnEnable();
    LogScreenView(_analytics, "area");
    if (engine::Text* title = areaTitle.Get(); title && _progress) {
        const std::string id = _progress->CurrentThemeId().value_or("");
        // A theme without a table, or no theme at all (an empty id), falls back to the plain title
        // "Area". Otherwise the key is the id with "_Title" added.
        const std::string_view* table = Constants::ThemeId2ThemeTableReference.TryGet(id);
        title->SetText(table ? engine::LocalizationUtility::GetLocalizedString(*table, id + "_Title") : "Area");
    }
}

void AreaPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(closeButton);
    remap.Remap(areaTitle);
}

void AreaRewardPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(rewardParent);
}

void MegaSpinnerPanel::ShowPage(Page page) {
    if (engine::GameObject* dimming = background.Get())
        dimming->SetActive(true);
    // All pages are set in one pass, so the asked one is on and the others are off, whatever
    // showed before. A page the scene does not provide is skipped.
    for (auto [object, shown] : {std::pair{megaSpinnerInfoPage.Get(), page == Page::Info},
                                 std::pair{megaSpinnerActivatedPage.Get(), page == Page::Activated},
                                 std::pair{pointMegaSpinnerPage.Get(), page == Page::Pointer}})
        if (object)
            object->SetActive(shown);
}

// Pages are switched off with the panel, so the next opening does not begin with the page shown
// last.
void MegaSpinnerPanel::OnDisable() {
    Panel::OnDisable();
    for (engine::GameObject* page : {pointMegaSpinnerPage.Get(), megaSpinnerInfoPage.Get(), megaSpinnerActivatedPage.Get()})
        if (page)
            page->SetActive(false);
}

void MegaSpinnerPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(pointMegaSpinnerPage);
    remap.Remap(megaSpinnerInfoPage);
    remap.Remap(megaSpinnerActivatedPage);
}

// --- The router ------------------------------------------------------------------------------

void MainMenuPanelController::InstallDependencies(
    Configurations& configurations, IGameSceneManager& gameSceneManager, LifeManager& lifeManager,
    Progress& progress, ProgressUtilities& progressUtilities,
    CoroutineExecutionManager& coroutineExecutionManager, Utils::BuyManager& buyManager,
    const WebPages* webPages, ThemeLibrary* themeLibrary) {
    _configurations = &configurations;
    _gameSceneManager = &gameSceneManager;
    _lifeManager = &lifeManager;
    _progress = &progress;
    _progressUtilities = &progressUtilities;
    _coroutineExecutionManager = &coroutineExecutionManager;
    _buyManager = &buyManager;
    // Unlike the dependencies above, the web pages and the theme library may be null, and they are
    // checked where they are used.
    _webPages = webPages;
    _themeLibrary = themeLibrary;
}

// The one list of events and their handlers, walked both to subscribe and to unsubscribe, so the
// two cannot drift apart. `apply` has to be generic because the handlers take different argument
// types. A new event belongs here and nowhere else.
template <class Apply>
void MainMenuPanelController::Subscriptions(Apply&& apply) {
    apply(EventManager::OnShowLevelStartPanel, &MainMenuPanelController::ShowLevelStartPanelEventHandler);
    apply(EventManager::OnBuyBooster, &MainMenuPanelController::BoosterBoughtEventHandler);
    apply(EventManager::OnNotEnoughStarDust, &MainMenuPanelController::NotEnoughStarDustEventHandler);
    apply(EventManager::OnMegaSpinnerCompleted, &MainMenuPanelController::MegaSpinnerCompleteEventHandler);
    apply(EventManager::OnMainMenuSectionSwitched, &MainMenuPanelController::SectionSwitchedEventHandler);
    apply(EventManager::OnButtonClick, &MainMenuPanelController::ButtonClickedEventHandler);
    apply(EventManager::OnMegaSpinnerUnlock, &MainMenuPanelController::MegaSpinnerUnlockEventHandler);
    apply(EventManager::OnInsufficientGold, &MainMenuPanelController::InsufficientGoldEventHandler);
    apply(EventManager::OnThemeInteractionCompleted, &MainMenuPanelController::ThemeInteractionCompletedEventHandler);
    apply(EventManager::OnGoldAndStardustEarned, &MainMenuPanelController::GoldAndStardustEarnedEventHandler);
}

void MainMenuPanelController::Awake() {
    Subscriptions([this](auto& event, auto handler) { event.Subscribe(this, handler); });
    // Remembers that Awake ran, so OnDestroy does not unsubscribe handlers that were never added.
    _subscribed = true;
}

void MainMenuPanelController::OnDestroy() {
    if (_subscribed)
        Subscriptions([this](auto& event, auto handler) { event.Unsubscribe(this, handler); });
}

void MainMenuPanelController::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto* panel : {&levelStartPanel, &areaPanel, &settingsPanel, &moreLifeWithoutTeamPanel, &moreLifePanel,
                        &notificationPanel, &notEnoughStarDustPanel, &termsAndPrivacyPanel, &rateUsPanel,
                        &rocketBuyPanel, &bombBuyPanel, &spinnerBuyPanel, &verarudIvadodiPanel,
                        &dovrasTreasurePanel, &zuzidUvuzEventPanel, &lightingRacePanel, &dovrasPassPanel,
                        &teamBattlesPanel, &storePanel, &areaRewardScreenSixPack,
                        &areaRewardScreenSevenPack, &areaRewardScreenEightPack})
        remap.Remap(*panel);
    remap.Remap(megaSpinnerPanel);
    for (auto* object : {&prizeBar, &area6PackReward, &area7PackReward, &area8PackReward})
        remap.Remap(*object);
    remap.Remap(goldAndStardustFlightParent);
}

// Infinite life counts as having a life even when the counter stands at zero.
bool MainMenuPanelController::HasLife() const {
    return _progress->Life() > 0 || _lifeManager->InfiniteLifeIsActive();
}

// A panel the scene does not provide is ignored, so callers can pass `Get()` without checking it.
void MainMenuPanelController::OpenOnTop(Panel* panel) {
    if (panel)
        _popUpController.OpenPanel(panel);
}

// The open panels are closed even when `panel` is null.
void MainMenuPanelController::CloseAllAndOpen(Panel* panel) {
    _popUpController.CloseAllPanels();
    OpenOnTop(panel);
}

void MainMenuPanelController::ClosePanel() { _popUpController.ClosePanel(); }

void MainMenuPanelController::ShowLevelStartPanel() {
    // Without a life the offer for more goes on top of whatever is open; only the start panel
    // clears the stack first.
    if (!HasLife()) {
        ShowMoreLivesPanel();
        return;
    }
    CloseAllAndOpen(levelStartPanel.Get());
}

void MainMenuPanelController::ShowMoreLivesPanel() {
    OpenOnTop(_progress->IsTeamActive() ? moreLifePanel.Get() : moreLifeWithoutTeamPanel.Get());
}

void MainMenuPanelController::PlayLevel() {
    // Lives are checked again here, since they may have changed after the start panel was opened.
    // A press that fails the check does nothing.
    if (!_configurations->DefaultsInitialized() || !HasLife())
        return;
    _gameSceneManager->LoadSceneThroughLoadingSceneAsync(Scenes::LevelScene);
}

void MainMenuPanelController::ShowNotEnoughStarDustPanel() {
    // Once the available levels are completed, the panel stays shut.
    if (!_progressUtilities->AvailableLevelsCompleted())
        OpenOnTop(notEnoughStarDustPanel.Get());
}

void MainMenuPanelController::OpenMegaSpinnerPanel(MegaSpinnerPanel::Page page) {
    MegaSpinnerPanel* panel = megaSpinnerPanel.Get();
    if (!panel)
        return;
    // Opened first and given its page second. Opening alone chooses no page, and a closed panel
    // has had its pages switched off.
    OpenOnTop(panel);
    panel->ShowPage(page);
}

void MainMenuPanelController::MegaSpinnerCompleteEventHandler(const EventArgsBase&) {
    OpenMegaSpinnerPanel(MegaSpinnerPanel::Page::Activated);
}

void MainMenuPanelController::MegaSpinnerUnlockEventHandler(const EventArgsBase&) {
    const engine::Ref<MainMenuPanelController> self(this);
    // Queued, not opened at once, so the pointer waits its turn among the other queued popups and
    // flights.
    _coroutineExecutionManager->Enqueue(
        [self]() -> engine::Routine {
            if (MainMenuPanelController* router = self.Get())
                router->OpenMegaSpinnerPanel(MegaSpinnerPanel::Page::Pointer);
            // The wait makes this lambda a coroutine; without it the body would be a plain
            // function that returns nothing. It also keeps the routine running until the next
            // frame.
            co_await engine::NextFrame{};
        },
        CoroutineExecutionPriority::Medium);
}

void MainMenuPanelController::SectionSwitchedEventHandler(const MainMenuSectionSwitchedEventArgs& args) {
    _popUpController.CloseAllPanels();
    if (engine::GameObject* bar = prizeBar.Get()) {
        const engine::GameObject* section = args.MainMenuSection.Get();
        // The prize bar belongs to the main page alone, so any other section, or none, hides it.
        bar->SetActive(section && section->tag() == "MainPageSection");
    }
}

template <class Purchase>
bool MainMenuPanelController::Buy(Purchase&& purchase) {
    // Only the lack of gold is turned into false; any other exception passes on to the caller.
    // Callers close their panel on true only, because after a failure the panel on top is no
    // longer theirs.
    try {
        purchase(*_buyManager);
        return true;
    } catch (const InsufficientGoldException&) {
        return false;  // the hub heard it and the store is on top
    }
}

void MainMenuPanelController::BuyBooster(ItemType kind) {
    if (!Buy([kind](Utils::BuyManager& buy) { buy.BuyBooster(kind); }))
        return;
    // The buy panel closes before the toggle is raised, so listeners find it already off the
    // stack. The toggle then switches the bought booster on.
    ClosePanel();
    EventManager::BoosterToggle(kind, true);
}

void MainMenuPanelController::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    case ButtonClick::LevelButton: ShowLevelStartPanel(); break;
    case ButtonClick::AreaButton: ShowAreaPanel(); break;
    case ButtonClick::PlayButton: PlayLevel(); break;
    case ButtonClick::MoreLifeButton: ShowMoreLivesPanel(); break;
    case ButtonClick::AddGoldButton: OpenOnTop(storePanel.Get()); break;
    case ButtonClick::StarDustButton: ShowNotEnoughStarDustPanel(); break;
    case ButtonClick::SettingsButton: CloseAllAndOpen(settingsPanel.Get()); break;
    case ButtonClick::MegaSpinnerButton: OpenMegaSpinnerPanel(MegaSpinnerPanel::Page::Info); break;
    case ButtonClick::ZuzidUvuzButton:
        // Below the minimum level the press is ignored and the open panels stay as they are.
        if (_progress->PlayerLevel() >= ZuzidUvuzMinimumPlayerLevel)
            CloseAllAndOpen(zuzidUvuzEventPanel.Get());
        break;
    case ButtonClick::OpenRocketBuyPanelButton: OpenOnTop(rocketBuyPanel.Get()); break;
    case ButtonClick::OpenBombBuyPanelButton: OpenOnTop(bombBuyPanel.Get()); break;
    case ButtonClick::OpenSpinnerBuyPanelButton: OpenOnTop(spinnerBuyPanel.Get()); break;
    // Pressing the background counts as closing the top panel, just like the close button.
    case ButtonClick::BackgroundButton:
    case ButtonClick::ThemeProgressButton:
    case ButtonClick::ClosePanelButton:
    case ButtonClick::VerarudIvadodiRewardsCompletedButton: ClosePanel(); break;
    case ButtonClick::VerarudIvadodiButton: OpenOnTop(verarudIvadodiPanel.Get()); break;
    case ButtonClick::BuyMoreLiveButton:
        // The panel closes only after a successful purchase.
        if (Buy([](Utils::BuyManager& buy) { buy.BuyMoreLive(); }))
            ClosePanel();
        break;
    case ButtonClick::DovrasTreasureButton: OpenOnTop(dovrasTreasurePanel.Get()); break;
    case ButtonClick::LightingRaceOpenPanelButton: OpenOnTop(lightingRacePanel.Get()); break;
    case ButtonClick::DovrasPassOpenPanelButton: OpenOnTop(dovrasPassPanel.Get()); break;
    case ButtonClick::TeamBattlesOpenPanelButton: OpenOnTop(teamBattlesPanel.Get()); break;
    case ButtonClick::BuyRocketBoosterButton: BuyBooster(ItemType::Rocket); break;
    case ButtonClick::BuyBombBoosterButton: BuyBooster(ItemType::Bomb); break;
    case ButtonClick::BuySpinnerBoosterButton: BuyBooster(ItemType::Spinner); break;
    case ButtonClick::TermsAndPrivacyButton: OpenOnTop(termsAndPrivacyPanel.Get()); break;
    case ButtonClick::PrivacyPolicyButton:
        // Without the pages' addresses the button does nothing.
        if (_webPages)
            engine::Application::OpenURL(_webPages->PrivacyPolicyURL());
        break;
    case ButtonClick::TermsAndServicesButton:
        if (_webPages)
            engine::Application::OpenURL(_webPages->TermsOfServiceURL());
        break;
    // Buttons not listed here are ignored, since the event carries every kind of button press.
    default: break;
    }
}

// --- Area rewards ----------------------------------------------------------------------------

void MainMenuPanelController::ThemeInteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs& args) {
    const std::vector<int>* completed = _progress->CurrentThemeCompletedInteractions();
    // No record for the current theme counts as zero finished tasks.
    const int count = completed ? static_cast<int>(completed->size()) : 0;
    // The area panel comes back only while tasks remain: with 3 of 5 done it opens, with 5 of 5 it
    // does not. This runs before the rewards are handed out, so a reward screen ends up on top.
    if (args.ActiveTheme && count < static_cast<int>(args.ActiveTheme->themeTaskList.size()))
        ShowAreaPanel();
    if (!_themeLibrary)
        return;
    if (const ThemeFormat* theme = _themeLibrary->GetThemeFormatByIndex(_progress->CurrentThemeIndex()))
        HandOutAreaRewards(theme->themeRewardList, count);
}

void MainMenuPanelController::GoldAndStardustEarnedEventHandler(const GoldAndStardustEarnedEventArgs& args) {
    engine::Transform* parent = goldAndStardustFlightParent.Get();
    if (!parent)
        return;
    MainMenuGoldAndStardustFlightComponent& flight = BuildGoldAndStardustFlight(*parent);
    // The progress record already holds the new totals, so the gold from before the win has to
    // come with the event. The counters run from that value up to the current one.
    flight.SetGoldValues(_progress->Gold(), args.PreviousGold, _progress->StarDust());
    // The flight may be destroyed before its turn in the queue comes; the routine then ends
    // without doing anything.
    const engine::Ref<MainMenuGoldAndStardustFlightComponent> ref(&flight);
    _coroutineExecutionManager->Enqueue(
        [ref]() -> engine::Routine {
            if (MainMenuGoldAndStardustFlightComponent* shown = ref.Get())
                co_await shown->EnableChildren();
        },
        CoroutineExecutionPriority::VeryHigh);
}

void MainMenuPanelController::HandOutAreaRewards(const std::vector<ThemeReward>& rewards, int completedTasks) {
    for (const ThemeReward& reward : rewards) {
        // The field is compared with the number of finished tasks, so a value of 3 matches when
        // exactly three are done. The exact match keeps a reward from showing again after later
        // tasks.
        if (reward.awardedAfterTaskIndex != completedTasks)
            continue;
        Panel* screen = nullptr;
        engine::GameObject* flight = nullptr;
        // The number of prizes picks the screen and its flight together, because each layout is
        // made for a fixed count of 6, 7 or 8.
        switch (reward.rewards.size()) {
        case 6: screen = areaRewardScreenSixPack.Get(), flight = area6PackReward.Get(); break;
        case 7: screen = areaRewardScreenSevenPack.Get(), flight = area7PackReward.Get(); break;
        case 8: screen = areaRewardScreenEightPack.Get(), flight = area8PackReward.Get(); break;
        default: break;
        }
        if (!screen) {
            // No screen shows this many prizes: they are in the purse, and the flight is over.
            EventManager::AreaFlyingRewardFlightCompleted();
            continue;
        }
        // These three fields carry the reward over to the claim click, which comes later and
        // brings no data of its own. They hold one reward at a time.
        _rewardScreenToEnableAndDisable = screen;
        _flightPrefabToInstantiate = flight;
        _prizesToFly = reward.rewards;
        // Takes the top panel away first, so that closing the reward screen does not uncover it
        // again.
        ClosePanel();
        EventManager::OpenAreaRewardPanel();
        OpenOnTop(screen);
    }
}

void MainMenuPanelController::ClaimAreaRewardButtonClickAction() {
    _popUpController.CloseAllPanels();
    engine::GameObject* flightTemplate = _flightPrefabToInstantiate.Get();
    // A screen may come without a flight. The event is raised here all the same, so that a claim
    // ends with it on this path too.
    if (!flightTemplate) {
        EventManager::AreaFlyingRewardFlightCompleted();
        return;
    }
    _dummyRewardFlyingPanel = &engine::Instantiate(*flightTemplate, transform().parent());
    // The tags must be in place before the copy is switched on, because a flyer starts when it is
    // enabled and reads its tag then. This relies on the template being inactive, so that the
    // fresh copy does not start by itself.
    AimRewardFlight(*_dummyRewardFlyingPanel);
    _dummyRewardFlyingPanel->SetActive(true);
    const engine::Ref<MainMenuPanelController> self(this);
    _coroutineExecutionManager->Enqueue(
        [self]() -> engine::Routine {
            // A flyer that never lands must not hold up every popup queued behind it.
            const float deadline = engine::Time::time() + RewardFlightTimeoutInSeconds;
            // Checks once per frame. The deadline counts from when this routine begins to run, so
            // time spent waiting in the queue does not use it up.
            for (;;) {
                // Looked up again on each pass, since the menu may be destroyed between two
                // frames. In that case the routine just stops and raises nothing.
                MainMenuPanelController* router = self.Get();
                if (!router)
                    co_return;
                // Landing and running out of time end the same way, so a stuck flyer is removed
                // along with the flight's copy.
                if (router->RewardFlightLanded() || engine::Time::time() >= deadline) {
                    router->EndRewardFlight();
                    co_return;
                }
                co_await engine::NextFrame{};
            }
        },
        CoroutineExecutionPriority::Medium);
}

namespace {

// What a prize looks like on its way to the menu.
std::string_view PrizePicture(PrizeType prize) {
    // A counted prize and its infinite form share one picture. Kinds without a case of their own
    // get the default, so a flyer always has something to show.
    switch (prize) {
    case PrizeType::Gold: return "Items/GoldCoin";
    case PrizeType::LifeInfinite: return "Icons/10";
    case PrizeType::BombPrize:
    case PrizeType::BombPrizeInfinite: return "Items/Bomb";
    case PrizeType::RocketPrize:
    case PrizeType::RocketPrizeInfinite: return "Items/RocketHorizontal";
    case PrizeType::SpinnerPrize:
    case PrizeType::SpinnerPrizeInfinite: return "Items/Spinner";
    case PrizeType::HitSingleTileBooster: return "UI/HammerPowerUp";
    case PrizeType::DetonatePlusBooster: return "UI/WreckingBallPowerUp";
    case PrizeType::ShuffleBooster: return "UI/MagicBrushPowerUp";
    default: return "UI/WinLogo";
    }
}

}  // namespace

void MainMenuPanelController::AimRewardFlight(engine::GameObject& flight) const {
    const auto* panel = flight.GetComponent<AreaRewardPanel>();
    engine::Transform* parent = panel ? panel->GetRewardParent() : nullptr;
    // Without a reward parent there is nothing to aim, and the flight keeps what its template
    // holds.
    if (!parent)
        return;
    // Each image shows its prize and flies to where the prize is kept.
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject& image = parent->GetChild(i).gameObject();
        auto* flyer = image.GetComponent<ObjectFlyingToTaggedObjectComponent>();
        // Children and prizes are matched by index, so child 0 shows the first prize. Children
        // beyond the last prize, and those without a flyer, keep the template's settings.
        if (!flyer || i >= static_cast<int>(_prizesToFly.size()))
            continue;
        const PrizeType prize = _prizesToFly[static_cast<std::size_t>(i)].Prize;
        const std::string_view* tag = Constants::PrizeType2TargetTag.TryGet(prize);
        // A prize with no tag of its own flies to the play button.
        flyer->targetTag = std::string(tag ? *tag : FlightTags::PlayLevelButton);
        if (auto* picture = image.GetComponent<engine::Image>())
            picture->SetSprite(PrizePicture(prize));
    }
}

bool MainMenuPanelController::RewardFlightLanded() const {
    const engine::GameObject* flight = _dummyRewardFlyingPanel.Get();
    const AreaRewardPanel* panel = flight ? flight->GetComponent<AreaRewardPanel>() : nullptr;
    const engine::Transform* parent = panel ? panel->GetRewardParent() : nullptr;
    // Flyers destroyed on arrival leave the parent, so an empty one means that all are in. A
    // missing flight or parent also counts as landed; otherwise the watching routine would wait
    // for its deadline. A child that stays under the parent has the same effect, so the template
    // should hold nothing there but flyers that go on arrival.
    return !parent || parent->childCount() == 0;
}

void MainMenuPanelController::EndRewardFlight() {
    engine::Destroy(_dummyRewardFlyingPanel.Get());
    // The reference is cleared before the event goes out, so whatever listeners start in response
    // finds no flight under way.
    _dummyRewardFlyingPanel = nullptr;
    EventManager::AreaFlyingRewardFlightCompleted();
}

}  // namespace glimvale
