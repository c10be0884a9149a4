/*
 * Runs the main menu's pages and controls: a section switcher, the bottom bar, a drop-up settings
 * menu, level-bound coming-soon buttons and the username form. Clicks reach the section switcher
 * through EventManager; it shows one section, hides the last and announces the change, while the
 * bottom bar keeps its own selection and animations. Injected pointers must be installed before
 * Awake, Start or OnEnable reads them. Scene references are looked up at each use, and a missing
 * one usually skips just its own step. Work that outlasts a call, such as cloud requests and tween
 * callbacks, holds a Ref and checks it before touching the object again.
 */
#include "ui/menu/MainMenuShell.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/events/EventManager.h"
#include "platform/async/Combinators.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Canvas.h"
#include "platform/services/Telemetry.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace glimvale {

using Constants::ButtonClick;
using engine::Vector2;
using engine::Vector3;

// --- Sections --------------------------------------------------------------------------------

template <class Apply>
void MainMenuUIManager::Subscriptions(Apply&& apply) {
    // Awake and OnDestroy both walk this one list, so an event added here is subscribed and
    // unsubscribed with the same handler.
    apply(EventManager::OnButtonClick, &MainMenuUIManager::ButtonClickedEventHandler);
    apply(EventManager::OnThemeInteractionCompleted, &MainMenuUIManager::InteractionCompletedEventHandler);
    apply(EventManager::OnActiveThemeCompleted, &MainMenuUIManager::ThemeCompletedEventHandler);
    apply(EventManager::OnThemeInteractionStarted, &MainMenuUIManager::InteractionStartedEventHandler);
    apply(EventManager::OnStartShowAnimationsCompletedTheme, &MainMenuUIManager::ThemeShowStartedEventHandler);
}

// The client may be null: Start then skips the early leaderboard request and
// FetchLeaderboardEntries throws.
void MainMenuUIManager::InstallDependencies(IClientManager* clientManager) { _clientManager = clientManager; }

void MainMenuUIManager::Awake() {
    _canvas = gameObject().GetComponent<engine::Canvas>();
    Subscriptions([this](auto& event, auto handler) { event.Subscribe(this, handler); });
}

void MainMenuUIManager::OnDestroy() {
    Subscriptions([this](auto& event, auto handler) { event.Unsubscribe(this, handler); });
}

// Covers the six section references only; _canvas and _currentSection are left out because Awake
// and Start fill them.
void MainMenuUIManager::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto* section : {&initialSection, &themeSection, &leaderboardSection, &mainMenuSection,
                          &teamSection, &shopSection})
        remap.Remap(*section);
}

