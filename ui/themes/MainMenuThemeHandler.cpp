/*
 * Runs the main menu's current theme, from building its scene to moving on to the next one. Start
 * shows the scene with its finished stages and offers task buttons up to a limit. A click raises a
 * started event, on which the handler takes payment, records the stage, gives rewards and saves;
 * the completed event then removes the button and offers more. Click and handler meet only through
 * EventManager, and the completed list in Progress decides what counts as done. Replays of a
 * finished theme run as a separate coroutine, one at a time.
 */
#include "ui/themes/MainMenuThemeHandler.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/async/Task.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/Localization.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Text.h"
#include "platform/ui/Selectable.h"
#include "presentation/effects/ParticleSystemGroup.h"

namespace glimvale {

using Constants::ButtonClick;
using Constants::ItemType;
using Constants::PrizeType;

// Changes the player's records but does not save them; the caller syncs once all due rewards are
// given. Prizes add up, so calling this twice for one reward pays it twice.
void GiveThemeReward(const ThemeReward& reward, Progress& progress, LifeManager& lifeManager,
                     ProgressUtilities& progressUtilities) {
    for (const PrizeData& prize : reward.rewards) {
        switch (prize.Prize) {
        case PrizeType::Gold: progress.SetGold(progress.Gold() + prize.Amount); break;
        // Infinite life is measured by the prize's duration, not its Amount: a duration of 30
        // gives 30 minutes.
        case PrizeType::LifeInfinite: lifeManager.SetInfiniteLife(std::chrono::minutes(prize.PrizeDurationInMinutes)); break;
        case PrizeType::BombPrize: progressUtilities.GiveBoosterToPlayer(ItemType::Bomb, prize.Amount); break;
        case PrizeType::RocketPrize: progressUtilities.GiveBoosterToPlayer(ItemType::Rocket, prize.Amount); break;
        case PrizeType::SpinnerPrize: progressUtilities.GiveBoosterToPlayer(ItemType::Spinner, prize.Amount); break;
        // The next three prizes are power-ups and go through GivePowerUpToPlayer, while the three
        // above are boosters. Prize and power-up names differ, so this mapping is the place to
        // look when adding one.
        case PrizeType::HitSingleTileBooster:
            progressUtilities.GivePowerUpToPlayer(Constants::PowerUpType::Hammer, prize.Amount);
            break;
        case PrizeType::DetonatePlusBooster:
            progressUtilities.GivePowerUpToPlayer(Constants::PowerUpType::WreckingBall, prize.Amount);
            break;
        case PrizeType::ShuffleBooster:
            progressUtilities.GivePowerUpToPlayer(Constants::PowerUpType::MagicBrush, prize.Amount);
            break;
        default: break;
        }
    }
}

// --- A task button ---------------------------------------------------------------------------

void ThemeInteraction::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(taskName);
    remap.Remap(taskCostTexts);
}

// Keeps pointers to the theme, task and progress, so they must outlive the button and the routine
// its click starts. Until this has run, ClickAction does nothing.
void ThemeInteraction::Configure(ThemeFormat& themeFormat, Progress& progress, const ThemeTask& themeTask,
                                 ThemeAnimation& themeAnimation, DummyWorkMonitor& dummyWorkMonitor) {
    _activeThemeFormat = &themeFormat;
    _progress = &progress;
    _themeTask = &themeTask;
    _themeAnimation = &themeAnimation;
    _dummyWorkMonitor = &dummyWorkMonitor;
    _cost = themeTask.cost;
    _animationIndex = themeTask.animationIndex;
    if (engine::Text* name = taskName.Get()) {
        // A theme without a localisation table shows the task's raw text instead of a translated
        // one.
        const std::string_view* table = Constants::ThemeId2ThemeTableReference.TryGet(themeFormat.themeID);
        name->SetText(table ? engine::LocalizationUtility::GetLocalizedString(*table, themeTask.taskNameText)
                            : themeTask.taskNameText);
    }
    // The sprite tag goes in front of the number, so a cost of 3 becomes "<sprite=4>3".
    if (engine::Text* cost = taskCostTexts.Get())
        cost->SetText(std::string(Icon) + std::to_string(_cost));
}

