#pragma once

#include <string_view>
#include <vector>

#include "core/constants/Constants.h"
#include "core/constants/WebPages.h"
#include "core/scenes/IGameSceneManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/services/Telemetry.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/Panel.h"
#include "ui/themes/ThemeFormat.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

struct BoosterBoughtEventArgs;
struct GoldAndStardustEarnedEventArgs;
struct ThemeInteractionCompletedEventArgs;
struct ButtonClickEventArgs;
struct EventArgsBase;
struct MainMenuSectionSwitchedEventArgs;
struct NotEnoughStarDustEventArgs;

// A popup with nothing of its own to do: its buttons report to the router.
class PlainPanel final : public Panel {};

// The area page: its title names the current theme.
class AreaPanel final : public di::Injectable<AreaPanel, Panel> {
public:
    engine::Ref<engine::GameObject> closeButton;
    engine::Ref<engine::Text> areaTitle;

    void InstallDependencies(Progress& progress, services::IAnalytics* analytics);
    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    Progress* _progress = nullptr;
    services::IAnalytics* _analytics = nullptr;
};

// The flight of an area reward: its images fly away from `rewardParent`, each removing itself
// when it lands.
class AreaRewardPanel final : public Panel {
public:
    engine::Ref<engine::Transform> rewardParent;

    engine::Transform* GetRewardParent() const { return rewardParent.Get(); }
    void RemapReferences(const engine::ObjectRemap& remap) override;
};

// The mega spinner's popup: its information, its activation and its pointer pages.
class MegaSpinnerPanel final : public Panel {
public:
    enum class Page { Info, Activated, Pointer };

    engine::Ref<engine::GameObject> pointMegaSpinnerPage;
    engine::Ref<engine::GameObject> megaSpinnerInfoPage;
    engine::Ref<engine::GameObject> megaSpinnerActivatedPage;

    void ShowPage(Page page);
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
};

// Turns the main menu's clicks and hub events into popups and actions on its own popup stack:
// the level start, the purchases of lives and boosters, the event and store panels (plain
// panels until those screens exist), the area rewards with their screens and flights, and the
// maker's privacy and terms pages. Routes by ButtonClick and ignores values it does not know.
// Subscribed from its creation to its destruction.
class MainMenuPanelController final : public di::Injectable<MainMenuPanelController> {
public:
    // The most a reward flight may take: a flyer that never lands is dropped after it, so the
    // routine queue, which plays one routine at a time, goes on to the popups behind it.
    static constexpr float RewardFlightTimeoutInSeconds = 10.0f;
    static constexpr int ZuzidUvuzMinimumPlayerLevel = 24;

    // Template values; a panel left out makes its button do nothing.
    engine::Ref<Panel> levelStartPanel;
    engine::Ref<Panel> areaPanel;
    engine::Ref<Panel> settingsPanel;
    engine::Ref<Panel> moreLifeWithoutTeamPanel;
    engine::Ref<Panel> moreLifePanel;
    engine::Ref<Panel> notificationPanel;
    engine::Ref<Panel> notEnoughStarDustPanel;
    engine::Ref<Panel> termsAndPrivacyPanel;
    engine::Ref<Panel> rateUsPanel;
    engine::Ref<Panel> rocketBuyPanel;
    engine::Ref<Panel> bombBuyPanel;
    engine::Ref<Panel> spinnerBuyPanel;
    engine::Ref<Panel> verarudIvadodiPanel;
    engine::Ref<Panel> dovrasTreasurePanel;
    engine::Ref<Panel> zuzidUvuzEventPanel;
    engine::Ref<MegaSpinnerPanel> megaSpinnerPanel;
    engine::Ref<Panel> lightingRacePanel;
    engine::Ref<Panel> dovrasPassPanel;
    engine::Ref<Panel> teamBattlesPanel;
    engine::Ref<Panel> storePanel;
    engine::Ref<Panel> areaRewardScreenSixPack;
    engine::Ref<Panel> areaRewardScreenSevenPack;
    engine::Ref<Panel> areaRewardScreenEightPack;
    engine::Ref<engine::GameObject> prizeBar;
    // The flight templates of the three reward screens; each holds an AreaRewardPanel.
    engine::Ref<engine::GameObject> area6PackReward;
    engine::Ref<engine::GameObject> area7PackReward;
    engine::Ref<engine::GameObject> area8PackReward;
    // Where the won level's gold-and-stardust flight is made.
    engine::Ref<engine::Transform> goldAndStardustFlightParent;