namespace {

// Hides a page through its canvas group and leaves the object active, so switching pages does not
// run their OnEnable or OnDisable. Alpha alone would not do: an invisible page that still blocked
// raycasts would take the taps meant for the visible one. A section without a group keeps its
// look.
void ShowSection(engine::GameObject& section, bool shown) {
    auto* group = section.GetComponent<engine::CanvasGroup>();
    if (!group)
        return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

}  // namespace

void MainMenuUIManager::Start() {
    // initialSection is only compared here, so it must be one of these five to be shown. If it is
    // unset, all five start hidden.
    for (engine::GameObject* section : {themeSection.Get(), leaderboardSection.Get(), mainMenuSection.Get(),
                                        teamSection.Get(), shopSection.Get()})
        if (section)
            ShowSection(*section, section == initialSection.Get());
    // SwitchSection compares against this, so a first click on the page already shown does
    // nothing.
    _currentSection = initialSection;
    if (_clientManager)
        async::FireAndForget(RetrieveTopPlayersAsync());
}

// Fills the leaderboard list ahead of need. After the co_await the component may be destroyed, so
// the result is stored through self and never through this.
async::Task<void> MainMenuUIManager::RetrieveTopPlayersAsync() {
    const engine::Ref<MainMenuUIManager> self(this);
    IClientManager& client = *_clientManager;
    std::vector<LeaderboardData> entries;
    try {
        entries = co_await client.RetrieveTopPlayersAsync(TopPlayersCount);
    } catch (const std::exception&) {
        co_return;  // the list stays unset; the leaderboard screen asks again
    }
    // The menu may have gone with its scene while the cloud answered.
    if (MainMenuUIManager* menu = self.Get())
        menu->_leaderboardEntries = std::move(entries);
}

// Not a coroutine itself: with no client the exception leaves the call directly instead of waiting
// in the returned task. The result goes to the caller and is not kept in _leaderboardEntries.
async::Task<std::vector<LeaderboardData>> MainMenuUIManager::FetchLeaderboardEntries() {
    if (!_clientManager)
        throw std::logic_error("The leaderboard has no cloud client to ask");
    return _clientManager->RetrieveTopPlayersAsync(TopPlayersCount);
}

// A null section or the current one returns early, so neither the theme animation nor the switch
// event is triggered again.
void MainMenuUIManager::SwitchSection(engine::GameObject* section) {
    if (!section || section == _currentSection.Get())
        return;
    if (engine::GameObject* current = _currentSection.Get())
        ShowSection(*current, false);
    ShowSection(*section, true);
    _currentSection = section;
    // The theme's scene shows behind the main page only.
    if (section == mainMenuSection.Get())
        EventManager::EnableCurrentThemeAnimation();
    else
        EventManager::DisableCurrentThemeAnimation();
    // Sent last, so listeners find the canvas groups and _currentSection already in their new
    // state.
    EventManager::MainMenuSectionSwitched(section);
}

// Only the canvas is switched off. The object and its event subscriptions stay alive, which is how
// the later SkipThemeAnimationsButton click can still reach this component and bring the menu
// back.
void MainMenuUIManager::DisableGameObject() {
    if (engine::Canvas* canvas = _canvas.Get())
        canvas->SetEnabled(false);
}

void MainMenuUIManager::EnableGameObject() {
    if (engine::Canvas* canvas = _canvas.Get())
        canvas->SetEnabled(true);
}


// The first three clicks hide the whole menu without changing the current section, so the same
// page is there when the canvas returns. Clicks not listed are ignored.
void MainMenuUIManager::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    case ButtonClick::NextThemeButton:
    case ButtonClick::ShowCompletedThemeButton:
    case ButtonClick::ThemeProgressButton: DisableGameObject(); break;
    case ButtonClick::SkipThemeAnimationsButton: EnableGameObject(); break;
    case ButtonClick::MainPageButton: SwitchSection(mainMenuSection.Get()); break;
    case ButtonClick::ThemePageButton: SwitchSection(themeSection.Get()); break;
    case ButtonClick::HighScorePageButton: SwitchSection(leaderboardSection.Get()); break;
    case ButtonClick::TeamPageButton: SwitchSection(teamSection.Get()); break;
    case ButtonClick::ShopPageButton: SwitchSection(shopSection.Get()); break;
    default: break;
    }
}

// --- Pages -----------------------------------------------------------------------------------

void MainPageUI::InstallDependencies(ProgressUtilities& progressUtilities, services::IAnalytics* analytics) {
    _progressUtilities = &progressUtilities;
    _analytics = analytics;
}

void MainPageUI::Awake() {
    // Decided once, when the page awakes. Without progress utilities the levels count as not
    // completed and the button is hidden.
    if (engine::GameObject* button = levelComingSoonButton.Get())
        button->SetActive(_progressUtilities && _progressUtilities->AvailableLevelsCompleted());
}

// This and OnDisable follow the object's active state. SwitchSection changes only canvas groups
// and does not trigger them, which is why it switches the theme animation itself.
void MainPageUI::OnEnable() {
    EventManager::EnableCurrentThemeAnimation();
    LogScreenView(_analytics, "main_menu");
}

void MainPageUI::OnDisable() { EventManager::DisableCurrentThemeAnimation(); }

void MainPageUI::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(levelComingSoonButton); }

void TeamUI::InstallDependencies(services::IAnalytics* analytics) { _analytics = analytics; }

void TeamUI::OnEnable() { LogScreenView(_analytics, "team"); }

// --- The bottom bar --------------------------------------------------------------------------