void ThemeInteraction::ClickAction() {
    if (!_progress || !_themeTask)
        return;
    auto* button = gameObject().GetComponent<engine::Button>();
    if (button && !button->interactable())
        return;
    // Only checks the balance. The stardust is taken by InteractionStartedEventHandler, which does
    // not compare it with the cost again, so this test has to come before the routine starts. A
    // balance equal to the cost is enough.
    if (_progress->StarDust() < _cost) {
        const engine::Text* name = taskName.Get();
        EventManager::NotEnoughStarDust(_activeThemeFormat->themeID, _animationIndex, name ? name->text() : std::string(),
                                        _cost);
        return;
    }
    // A second tap while the stage plays would pay again.
    if (button)
        button->SetInteractable(false);
    // The area panel closes and the menu steps aside while the stage plays.
    EventManager::ButtonClicked(ButtonClick::ThemeProgressButton, true);
    DummyWorkMonitorBehaviour* runner = _dummyWorkMonitor ? _dummyWorkMonitor->CoroutineRunner.Get() : nullptr;
    // The routine is static and gets all it needs as arguments, so it reads no members of a button
    // that may be gone by the time a wait ends.
    engine::Routine routine = ClickRoutine(this, _activeThemeFormat, _themeTask, _themeAnimation);
    if (runner)
        runner->StartMonitoredCoroutine(std::move(routine));
    else
        StartCoroutine(std::move(routine));
}

engine::Routine ThemeInteraction::ClickRoutine(engine::Ref<ThemeInteraction> self, ThemeFormat* theme,
                                               const ThemeTask* task, engine::Ref<ThemeAnimation> animation) {
    // Raised before the first wait, so payment, record and save come before the animation; leaving
    // the menu midway does not lose a paid stage.
    EventManager::ThemeInteractionStarted(theme, task, self, true);
    if (ThemeAnimation* scene = animation.Get()) {
        // Waits for the length of the track entry. Without an entry there is no wait, and the
        // particles follow at once.
        if (const skeleton::TrackEntryRef entry = scene->SetThemeAnimationActive(task->animationIndex, false))
            co_await engine::WaitForSeconds{entry->animationEnd()};
    }
    // The scene is fetched again because it may have been destroyed during the wait above.
    if (ThemeAnimation* scene = animation.Get())
        if (const auto* stage = scene->GetThemeAnimationByIndex(task->animationIndex))
            if (ParticleSystemGroup* particles = stage->particleSystemGroup.Get()) {
                particles->Play(false);
                co_await engine::WaitForSeconds{particles->animTime};
            }
    EventManager::ThemeInteractionCompleted(theme, task, self, true);
}

// --- The handler -----------------------------------------------------------------------------

void MainMenuThemeHandler::InstallDependencies(Progress& progress, ThemeLibrary& themeLibrary,
                                               IGameSceneManager& gameSceneManager, DummyWorkMonitor& dummyWorkMonitor,
                                               LifeManager& lifeManager, ProgressUtilities& progressUtilities) {
    _progress = &progress;
    _themeLibrary = &themeLibrary;
    _gameSceneManager = &gameSceneManager;
    _dummyWorkMonitor = &dummyWorkMonitor;
    _lifeManager = &lifeManager;
    _progressUtilities = &progressUtilities;
}

// The one list of event handlers, walked by Start to subscribe and by OnDestroy to unsubscribe. A
// handler added here is covered at both ends.
template <class Apply>
void MainMenuThemeHandler::Subscriptions(Apply&& apply) {
    apply(EventManager::OnButtonClick, &MainMenuThemeHandler::ButtonClickEventHandler);
    apply(EventManager::OnThemeInteractionCompleted, &MainMenuThemeHandler::InteractionCompletedEventHandler);
    apply(EventManager::OnThemeInteractionStarted, &MainMenuThemeHandler::InteractionStartedEventHandler);
    apply(EventManager::OnAreaFlyingRewardFlightCompleted, &MainMenuThemeHandler::AreaRewardFlightCompletedEventHandler);
    apply(EventManager::OnShowAnimationsCompletedTheme, &MainMenuThemeHandler::ShowAnimationsCompletedThemeEventHandler);
}

