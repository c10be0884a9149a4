#pragma once

// The main menu's frame: five sections of which one shows, the animated bottom bar that
// switches them, the drop-up settings, the coming-soon buttons, the team and profile pages and
// the bars that grow by the bottom safe-area inset. The popups above it are the router's
// (MainMenuPanelController).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "core/state/CoroutineExecutionManager.h"
#include "platform/async/Task.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/services/Telemetry.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/cloud/IClientManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/popups/ScreenView.h"

namespace engine {
class Canvas;
class InputField;
class Button;
class Transform;
}  // namespace engine

namespace glimvale {

struct ActiveThemeCompletedEventArgs;
struct ButtonClickEventArgs;
struct EventArgsBase;
struct ThemeInteractionCompletedEventArgs;
struct ThemeInteractionStartedEventArgs;

// Switches the menu's sections and hides the whole menu while a theme animation plays.
// Subscribed from its creation to its destruction.
class MainMenuUIManager final : public di::Injectable<MainMenuUIManager> {
public:
    // Template values.
    engine::Ref<engine::GameObject> initialSection;
    engine::Ref<engine::GameObject> themeSection;
    engine::Ref<engine::GameObject> leaderboardSection;
    engine::Ref<engine::GameObject> mainMenuSection;
    engine::Ref<engine::GameObject> teamSection;
    engine::Ref<engine::GameObject> shopSection;

    static constexpr int TopPlayersCount = 10;

    void InstallDependencies(IClientManager* clientManager);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void SwitchSection(engine::GameObject* section);
    void DisableGameObject();
    void EnableGameObject();

    engine::GameObject* CurrentSection() const { return _currentSection.Get(); }
    // A query of its own for the leaderboard screen: the top players, highest level first.
    // Fails without a cloud client, as a failed query does.
    async::Task<std::vector<LeaderboardData>> FetchLeaderboardEntries();
    const std::optional<std::vector<LeaderboardData>>& LeaderboardEntries() const { return _leaderboardEntries; }

private:
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    void InteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs&) { EnableGameObject(); }
    void ThemeCompletedEventHandler(const ActiveThemeCompletedEventArgs&) { EnableGameObject(); }
    void InteractionStartedEventHandler(const ThemeInteractionStartedEventArgs&) { DisableGameObject(); }
    void ThemeShowStartedEventHandler(const EventArgsBase&) { DisableGameObject(); }
    template <class Apply>
    void Subscriptions(Apply&& apply);
    // Resumes on the main thread only while this menu lives: the handle is checked there.
    async::Task<void> RetrieveTopPlayersAsync();

    engine::Ref<engine::GameObject> _currentSection;
    engine::Ref<engine::Canvas> _canvas;
    IClientManager* _clientManager = nullptr;
    std::optional<std::vector<LeaderboardData>> _leaderboardEntries;
};

// The main page: its coming-soon level button once every level is played, and the theme's
// animation while it shows.
class MainPageUI final : public di::Injectable<MainPageUI> {
public:
    engine::Ref<engine::GameObject> levelComingSoonButton;

    void InstallDependencies(ProgressUtilities& progressUtilities, services::IAnalytics* analytics);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    ProgressUtilities* _progressUtilities = nullptr;
    services::IAnalytics* _analytics = nullptr;
};

// The team page.
class TeamUI final : public di::Injectable<TeamUI> {
public:
    void InstallDependencies(services::IAnalytics* analytics);
    void OnEnable() override;

private:
    services::IAnalytics* _analytics = nullptr;
};

// One button of the bottom bar: it grows to twice its width with its label shown while its
// section is the current one, and pulses on every press.
class BottomMenuButton final : public ShrinkButton {
public:
    static constexpr tween::Ease AnimationEase = tween::Ease::OutSine;
    static constexpr int TotalButtonCount = 6;
    static constexpr float DefaultHeight = 260.0f;
    static constexpr float SelectedHeight = 260.0f;
    static constexpr float ButtonIconShrinkScale = 0.95f;
    static constexpr float ButtonIconDefaultScale = 1.0f;
    static constexpr float ButtonIconSelectClimbScale = 1.45f;
    static constexpr float ButtonIconSelectSettleScale = 1.3f;
    static constexpr float SelectedSizeScalar = 2.0f;
    static constexpr float ButtonTextAppearTimeInSeconds = 0.16f;
    static constexpr float ButtonShrinkTimeInSeconds = 0.08f;
    static constexpr float ButtonShrinkHalfTimeInSeconds = 0.04f;
    static constexpr float ButtonSelectTimeInSeconds = 0.28f;
    static constexpr float ButtonIconSelectClimbTimeInSeconds = 0.24f;
    static constexpr float ButtonIconSelectSettleTimeInSeconds = 0.04f;
    static constexpr engine::Vector2 IconDeselectedPosition{0.0f, -125.0f};

    // A button's width: a sixth of the safe width, so five buttons, one of them doubled, fill
    // the bar exactly, held within [minWidth, maxWidth] when bounds are given. Bounds with
    // minWidth above maxWidth are refused (std::invalid_argument): they would overflow the bar
    // or leave a gap whichever way they were applied.
    static float DefaultWidth(float safeWidth, float minWidth = 0.0f,
                              float maxWidth = std::numeric_limits<float>::infinity());