float BottomMenuButton::DefaultWidth(float safeWidth, float minWidth, float maxWidth) {
    // std::clamp has undefined behaviour when its lower bound exceeds the upper one, so inverted
    // bounds are rejected first. With bounds 100 and 200, a share of 80 becomes 100, 150 stays and
    // 250 becomes 200.
    if (minWidth > maxWidth)
        throw std::invalid_argument(engine::Format(
            "The bottom bar's width bounds are inverted: minimum {0} above maximum {1}", minWidth, maxWidth));
    return std::clamp(safeWidth / static_cast<float>(TotalButtonCount), minWidth, maxWidth);
}

// Copies the references only. The sizes and the tween sequences start fresh, so a copy never holds
// a handle to the original's running animation; its sizes come from SetSize.
BottomMenuButton::BottomMenuButton(const BottomMenuButton& other)
    : ShrinkButton(other),
      buttonRectTransform(other.buttonRectTransform),
      buttonIconRectTransform(other.buttonIconRectTransform),
      buttonText(other.buttonText) {}

void BottomMenuButton::RemapReferences(const engine::ObjectRemap& remap) {
    ShrinkButton::RemapReferences(remap);
    remap.Remap(buttonRectTransform);
    remap.Remap(buttonIconRectTransform);
    remap.Remap(buttonText);
}

void BottomMenuButton::Start() { SetSize(); }