void MainMenuThemeHandler::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(contentParent);
    for (auto* object : {&areasPanel, &areaButton, &advanceButton, &comingSoonButton, &themeTaskPopUp})
        remap.Remap(*object);
    remap.Remap(skipButton);
    remap.Remap(themeAnimationParent);
    remap.Remap(themeName);
}

// InstallDependencies has to run first, otherwise nothing is subscribed or shown. With no active
// theme the handlers stay subscribed, which is why they test _activeThemeFormat themselves.
void MainMenuThemeHandler::Start() {
    if (!_progress || !_themeLibrary)
        return;
    Subscriptions([this](auto& event, auto handler) { event.Subscribe(this, handler); });
    _subscribed = true;
    if (engine::Button* skip = skipButton.Get())
        _skipClickToken = skip->onClick.Subscribe([] { EventManager::ButtonClicked(ButtonClick::SkipThemeAnimationsButton, false); });
    _activeThemeFormat = GetActiveTheme();
    if (!_activeThemeFormat)
        return;
    // Order matters: this creates the scene and fills the status map, and SetInteractionButtons
    // reads both.
    DisplayActiveTheme();
    SetInteractionButtons();
}

void MainMenuThemeHandler::OnDestroy() {
    // Start can return before subscribing, so the flag keeps this from removing handlers that were
    // never added.
    if (_subscribed)
        Subscriptions([this](auto& event, auto handler) { event.Unsubscribe(this, handler); });
}

ThemeFormat* MainMenuThemeHandler::GetActiveTheme() { return _themeLibrary->ResolveActiveTheme(*_progress); }

// Progress may hold no list yet for the theme; that reads as nothing completed.
bool MainMenuThemeHandler::IsCompleted(int animationIndex) const {
    const std::vector<int>* completed = _progress->CurrentThemeCompletedInteractions();
    return completed && std::find(completed->begin(), completed->end(), animationIndex) != completed->end();
}

int MainMenuThemeHandler::CompletedCount() const {
    const std::vector<int>* completed = _progress->CurrentThemeCompletedInteractions();
    return completed ? static_cast<int>(completed->size()) : 0;
}

void MainMenuThemeHandler::DisplayActiveTheme() {
    engine::Transform* parent = themeAnimationParent.Get();
    if (!parent)
        return;
    _activeThemeAnimation = &_activeThemeFormat->InstantiateAnimation(*parent);
    // The title's key is the theme id plus "_Title", looked up in the table named in Progress: an
    // id of "Garden" gives "Garden_Title".
    if (engine::Text* name = themeName.Get()) {
        const std::string table = _progress->CurrentThemeName().value_or("");
        name->SetText(engine::LocalizationUtility::GetLocalizedString(table, _activeThemeFormat->themeID + "_Title"));
    }
    // The map is keyed by the address of each task inside themeTaskList, so that list must not be
    // rebuilt or resized while the handler uses it.
    for (const ThemeTask& task : _activeThemeFormat->themeTaskList)
        _interaction2ActiveStatus[&task] = IsCompleted(task.animationIndex);
    for (const ThemeTask& task : _activeThemeFormat->themeTaskList)
        if (_interaction2ActiveStatus[&task])
            _activeThemeAnimation->SetThemeAnimationActive(task.animationIndex, true);
    // Compares lengths only, so the completed list must hold no duplicates;
    // InteractionStartedEventHandler turns repeats away. A theme with no tasks counts as done at
    // once.
    if (static_cast<int>(_activeThemeFormat->themeTaskList.size()) == CompletedCount())
        ShowThemeDone();
}

// Safe to repeat, since it sets fixed states. Exactly one of the next-theme and coming-soon
// buttons is switched on, depending on whether a later theme exists.
void MainMenuThemeHandler::ShowThemeDone() {
    if (engine::GameObject* button = areaButton.Get())
        button->SetActive(false);
    _activeThemeFormat->SetThemeCompleted(true);
    const bool last = _themeLibrary->IsLastTheme(*_activeThemeFormat);
    if (engine::GameObject* button = advanceButton.Get())
        button->SetActive(!last);
    if (engine::GameObject* button = comingSoonButton.Get())
        button->SetActive(last);
}

