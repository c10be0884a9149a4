/*
 * Runs the tutorial for the first area: it shades the screen, lifts the area button above the
 * shade, points an arrow at it and takes everything down when the button is clicked.
 * InstallDependencies must run before Start, which gives up without its progress or coroutine
 * manager. Start only finds the button and queues the routine, so AreaTutorialStart tests the
 * references again when its turn comes. A flag records whether the click subscription is held, so
 * the click handler and OnDestroy drop it only once between them.
 */
#include "level/tutorial/MainMenuTutorialManager.h"

#include <utility>

#include "core/state/CoroutineExecutionManager.h"
#include "level/tutorial/ArrowPointerAnimator.h"
#include "level/tutorial/TutorialManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/tween/RendererTweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/records/Progress.h"

namespace glimvale {

MainMenuTutorialManager::~MainMenuTutorialManager() = default;

void MainMenuTutorialManager::InstallDependencies(Progress& progress,
                                                  CoroutineExecutionManager& coroutineExecutionManager,
                                                  IInterfaceElementFinder* elementFinder) {
    _progress = &progress;
    _coroutineExecutionManager = &coroutineExecutionManager;
    // A null finder here also replaces one set earlier by UseElementFinder, so that call belongs
    // after this one.
    _elementFinder = elementFinder;
}

// Keeps the finder alive, but uses it only when no other has been set.
void MainMenuTutorialManager::UseElementFinder(std::unique_ptr<IInterfaceElementFinder> finder) {
    _ownElementFinder = std::move(finder);
    if (!_elementFinder)
        _elementFinder = _ownElementFinder.get();
}

bool MainMenuTutorialManager::AreaIsUntouched() const {
    Progress& progress = *_progress;
    // No list and an empty list both mean that nothing has been completed yet.
    const std::vector<int>* done = progress.CurrentThemeCompletedInteractions();
    return progress.CurrentThemeIndex() == 0 && (!done || done->empty());
}

void MainMenuTutorialManager::Start() {
    if (!_progress || !_coroutineExecutionManager)
        return;
    if (_progress->PlayerLevel() != 1 || !AreaIsUntouched())
        return;
    _areaButton = _elementFinder ? _elementFinder->FindElement(AreaButtonName) : nullptr;
    if (!_areaButton)
        return;
    // The shade goes up at once, while the routine waits in the queue at very low priority.
    if (engine::GameObject* blackout = blackoutImage.Get())
        blackout->SetActive(true);
    // The manager may be destroyed before the routine's turn, so the queue holds a reference it
    // can test.
    const engine::Ref<MainMenuTutorialManager> self(this);
    _coroutineExecutionManager->Enqueue(
        [self]() -> engine::Routine {
            if (MainMenuTutorialManager* manager = self.Get())
                return manager->AreaTutorialStart();
            // The caller needs a routine even when the manager is gone, so it gets one that ends
            // at once. The inner lambda captures nothing, so its routine can safely outlive it.
            return []() -> engine::Routine { co_return; }();
        },
        CoroutineExecutionPriority::VeryLow);
}

engine::Routine MainMenuTutorialManager::AreaTutorialStart() {
    engine::GameObject* button = _areaButton.Get();
    engine::GameObject* blackout = blackoutImage.Get();
    if (!button || !blackout)
        co_return;
    // Its own sorting, one above the blackout's, lifts the button over it.
    auto& group = button->AddComponent<engine::Canvas>();
    group.SetOverrideSorting(true);
    group.SetSortingOrder(BlackoutSortingOrder + 1);
    _sortingGroups.emplace_back(&group);
    if (const ArrowPointerAnimator* prefab = arrowPointerAnimatorPrefab.Get()) {
        // Made a child of the blackout, so it is hidden along with it.
        engine::GameObject& copy = engine::Instantiate(prefab->gameObject(), &blackout->transform());
        copy.transform().SetPosition(button->transform().position());
        copy.SetActive(true);
        _arrowPointerAnimator = copy.GetComponent<ArrowPointerAnimator>();
        // Used when the button has no RectTransform to take the size from.
        engine::Vector2 size{100.0f, 100.0f};
        if (const auto* rect = button->GetComponent<engine::RectTransform>())
            size = {rect->rect().width, rect->rect().height};
        _arrowPointerAnimator->Configure(ArrowPointerAnimator::Direction::Down, size * ArrowSizeFactor);
        _arrowPointerAnimator->Initialize();
    }
    if (auto* pressable = button->GetComponent<engine::Button>()) {
        // The handler holds a bare `this`, so the subscription must not outlive the manager;
        // OnDestroy sees to that.
        _clickToken = pressable->onClick.Subscribe([this] { DestroySortingGroups(); });
        _listening = true;
    }
    if (engine::GameObject* text = textArea.Get())
        text->SetActive(true);
    if (engine::Image* shade = blackout->GetComponent<engine::Image>()) {
        // Only the alpha is set to zero; the shade keeps its colour and fades up to BlackoutAlpha.
        shade->SetColor(shade->color().WithAlpha(0.0f));
        tween::Fade(*shade, BlackoutAlpha, BlackoutFadeInTime);
    }
}

// Each exchange empties its member before the old value is used, so a second call finds no canvas,
// arrow or subscription left to remove.
void MainMenuTutorialManager::DestroySortingGroups() {
    for (const engine::Ref<engine::Canvas>& group : std::exchange(_sortingGroups, {}))
        if (engine::Canvas* canvas = group.Get())
            engine::Destroy(*canvas);
    if (ArrowPointerAnimator* arrow = std::exchange(_arrowPointerAnimator, {}).Get())
        arrow->Destroy();
    if (engine::GameObject* blackout = blackoutImage.Get())
        blackout->SetActive(false);
    if (engine::GameObject* text = textArea.Get())
        text->SetActive(false);
    if (std::exchange(_listening, false))
        if (engine::GameObject* button = _areaButton.Get())
            if (auto* pressable = button->GetComponent<engine::Button>())
                pressable->onClick.Unsubscribe(_clickToken);
}

// Covers a manager destroyed before the button was clicked. Only the subscription is dropped; the
// canvas and the arrow are left alone.
void MainMenuTutorialManager::OnDestroy() {
    if (std::exchange(_listening, false))
        if (engine::GameObject* button = _areaButton.Get())
            if (auto* pressable = button->GetComponent<engine::Button>())
                pressable->onClick.Unsubscribe(_clickToken);
}

}  // namespace glimvale