namespace {

// Gives null both for an unset reference and for an object without a RectTransform, so callers
// need a single check.
engine::RectTransform* RectOf(const engine::Ref<engine::Transform>& transform) {
    engine::Transform* t = transform.Get();
    return t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

// The safe area's width in the units of the canvas the element is drawn on.
float SafeWidthOnCanvas(const engine::Transform& element) {
    // Screen pixels are divided by the canvas scale: a safe area 1080 pixels wide at a factor of 2
    // is 540 canvas units. No canvas, or a factor of zero or less, counts as 1, which also rules
    // out a division by zero.
    const engine::Canvas* canvas = engine::Canvas::RootOf(element);
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const float scale = canvas ? canvas->ScaleFactor(screen) : 1.0f;
    return engine::Screen::safeArea().width / (scale > 0.0f ? scale : 1.0f);
}

}  // namespace

// Only the width follows the screen; both heights are constants. The default size goes to the
// layout element, which reserves the space in the bar, and to the button's own rect.
void BottomMenuButton::SetSize() {
    const float width = DefaultWidth(SafeWidthOnCanvas(transform()));
    _defaultSize = {width, DefaultHeight};
    _selectedSize = {SelectedSizeScalar * width, SelectedHeight};
    SetLayoutSize(_defaultSize);
    if (engine::RectTransform* rect = RectOf(buttonRectTransform))
        rect->SetSizeDelta(_defaultSize);
}

// Start value for LayoutSizeTween. Without a layout element it reports the default size and
// SetLayoutSize does nothing, so the tween then runs without effect.
engine::Vector2 BottomMenuButton::LayoutSize() const {
    const auto* layout = gameObject().GetComponent<engine::LayoutElement>();
    return layout ? layout->preferredSize : _defaultSize;
}

void BottomMenuButton::SetLayoutSize(Vector2 size) {
    if (auto* layout = gameObject().GetComponent<engine::LayoutElement>())
        layout->preferredSize = size;
}

// Sets the resting values at once, with no tween. The label is not touched because Deselect has
// already hidden it.
void BottomMenuButton::ResetLook() {
    SetLayoutSize(_defaultSize);
    if (engine::RectTransform* rect = RectOf(buttonRectTransform))
        rect->SetSizeDelta(_defaultSize);
    if (engine::RectTransform* icon = RectOf(buttonIconRectTransform)) {
        icon->SetAnchoredPosition(IconDeselectedPosition);
        icon->transform().SetLocalScale(Vector3::one() * ButtonIconDefaultScale);
    }
}

namespace {

tween::Tween IconMove(engine::RectTransform& icon, Vector2 to, float seconds) {
    // Both lambdas hold the icon by reference, so the tween must not run on after the icon is
    // gone; the target ties it to that object.
    return tween::To([&icon] { return icon.anchoredPosition(); },
                     [&icon](Vector2 position) { icon.SetAnchoredPosition(position); }, to, seconds)
        .SetTarget(engine::Ref<engine::Object>(&icon));
}

}  // namespace

tween::Tween BottomMenuButton::LayoutSizeTween(Vector2 to, float seconds) {
    return tween::To([this] { return LayoutSize(); }, [this](Vector2 size) { SetLayoutSize(size); }, to, seconds)
        .SetTarget(engine::Ref<engine::Object>(this));
}

// Both sequences are killed first because they drive the same layout size, icon position and icon
// scale, and two running together would fight over them.
void BottomMenuButton::Select() {
    _deselectSequence.Kill();
    _selectSequence.Kill();
    _selectSequence = tween::Sequence::Create();
    _selectSequence.Append(LayoutSizeTween(_selectedSize, ButtonSelectTimeInSeconds));
    if (engine::RectTransform* icon = RectOf(buttonIconRectTransform)) {
        // The move and the climb start together with the widening. The settle is inserted at the
        // moment the climb ends, so the two scale tweens follow each other: a climb of 0.2 seconds
        // would put the settle at 0.2.
        _selectSequence.Join(IconMove(*icon, Vector2{}, ButtonSelectTimeInSeconds));
        _selectSequence.Join(tween::Scale(icon->transform(), ButtonIconSelectClimbScale,
                                          ButtonIconSelectClimbTimeInSeconds));
        _selectSequence.Insert(ButtonIconSelectClimbTimeInSeconds,
                               tween::Scale(icon->transform(), ButtonIconSelectSettleScale,
                                            ButtonIconSelectSettleTimeInSeconds));
    }
    // The callback keeps its own Ref to the label, so it neither needs this button nor touches a
    // label destroyed in the meantime.
    const engine::Ref<engine::GameObject> label = buttonText;
    _selectSequence.InsertCallback(ButtonTextAppearTimeInSeconds, [label] {
        if (engine::GameObject* text = label.Get())
            text->SetActive(true);
    });
    _selectSequence.SetEase(AnimationEase);
}

// Killing the select sequence also drops its pending callback, which would otherwise show the
// label again after it is hidden here. The label goes at once, before the shrinking starts.
void BottomMenuButton::Deselect() {
    _selectSequence.Kill();
    _deselectSequence.Kill();
    if (engine::GameObject* text = buttonText.Get())
        text->SetActive(false);
    _deselectSequence = tween::Sequence::Create();
    _deselectSequence.Append(LayoutSizeTween(_defaultSize, ButtonSelectTimeInSeconds));
    if (engine::RectTransform* icon = RectOf(buttonIconRectTransform)) {
        _deselectSequence.Join(IconMove(*icon, IconDeselectedPosition, ButtonShrinkTimeInSeconds));
        _deselectSequence.Join(tween::Scale(icon->transform(), ButtonIconDefaultScale,
                                            ButtonIconSelectClimbTimeInSeconds));
    }
    // ResetLook runs at the end so that the button lands on its exact resting values, including
    // the button rect, which the sequence does not animate.
    const engine::Ref<BottomMenuButton> self(this);
    _deselectSequence.SetEase(AnimationEase).OnComplete([self] {
        if (BottomMenuButton* button = self.Get())
            button->ResetLook();
    });
}

void BottomMenuButton::ClickPulse() {
    engine::RectTransform* icon = RectOf(buttonIconRectTransform);
    if (!icon)
        return;
    // Must come before the scale is read. A pulse still under way would leave a half-shrunk icon,
    // and that scale would become the one to return to.
    _clickSequence.Kill(true);
    const Vector3 scale = icon->transform().localScale();
    _clickSequence = tween::Sequence::Create();
    _clickSequence.Append(tween::Scale(icon->transform(), scale * ButtonIconShrinkScale, ButtonShrinkHalfTimeInSeconds)
                              .SetEase(AnimationEase));
    _clickSequence.Append(tween::Scale(icon->transform(), scale, ButtonShrinkHalfTimeInSeconds).SetEase(AnimationEase));
}

void BottomMenu::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(hover);
    remap.Remap(initialSelection);
    remap.Remap(_currentSelection);
}

void BottomMenu::OnEnable() {
    // A selection made earlier survives the bar being disabled; the initial one is used only when
    // there is none.
    if (!_currentSelection.Get())
        _currentSelection = initialSelection;
    if (BottomMenuButton* current = _currentSelection.Get()) {
        // Select animates towards _selectedSize, which SetSize computes, so it is called here and
        // not left to the button's own Start.
        current->SetSize();
        MoveHover(*current);
        current->Select();
    }
}