bool MainMenuThemeHandler::IsThemeInteractionShown(int interactionIndex) const {
    for (const auto& [task, active] : _interaction2ActiveStatus)
        if (active && task->animationIndex == interactionIndex)
            return true;
    return false;
}

// Tops up the task buttons; called at start and after each completed click. Say the set is 3, 4, 5
// with a limit of 2: the first call shows 3 and 4. Once 3 completes the count falls to 1, so the
// next call passes over 3 as completed and 4 as shown, and adds 5.
void MainMenuThemeHandler::SetInteractionButtons() {
    ThemeAnimation* animation = _activeThemeAnimation.Get();
    const std::vector<int>* completed = _progress->CurrentThemeCompletedInteractions();
    if (!animation || !_activeThemeFormat)
        return;
    _currentInteractionSet = animation->GetNextIncompleteInteractionSet(completed ? *completed : std::vector<int>{});
    if (!_currentInteractionSet)
        return;
    for (int index : _currentInteractionSet->interactionIndices) {
        if (_curActiveItems >= _currentInteractionSet->maxInteractionsToShowAtOnce)
            break;
        if (IsCompleted(index) || IsThemeInteractionShown(index))
            continue;
        // Stage numbers start at 1: with 6 tasks, 1 to 6 are valid and stage 1 is list entry 0.
        // The checks above match by animationIndex while the task is taken by position, so the nth
        // task must carry animationIndex n.
        if (index < 1 || index > static_cast<int>(_activeThemeFormat->themeTaskList.size())) {
            engine::Debug::LogWarning(engine::Format("Theme {0} offers stage {1} but has {2} tasks", _activeThemeFormat->themeID,
                                                     index, _activeThemeFormat->themeTaskList.size()));
            continue;
        }
        const ThemeTask& task = _activeThemeFormat->themeTaskList[static_cast<std::size_t>(index - 1)];
        engine::GameObject* prototype = themeTaskPopUp.Get();
        engine::Transform* content = contentParent.Get();
        if (!prototype || !content)
            return;
        engine::GameObject& row = engine::Instantiate(*prototype, content);
        row.SetName(std::string(ThemeObjects::TaskButton));  // found by name, as its template is
        row.SetActive(true);
        ++_curActiveItems;
        // Marked at once so that a later call does not offer the same task twice. The mark stays
        // after the button is destroyed, as the task is completed by then.
        _interaction2ActiveStatus[&task] = true;
        ConfigureInteractionButton(row, task);
    }
}

void MainMenuThemeHandler::ConfigureInteractionButton(engine::GameObject& rowItem, const ThemeTask& themeTask) {
    auto* interaction = rowItem.GetComponent<ThemeInteraction>();
    if (!interaction || !_activeThemeAnimation)
        return;
    interaction->Configure(*_activeThemeFormat, *_progress, themeTask, *_activeThemeAnimation, *_dummyWorkMonitor);
    if (auto* button = rowItem.GetComponent<engine::Button>()) {
        // The click holds a Ref rather than a raw pointer, because the row is destroyed when its
        // stage completes.
        const engine::Ref<ThemeInteraction> self(interaction);
        button->onClick.Subscribe([self] {
            if (ThemeInteraction* shown = self.Get())
                shown->ClickAction();
        });
    }
}