    void InstallDependencies(Configurations& configurations, IGameSceneManager& gameSceneManager,
                             LifeManager& lifeManager, Progress& progress,
                             ProgressUtilities& progressUtilities,
                             CoroutineExecutionManager& coroutineExecutionManager,
                             Utils::BuyManager& buyManager, const WebPages* webPages,
                             ThemeLibrary* themeLibrary);
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ClosePanel();
    void VerarudIvadodiComplete() { ClosePanel(); }
    void ShowNotificationPanel() { OpenOnTop(notificationPanel.Get()); }
    void ShowRateUsPanel() { OpenOnTop(rateUsPanel.Get()); }

    // Shows the screen of each reward due at `completedTasks`; a reward whose prize count has
    // no screen has its flight reported done at once. The prizes themselves were given with
    // the task's payment (MainMenuThemeHandler), so a kill before the screen loses none.
    void HandOutAreaRewards(const std::vector<ThemeReward>& rewards, int completedTasks);
    // Bound to the claim button of the reward screens.
    void ClaimAreaRewardButtonClickAction();

    bool IsPanelOpen() const { return _popUpController.IsPanelOpen(); }
    engine::GameObject* RewardFlight() const { return _dummyRewardFlyingPanel.Get(); }

private:
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void SectionSwitchedEventHandler(const MainMenuSectionSwitchedEventArgs& args);
    void ShowLevelStartPanelEventHandler(const EventArgsBase&) { ShowLevelStartPanel(); }
    void BoosterBoughtEventHandler(const BoosterBoughtEventArgs&) { ClosePanel(); }
    void NotEnoughStarDustEventHandler(const NotEnoughStarDustEventArgs&) { ShowNotEnoughStarDustPanel(); }
    void MegaSpinnerCompleteEventHandler(const EventArgsBase& args);
    void MegaSpinnerUnlockEventHandler(const EventArgsBase& args);
    void InsufficientGoldEventHandler(const EventArgsBase&) { OpenOnTop(storePanel.Get()); }
    void ThemeInteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs& args);
    void GoldAndStardustEarnedEventHandler(const GoldAndStardustEarnedEventArgs& args);
    template <class Apply>
    void Subscriptions(Apply&& apply);

    bool HasLife() const;
    void OpenOnTop(Panel* panel);
    void CloseAllAndOpen(Panel* panel);
    void ShowLevelStartPanel();
    void ShowAreaPanel() { CloseAllAndOpen(areaPanel.Get()); }
    void ShowMoreLivesPanel();
    void PlayLevel();
    void ShowNotEnoughStarDustPanel();
    void OpenMegaSpinnerPanel(MegaSpinnerPanel::Page page);
    // Runs a gold purchase; short of gold the hub opened the store and the popups stay.
    template <class Purchase>
    bool Buy(Purchase&& purchase);
    void BuyBooster(Constants::ItemType kind);
    // Whether every image of the flight has landed (or the flight is gone).
    bool RewardFlightLanded() const;
    // Gives the flight's images the pictures and targets of the prizes in flight.
    void AimRewardFlight(engine::GameObject& flight) const;
    void EndRewardFlight();

    PopUpController _popUpController;
    Configurations* _configurations = nullptr;
    IGameSceneManager* _gameSceneManager = nullptr;
    LifeManager* _lifeManager = nullptr;
    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
    CoroutineExecutionManager* _coroutineExecutionManager = nullptr;
    Utils::BuyManager* _buyManager = nullptr;
    const WebPages* _webPages = nullptr;  // none: the pages' buttons open nothing
    ThemeLibrary* _themeLibrary = nullptr;  // none: no area rewards
    engine::Ref<engine::GameObject> _dummyRewardFlyingPanel;
    engine::Ref<engine::GameObject> _flightPrefabToInstantiate;
    engine::Ref<Panel> _rewardScreenToEnableAndDisable;
    std::vector<PrizeData> _prizesToFly;
    bool _subscribed = false;
};

}  // namespace glimvale