void BottomMenu::SwitchSelection(BottomMenuButton* button) {
    if (!button)
        return;
    // The pulse answers every tap, even on the selected button, where nothing else changes.
    button->ClickPulse();
    if (button == _currentSelection.Get())
        return;
    MoveHover(*button);
    // The old button has to be deselected before _currentSelection is overwritten, as that is the
    // only reference to it here.
    if (BottomMenuButton* current = _currentSelection.Get())
        current->Deselect();
    _currentSelection = button;
    button->Select();
}

void BottomMenu::MoveHover(BottomMenuButton& button) {
    engine::Transform* marker = hover.Get();
    if (!marker)
        return;
    // Stops a slide still running from an earlier tap, which would pull against the new one.
    tween::Kill(*marker);
    // The world position is read before the change of parent and put back after it, so the marker
    // stays where it was and then slides. With unscaled parents, a marker at x 300 moved under a
    // button at x 500 starts at local x -200 and runs to 0.
    const Vector3 world = marker->position();
    marker->SetParent(&button.transform());
    marker->SetAsFirstSibling();
    marker->SetPosition(world);
    tween::MoveLocalX(*marker, 0.0f, HoverMoveTimeInSeconds).SetEase(ease);
}

// --- Safe area -------------------------------------------------------------------------------

float SafeAreaResize::ResizedHeight(float height, float bottomInset, bool fullWidth) {
    // Only a full-width bar with an inset of at least SafeAreaMinRange grows. A height of 200 with
    // an inset of 100 becomes 300 minus SafeAreaOffset; otherwise it stays 200.
    if (!fullWidth || bottomInset < SafeAreaMinRange)
        return height;
    return bottomInset + height - SafeAreaOffset;
}

// Meant to run once: a second pass would read the enlarged height and add the inset again.
void SafeAreaResize::Start() {
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!rect)
        return;
    const bool fullWidth = rect->anchorMin().x == 0.0f && rect->anchorMax().x == 1.0f;
    const float inset = engine::Screen::safeArea().y;
    // The bar is anchored along x only, so its height is its own size.
    rect->SetSizeWithCurrentAnchors(1, ResizedHeight(rect->sizeDelta().y, inset, fullWidth));
}

// --- The drop-up menu ------------------------------------------------------------------------

const int DropUpMenu::Disappear = engine::Animator::StringToHash("Disappear");
// These strings must match the trigger names in the animator controllers.
const int DropUpMenu::ScaleDown = engine::Animator::StringToHash("Scale Down");
const int DropUpMenu::ScaleUp = engine::Animator::StringToHash("Scale Up");

void DropUpMenu::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(mainButton);
    for (auto& button : subButtons)
        remap.Remap(button);
    remap.Remap(canvasFront);
    remap.Remap(canvasBack);
}