// The single place where a stage is paid for. Events not made by a button click cost nothing and
// record nothing.
void MainMenuThemeHandler::InteractionStartedEventHandler(const ThemeInteractionStartedEventArgs& args) {
    if (!args.InteractionMadeByButtonClick || !args.ThemeTaskList)
        return;
    const ThemeTask& task = *args.ThemeTaskList;
    std::vector<int>* completed = _progress->CurrentThemeCompletedInteractions();
    // Tested before the stardust is touched, so a repeated event neither charges again nor adds a
    // duplicate that would upset CompletedCount.
    if (completed && std::find(completed->begin(), completed->end(), task.animationIndex) != completed->end()) {
        engine::Debug::LogWarning(engine::Format("Stage {0} is already restored; it is not paid again", task.animationIndex));
        return;
    }
    _progress->SetStarDust(_progress->StarDust() - task.cost);
    if (completed)
        completed->push_back(task.animationIndex);
    else
        _progress->SetCurrentThemeCompletedInteractions({task.animationIndex});
    // The rewards due at this count are given with the payment, so one save holds all three.
    const int count = CompletedCount();
    // The count already includes this stage, so after the third one it is 3 and rewards with
    // awardedAfterTaskIndex 3 are given. Despite its name, that field is compared with how many
    // stages are done, not with which one.
    if (args.ActiveTheme)
        for (const ThemeReward& reward : args.ActiveTheme->themeRewardList)
            if (reward.awardedAfterTaskIndex == count)
                GiveThemeReward(reward, *_progress, *_lifeManager, *_progressUtilities);
    _progress->SyncProgressWithFirestoreAsyncFireAndForget();
}

void MainMenuThemeHandler::InteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs& args) {
    if (args.InteractionMadeByButtonClick) {
        if (ThemeInteraction* button = args.ThemeInteraction.Get())
            engine::Destroy(&button->gameObject());
        // Frees the slot before refilling; otherwise SetInteractionButtons would still see the
        // limit reached. The count never drops below zero.
        _curActiveItems = std::max(0, _curActiveItems - 1);
        SetInteractionButtons();
    }
    if (_activeThemeFormat && static_cast<int>(_activeThemeFormat->themeTaskList.size()) == CompletedCount()) {
        if (engine::GameObject* panel = areasPanel.Get())
            panel->SetActive(false);
        ShowThemeDone();
    }
}

void MainMenuThemeHandler::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    case ButtonClick::SkipThemeAnimationsButton: SkipAnimations(); break;
    case ButtonClick::NextThemeButton: AdvanceToTheNextTheme(); break;
    default: break;
    }
}

void MainMenuThemeHandler::AdvanceToTheNextTheme() { StartCoroutine(AdvanceToTheNextThemeRoutine()); }

engine::Routine MainMenuThemeHandler::AdvanceToTheNextThemeRoutine() {
    ThemeFormat* active = _activeThemeFormat;
    if (!active)
        co_return;
    const int index = _themeLibrary->GetThemeIndex(*active);
    // Raised while Progress still points at the finished theme. It is also raised for the last
    // theme, where no next one is found and Progress stays as it is.
    EventManager::ActiveThemeCompleted(active);
    ThemeFormat* next = _themeLibrary->GetThemeFormatByIndex(index + 1);
    if (!next)
        co_return;
    _progress->SetCurrentThemeIndex(index + 1);
    _progress->SetCurrentThemeId(next->themeID);
    if (const std::string_view* table = Constants::ThemeId2ThemeTableReference.TryGet(next->themeID))
        _progress->SetCurrentThemeName(std::string(*table));
    // Stage numbers restart in each theme, so a kept list would make the new theme's stages look
    // completed.
    _progress->SetCurrentThemeCompletedInteractions({});
    // The new theme is fully written to Progress before the sync and the reload, since the
    // reloaded menu picks its theme from there.
    _progress->SyncProgressWithFirestoreAsyncFireAndForget();
    _gameSceneManager->ReloadActiveSceneAsync();
}

void MainMenuThemeHandler::AreaRewardFlightCompletedEventHandler(const EventArgsBase&) {
    if (_activeThemeFormat)
        ShowAnimationCompletedTheme(*_activeThemeFormat);
}

void MainMenuThemeHandler::ShowAnimationsCompletedThemeEventHandler(const ActiveThemeCompletedEventArgs& args) {
    if (args.ThemeFormat)
        if (ThemeFormat* theme = _themeLibrary->GetThemeFormatByID(args.ThemeFormat->themeID))
            ShowAnimationCompletedTheme(*theme);
}