    // Template values.
    engine::Ref<engine::Transform> buttonRectTransform;
    engine::Ref<engine::Transform> buttonIconRectTransform;
    engine::Ref<engine::GameObject> buttonText;

    BottomMenuButton() = default;
    BottomMenuButton(const BottomMenuButton& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Start() override;

    // Sizes the button from the safe area of the canvas it is drawn on.
    void SetSize();
    void Select();
    void Deselect();
    void ClickPulse();

    engine::Vector2 DefaultSize() const { return _defaultSize; }
    engine::Vector2 SelectedSize() const { return _selectedSize; }
    bool IsPulsing() const { return _clickSequence.IsActive(); }

private:
    void ResetLook();
    void SetLayoutSize(engine::Vector2 size);
    engine::Vector2 LayoutSize() const;
    tween::Tween LayoutSizeTween(engine::Vector2 to, float seconds);

    tween::Sequence _selectSequence;
    tween::Sequence _deselectSequence;
    tween::Sequence _clickSequence;
    engine::Vector2 _defaultSize{};
    engine::Vector2 _selectedSize{};
};

// The bottom bar: a highlight marker that moves to the pressed button, which grows while the
// one before shrinks.
class BottomMenu final : public engine::MonoBehaviour {
public:
    static constexpr float HoverMoveTimeInSeconds = 0.1f;

    engine::Ref<engine::Transform> hover;
    engine::Ref<BottomMenuButton> initialSelection;
    tween::Ease ease = tween::Ease::OutSine;

    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to each button beside its click report.
    void SwitchSelection(BottomMenuButton* button);
    BottomMenuButton* CurrentSelection() const { return _currentSelection.Get(); }

private:
    void MoveHover(BottomMenuButton& button);

    engine::Ref<BottomMenuButton> _currentSelection;
};

// A full-width bar that grows by the bottom safe-area inset, on screens whose safe area
// starts well above the bottom.
class SafeAreaResize final : public engine::MonoBehaviour {
public:
    static constexpr float SafeAreaOffset = 102.0f;
    static constexpr float SafeAreaMinRange = 50.0f;

    // The bar's height on a screen with that bottom inset (in pixels).
    static float ResizedHeight(float height, float bottomInset, bool fullWidth);

    void Start() override;
};

// The settings button that opens upwards: its sub-buttons appear one after another over a
// front canvas, and disappear again on close.
class DropUpMenu final : public engine::MonoBehaviour {
public:
    static constexpr float AppearIntervalInSeconds = 0.1f;
    static constexpr float ScaleTimeInSeconds = 0.25f;
    static constexpr float ResetScaleTimeInSeconds = 0.1f;
    static constexpr float OpenScale = 1.25f;
    static const int Disappear;
    static const int ScaleDown;
    static const int ScaleUp;

    engine::Ref<engine::Transform> mainButton;
    std::vector<engine::Ref<engine::Transform>> subButtons;
    engine::Ref<engine::Transform> canvasFront;
    engine::Ref<engine::Transform> canvasBack;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to buttons; a request while a routine runs is ignored.
    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void ResetInitialize();
    // Opens when closed, closes when open: the main button's click.
    void Toggle();

    bool IsOpen() const { return _isSettingsOpen; }
    bool IsSwitching() const { return static_cast<bool>(_switchRoutine); }

private:
    engine::Routine OpenRoutine();
    engine::Routine CloseRoutine();
    void ScaleMainButton(int trigger, float scale, float seconds);
    void PutMenuUnder(engine::Transform& canvas, bool first);

    engine::Coroutine _switchRoutine;
    bool _isSettingsOpen = false;
};

// One sub-button of the drop-up menu: its disappear animation ends by switching it off.
class DropUpButton final : public engine::MonoBehaviour {
public:
    void DisableButton();
};

// A coming-soon button of a future feature: shown only between two player levels, and its
// feature's popup opens by itself the first time it shows.
class TemporaryButtons final : public di::Injectable<TemporaryButtons> {
public:
    int buttonsMinLevel = 10;
    int buttonsMaxLevel = 100;
    Constants::ButtonClick activationButtonClickAction = Constants::ButtonClick::LightingRaceOpenPanelButton;

    void InstallDependencies(Progress& progress, CoroutineExecutionManager& coroutineExecutionManager);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Refresh(const EventArgsBase& args);
    // Shows the button only between its levels; whether it shows.
    bool ShowForLevel();
    // The feature's flag of its first popup; none for a value without one.
    bool TutorialCompletionData::*PopUpShownFlag() const;

    Progress* _playerProgress = nullptr;
    CoroutineExecutionManager* _coroutineExecutionManager = nullptr;
    bool _subscribed = false;
};

// The profile page: the player's name, typed and saved.
class ProfileUI final : public di::Injectable<ProfileUI> {
public:
    engine::Ref<engine::InputField> nameInputField;
    engine::Ref<engine::Button> saveButton;

    void InstallDependencies(Progress& progress);
    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Bound to the save button. A name that is blank once trimmed does nothing; the button is
    // pressable again once the synchronisation has ended, whatever its result.
    void ChangeUsername();
    bool IsSaving() const { return _saving; }

private:
    async::Task<void> SaveAsync(std::string name);

    Progress* _playerProgress = nullptr;
    bool _saving = false;
};

}  // namespace glimvale