namespace {

engine::Animator* AnimatorOf(engine::Transform* transform) {
    return transform ? transform->gameObject().GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// Moves this object's parent, not the object itself, so everything beside it under that parent
// goes along. Without a parent nothing moves.
void DropUpMenu::PutMenuUnder(engine::Transform& canvas, bool first) {
    engine::Transform* menu = transform().parent();
    if (!menu)
        return;
    menu->SetParent(&canvas, true);
    if (first)
        menu->SetAsFirstSibling();
}

// With an animator its own clip sets the size and timing, and scale and seconds are ignored; they
// serve only the tween used in its absence.
void DropUpMenu::ScaleMainButton(int trigger, float scale, float seconds) {
    engine::Transform* button = mainButton.Get();
    if (!button)
        return;
    if (engine::Animator* animator = AnimatorOf(button))
        animator->SetTrigger(trigger);
    else
        tween::Scale(*button, scale, seconds);
}

void DropUpMenu::Toggle() {
    if (_isSettingsOpen)
        CloseSettingsPanel();
    else
        OpenSettingsPanel();
}

// _switchRoutine acts as the lock while a routine is running, and _isSettingsOpen changes only
// when one finishes. A toggle in mid-opening therefore lands here and is ignored, and one in
// mid-closing is ignored by CloseSettingsPanel.
void DropUpMenu::OpenSettingsPanel() {
    if (_switchRoutine || _isSettingsOpen)
        return;
    _switchRoutine = StartCoroutine(OpenRoutine());
}

engine::Routine DropUpMenu::OpenRoutine() {
    // The menu is lifted onto the front canvas before any button appears.
    if (engine::Transform* front = canvasFront.Get()) {
        front->gameObject().SetActive(true);
        PutMenuUnder(*front, false);
    }
    ScaleMainButton(ScaleUp, OpenScale, ScaleTimeInSeconds);
    // The wait comes between entries, not before the first, so four entries take three intervals.
    // An unset entry still costs its interval.
    for (std::size_t i = 0; i < subButtons.size(); ++i) {
        if (i > 0)
            co_await engine::WaitForSeconds{AppearIntervalInSeconds};
        if (engine::Transform* button = subButtons[i].Get())
            button->gameObject().SetActive(true);
    }
    _isSettingsOpen = true;
    _switchRoutine = {};
}

void DropUpMenu::CloseSettingsPanel() {
    if (!_isSettingsOpen) {
        // Still opening counts as closed: only the front canvas goes.
        if (!_switchRoutine)
            if (engine::Transform* front = canvasFront.Get())
                front->gameObject().SetActive(false);
        return;
    }
    if (_switchRoutine)
        return;
    _switchRoutine = StartCoroutine(CloseRoutine());
}

engine::Routine DropUpMenu::CloseRoutine() {
    ScaleMainButton(ScaleDown, 1.0f, ScaleTimeInSeconds);
    bool first = true;
    for (const auto& sub : subButtons) {
        engine::Animator* animator = AnimatorOf(sub.Get());
        if (!animator) {
            // Without an animator nothing would switch it off at its end.
            if (engine::Transform* button = sub.Get())
                button->gameObject().SetActive(false);
            continue;
        }
        // Counts from the first animated button, not from the first entry: if one of four has no
        // animator, the other three need two waits.
        if (!first)
            co_await engine::WaitForSeconds{AppearIntervalInSeconds};
        first = false;
        animator->SetTrigger(Disappear);
    }
    // The menu must leave the front canvas before that canvas is switched off, or it would be
    // hidden along with its parent.
    if (engine::Transform* back = canvasBack.Get())
        PutMenuUnder(*back, true);
    if (engine::Transform* front = canvasFront.Get())
        front->gameObject().SetActive(false);
    _isSettingsOpen = false;
    _switchRoutine = {};
}

// Closes from any state without the pauses between buttons. The running routine is stopped first,
// since it could otherwise go on showing buttons after the reset.
void DropUpMenu::ResetInitialize() {
    if (_switchRoutine)
        StopCoroutine(_switchRoutine);
    ScaleMainButton(ScaleDown, 1.0f, ResetScaleTimeInSeconds);
    for (const auto& sub : subButtons) {
        if (engine::Animator* animator = AnimatorOf(sub.Get()))
            animator->SetTrigger(Disappear);
        else if (engine::Transform* button = sub.Get())
            button->gameObject().SetActive(false);
    }
    if (engine::Transform* back = canvasBack.Get())
        PutMenuUnder(*back, true);
    // Cleared by hand because a stopped routine never reaches its own last lines; a handle left
    // set would block later opening and closing.
    _switchRoutine = {};
    _isSettingsOpen = false;
}

void DropUpButton::DisableButton() { gameObject().SetActive(false); }

// --- Coming-soon buttons ---------------------------------------------------------------------

void TemporaryButtons::InstallDependencies(Progress& progress,
                                           CoroutineExecutionManager& coroutineExecutionManager) {
    _playerProgress = &progress;
    _coroutineExecutionManager = &coroutineExecutionManager;
}

// Hidden or shown from the first frame, and listening while hidden, so a level reached later
// shows it; the popup waits for the start, once the scene's routines may be queued.
void TemporaryButtons::Awake() {
    EventManager::OnProgressDataChanged.Subscribe(this, &TemporaryButtons::Refresh);
    _subscribed = true;
    ShowForLevel();
}

void TemporaryButtons::Start() { Refresh({}); }

// The range includes the minimum and excludes the maximum: with 10 and 20 the button shows at
// levels 10 to 19. Without progress it returns false and leaves the object's state alone, and
// Refresh relies on that false before it uses _playerProgress.
bool TemporaryButtons::ShowForLevel() {
    if (!_playerProgress)
        return false;
    const int level = _playerProgress->PlayerLevel();
    const bool shown = buttonsMinLevel <= level && level < buttonsMaxLevel;
    gameObject().SetActive(shown);
    return shown;
}

// _subscribed is set only in Awake, so a component destroyed before awaking has nothing to
// unsubscribe.
void TemporaryButtons::OnDestroy() {
    if (_subscribed)
        EventManager::OnProgressDataChanged.Unsubscribe(this, &TemporaryButtons::Refresh);
}

// Returns a pointer to member so that Refresh can test and set the same flag through one value.
// Null means the button has no popup of its own.
bool TutorialCompletionData::*TemporaryButtons::PopUpShownFlag() const {
    switch (activationButtonClickAction) {
    case ButtonClick::LightingRaceOpenPanelButton: return &TutorialCompletionData::LightningRaceComingSoonPopUpActivated;
    case ButtonClick::DovrasPassOpenPanelButton: return &TutorialCompletionData::DovrasPassComingSoonPopUpActivated;
    case ButtonClick::TeamBattlesOpenPanelButton: return &TutorialCompletionData::TeamBattlesComingSoonPopUpActivated;
    default: return nullptr;
    }
}

// Runs at Start and on each progress change, so visibility follows the level, while the saved flag
// keeps the popup from being queued again.
void TemporaryButtons::Refresh(const EventArgsBase&) {
    if (!ShowForLevel())
        return;
    bool TutorialCompletionData::*flag = PopUpShownFlag();
    TutorialCompletionData& flags = _playerProgress->TutorialCompletionData();
    if (!flag || flags.*flag)
        return;
    // Copied to a local so that the queued routine does not depend on this component still
    // existing.
    const ButtonClick click = activationButtonClickAction;
    _coroutineExecutionManager->Enqueue(
        [click]() -> engine::Routine {
            EventManager::ButtonClicked(click, true);
            co_return;
        },
        CoroutineExecutionPriority::Low);
    // Set when the popup is queued, not when it opens, so a progress change in between does not
    // queue it twice.
    flags.SetPropertyAndMarkDirty(flag, true);
}

// --- Profile ---------------------------------------------------------------------------------

void ProfileUI::InstallDependencies(Progress& progress) { _playerProgress = &progress; }

void ProfileUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(nameInputField);
    remap.Remap(saveButton);
}

void ProfileUI::OnEnable() {
    // Each time the page is enabled the field returns to the stored name, dropping text that was
    // typed but not saved. No progress or no name gives an empty field.
    if (engine::InputField* field = nameInputField.Get())
        field->SetText(_playerProgress ? _playerProgress->Username().value_or("") : "");
}

// Ignored while a save is running, so two saves from this page do not overlap. A name that
// CleanUsername rejects is not saved, and the typed text stays in the field.
void ProfileUI::ChangeUsername() {
    engine::InputField* field = nameInputField.Get();
    if (!field || _saving)
        return;
    const std::optional<std::string> name = Progress::CleanUsername(field->text());
    if (!name)
        return;
    async::FireAndForget(SaveAsync(*name));
}

async::Task<void> ProfileUI::SaveAsync(std::string name) {
    const engine::Ref<ProfileUI> self(this);
    _saving = true;
    if (engine::Button* button = saveButton.Get())
        button->SetInteractable(false);
    // The name is set locally before the sync, so a failed sync still leaves it changed on the
    // device.
    Progress& progress = *_playerProgress;
    progress.SetUsername(std::move(name));
    try {
        co_await progress.SyncProgressWithFirestoreAsync();
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(engine::Format("The name was saved on the device only: {0}", error.what()));
    }
    // The page may have gone with its scene while the cloud answered.
    ProfileUI* page = self.Get();
    if (!page)
        co_return;
    // Reached after a successful sync and after a caught failure alike, so the page can save again
    // in both cases.
    page->_saving = false;
    if (engine::Button* button = page->saveButton.Get())
        button->SetInteractable(true);
}

}  // namespace glimvale