void MainMenuThemeHandler::ShowAnimationCompletedTheme(ThemeFormat& themeFormat) {
    engine::Transform* parent = themeAnimationParent.Get();
    // _replayRoutine doubles as the busy mark: a request during a replay is dropped, not queued.
    if (!parent || _replayRoutine)
        return;
    // The first child is taken to be the shown theme's scene. It is hidden for the replay and
    // switched on again by the routine.
    if (parent->childCount() > 0)
        parent->GetChild(0).gameObject().SetActive(false);
    if (engine::Button* skip = skipButton.Get())
        skip->gameObject().SetActive(true);
    _replayRoutine = StartCoroutine(ShowAnimationsCompletedThemeRoutine(&themeFormat));
}

namespace {

// Lets the replay routine wait on a flag instead of on the playback itself, so a skip can end the
// wait early. The flag is shared because either coroutine may end first.
engine::Routine PlayAndFlag(engine::Routine play, std::shared_ptr<bool> done) {
    co_await std::move(play);
    *done = true;
}

}  // namespace

engine::Routine MainMenuThemeHandler::ShowAnimationsCompletedThemeRoutine(ThemeFormat* theme) {
    EventManager::PlayAnimationsCompletedOnMainMenuTheme();
    // SkipAnimations can also run while no replay is on, leaving the flag set; without this reset
    // the next replay would be cut short at once.
    _interruptFlag = false;
    engine::Button* skip = skipButton.Get();
    if (skip) {
        // For the length of the replay the button calls SkipAnimations directly instead of raising
        // the click event. The token always belongs to the current subscription, so it must be
        // replaced with each swap.
        skip->onClick.Unsubscribe(_skipClickToken);
        const engine::Ref<MainMenuThemeHandler> self(this);
        _skipClickToken = skip->onClick.Subscribe([self] {
            if (MainMenuThemeHandler* handler = self.Get())
                handler->SkipAnimations();
        });
    }
    // The replay builds its own scene, so a replay of the active theme leaves the shown one as
    // it was.
    ThemeAnimation& replay = BuildThemeAnimation(*theme, *themeAnimationParent);
    const engine::Ref<ThemeAnimation> replayRef(&replay);
    auto done = std::make_shared<bool>(false);
    replay.StartCoroutine(PlayAndFlag(replay.PlayOrderAnimations(*theme), done));
    // Ends when playback finishes, the replay scene is destroyed or a skip is asked for. The
    // captured locals live in the coroutine's frame and stay valid across the wait.
    co_await engine::WaitUntil{[&] { return *done || !replayRef || _interruptFlag; }};
    if (_interruptFlag && replayRef) {
        _interruptFlag = false;
        // Playback runs on the replay object, so this stops it, along with PlayAndFlag. It comes
        // before EnableAllAnimations so the ordered playback does not carry on over the finished
        // scene.
        replayRef->StopAllCoroutines();
        replayRef->EnableAllAnimations();
    }
    // Fetched anew after each wait, as the button may have gone meanwhile. It is hidden before the
    // particles, which play to their end unskipped.
    if ((skip = skipButton.Get()))
        skip->gameObject().SetActive(false);
    if (replayRef)
        co_await replayRef->PlayAllParticles();
    if ((skip = skipButton.Get())) {
        skip->onClick.Unsubscribe(_skipClickToken);
        _skipClickToken = 0;
    }
    EventManager::ButtonClicked(ButtonClick::SkipThemeAnimationsButton, true);
    // Restores the click action set in Start, now that the replay is over.
    if ((skip = skipButton.Get()))
        _skipClickToken = skip->onClick.Subscribe([] { EventManager::ButtonClicked(ButtonClick::SkipThemeAnimationsButton, false); });
    if (engine::Transform* parent = themeAnimationParent.Get(); parent && parent->childCount() > 0)
        parent->GetChild(0).gameObject().SetActive(true);
    if (replayRef)
        engine::Destroy(&replayRef->gameObject());
    // Opens the way for the next replay and makes IsReplaying false. An exit added above must
    // clear this too, or later requests would be ignored.
    _replayRoutine = {};
}

}  // namespace glimvale
