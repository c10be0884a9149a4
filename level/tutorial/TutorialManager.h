#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/constants/Constants.h"
#include "core/level/TutorialFlow.h"
#include "level/tutorial/TutorialStrategy.h"
#include "level/tutorial/ITutorialState.h"
#include "level/tutorial/TutorialTargets.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace di {
class Container;
}
namespace engine {
class Text;
}

namespace glimvale {

class GameContext;
class LevelLibrary;
class MagicBallPanelController;
class Progress;
class TouchStateController;
struct EventArgsBase;
struct LevelStartedEventArgs;
struct MoveCountChangedEventArgs;

// Plays the tutorial of the level being played, step after step: at the level's start it
// shuts touch, and each time the board is still with no step running it starts the next step's
// strategy, which darkens the board but for the open tiles, closes every other tile to the
// finger (TouchStateController::CloseCell) and lets the finger in again. A move, the skip button, a power-up used for the lesson or the power-up
// step's press ends the step; after the last the tutorial ends and touch is as it was before.
//
// The flow is the tutorial library's for the level's place in the level library (a level from
// elsewhere counts as the player's next level). A level without one removes the manager.
//
// Touch balance: loading shuts touch once, each lock opens it once and each release shuts it
// once, ending opens it once. A step that fails to start (data the strategies cannot play) is
// logged and ends the tutorial, so the level still takes input. The manager's object is
// switched off at once when the tutorial ends and destroyed at the frame's end, since the end
// comes inside a hub handler.
//
// A scene component of the level scene, provided to it as its ITutorialState; main thread
// only. At most one level tutorial runs at a time, which IsTutorialActive tells the power-ups,
// the booster placement and the settings.
class TutorialManager final : public di::Injectable<TutorialManager>, public ITutorialState {
public:
    bool IsTutorialActive() const override { return _tutorialActive; }

    // Where the bots and scripts find the skip button.
    static constexpr std::string_view SkipButtonName = "Tap To Skip";
    static constexpr std::string_view SkipButtonPath = "Tutorial/Tap To Skip";
    // The HUD elements a Menu step points at, by name through the element finder.
    static constexpr std::string_view TaskFieldName = "Task Area";
    static constexpr std::string_view MoveCounterFieldName = "Moves";

    // Scene values.
    engine::Ref<GameContext> gameContext;
    TutorialStage stage;
    engine::Ref<engine::GameObject> tapToSkipButton;
    engine::Ref<engine::Text> descriptionField;
    engine::Ref<MagicBallPanelController> magicBallPanelController;

    TutorialManager() = default;
    TutorialManager(const TutorialManager&) = delete;
    ~TutorialManager() override;

    // The library, the level library, the progress, the element finder and the power-ups are
    // found through the container; without a library there is no tutorial.
    void InstallDependencies(di::Container& container);

    // The scene's own finder and power-ups, each used when the container binds none.
    void UseElementFinder(std::unique_ptr<IInterfaceElementFinder> finder);
    void UsePowerUps(std::unique_ptr<ITutorialPowerUps> powerUps);

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The steps of the level start.
    void LoadTutorial();
    void ExecuteTutorial();
    void IterateTutorial();

    int CurrentTutorialIndex() const { return _currentTutorialIndex; }
    const TutorialStep* ActiveStep() const { return _activeTutorialStep ? &*_activeTutorialStep : nullptr; }
    TutorialStrategy* ActiveStrategy() const { return _activeTutorialStrategy.get(); }
    const std::vector<Constants::TilePosition>& OpenTiles() const { return _openTiles; }
    bool IsTilesLocked() const { return _isTilesLocked; }

private:
    std::unique_ptr<TutorialStrategy> MakeStrategy(const TutorialStep& step);
    void StartStrategy();
    void ToggleLockTiles(bool isToggled);
    TouchStateController* Touch() const;
    bool IsPlayable(Constants::TilePosition position) const;
    void LockClosedTiles();
    void ReleaseLocks();
    // The open tiles a lock touches: the first only when the step forces its start.
    std::size_t OpenTilesLocked() const;
    void HideTutorial();
    void EndTutorial();
    void DisposeActiveStrategy();
    int LevelIndexPlayed() const;

    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void StillStateStartedEventHandler(const EventArgsBase& args);
    void MoveCountChangedEventHandler(const MoveCountChangedEventArgs& args);
    void TutorialIncrementedEventHandler(const EventArgsBase& args);

    di::Container* _container = nullptr;
    const TutorialLibrary* _tutorialLibrary = nullptr;
    const LevelLibrary* _levelLibrary = nullptr;
    const Progress* _progress = nullptr;
    ITutorialPowerUps* _powerUps = nullptr;
    std::unique_ptr<ITutorialPowerUps> _ownPowerUps;
    IInterfaceElementFinder* _elementFinder = nullptr;
    std::unique_ptr<IInterfaceElementFinder> _ownElementFinder;

    std::optional<TutorialFlow> _tutorialFlow;
    std::vector<TutorialStep> _tutorialSteps;  // not yet started, the next at the back
    std::optional<TutorialStep> _activeTutorialStep;
    std::unique_ptr<TutorialStrategy> _activeTutorialStrategy;
    engine::Coroutine _activeTutorialRoutine;
    std::vector<Constants::TilePosition> _openTiles;
    int _currentTutorialIndex = 0;
    bool _forceStart = false;
    bool _isTilesLocked = false;
    bool _ended = false;
    bool _tutorialActive = false;
    engine::Scene* _scene = nullptr;  // where it is provided, from its wake
    bool _subscribed = false;
    engine::Signal<>::Token _skipToken{};
    bool _skipListening = false;
};

// Finds elements by object name among the active descendants of a root: the level's HUD.
class HierarchyElementFinder final : public IInterfaceElementFinder {
public:
    explicit HierarchyElementFinder(engine::GameObject& root) : _root(&root) {}
    engine::GameObject* FindElement(std::string_view name) override;

private:
    engine::Ref<engine::GameObject> _root;
};

}  // namespace glimvale
