#include "level/tutorial/TutorialManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <tuple>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/level/LevelLibrary.h"
#include "items/Item.h"
#include "level/GameContext.h"
#include "level/LevelManagerComponent.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/input/TouchStateController.h"
#include "level/tutorial/PointerTutorials.h"
#include "level/tutorial/TutorialDescription.h"
#include "platform/di/Container.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/text/Text.h"
#include "platform/ui/Selectable.h"
#include "presentation/pool/PrefabLibrary.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {

auto TutorialManager::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnLevelStarted, &TutorialManager::LevelStartedEventHandler),
        Handle(EventManager::OnStillStateStarted, &TutorialManager::StillStateStartedEventHandler),
        Handle(EventManager::OnMoveCountChanged, &TutorialManager::MoveCountChangedEventHandler),
        Handle(EventManager::OnTutorialIncremented,
               &TutorialManager::TutorialIncrementedEventHandler)};
}

using Constants::TutorialType;

TutorialManager::~TutorialManager() = default;

void TutorialManager::InstallDependencies(di::Container& container) {
    _container = &container;
    _tutorialLibrary = container.TryResolve<const TutorialLibrary>();
    _levelLibrary = container.TryResolve<const LevelLibrary>();
    _progress = container.TryResolve<Progress>();
    _powerUps = container.TryResolve<ITutorialPowerUps>();
    _elementFinder = container.TryResolve<IInterfaceElementFinder>();
}

void TutorialManager::UseElementFinder(std::unique_ptr<IInterfaceElementFinder> finder) {
    _ownElementFinder = std::move(finder);
    if (!_elementFinder)
        _elementFinder = _ownElementFinder.get();
}

void TutorialManager::UsePowerUps(std::unique_ptr<ITutorialPowerUps> powerUps) {
    _ownPowerUps = std::move(powerUps);
    if (!_powerUps)
        _powerUps = _ownPowerUps.get();
}

void TutorialManager::Awake() {
    _scene = &gameObject().scene();
    _scene->services().Provide<ITutorialState>(*this);
    _currentTutorialIndex = 0;
    stage.gameContext = gameContext.Get();
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
    HideTutorial();
    if (engine::GameObject* skip = tapToSkipButton.Get())
        skip->SetActive(false);
}

void TutorialManager::OnDisable() {
    _tutorialActive = false;
}

void TutorialManager::OnDestroy() {
    if (_scene)
        _scene->services().Withdraw<ITutorialState>(*this);
    DisposeActiveStrategy();
    if (std::exchange(_skipListening, false))
        if (engine::GameObject* skip = tapToSkipButton.Get())
            if (auto* button = skip->GetComponent<engine::Button>())
                button->onClick.Unsubscribe(_skipToken);
    if (std::exchange(_subscribed, false)) {
        UnsubscribeAll(this, HubHandlers());
    }
    _currentTutorialIndex = 0;
}

// --- Hub -----------------------------------------------------------------------------------------

void TutorialManager::LevelStartedEventHandler(const LevelStartedEventArgs&) {
    LoadTutorial();
    ExecuteTutorial();
}

void TutorialManager::StillStateStartedEventHandler(const EventArgsBase&) {
    if (!_activeTutorialStrategy)
        ExecuteTutorial();
}

void TutorialManager::MoveCountChangedEventHandler(const MoveCountChangedEventArgs&) {
    if (_activeTutorialStrategy)
        IterateTutorial();
}

void TutorialManager::TutorialIncrementedEventHandler(const EventArgsBase&) {
    IterateTutorial();
}

// --- Loading -------------------------------------------------------------------------------------

int TutorialManager::LevelIndexPlayed() const {
    const GameContext* context = gameContext.Get();
    const Board* board = context ? context->GetBoard() : nullptr;
    const LevelFormat* level = board ? board->Level() : nullptr;
    if (level && _levelLibrary)
        if (const int index = _levelLibrary->FindIndex(*level); index >= 0)
            return index;
    return (_progress ? _progress->PlayerLevel() : 0) + 1;
}

void TutorialManager::LoadTutorial() {
    if (_ended || _tutorialActive)
        return;
    _tutorialFlow = _tutorialLibrary ? _tutorialLibrary->GetTutorialFlow(LevelIndexPlayed()) : std::nullopt;
    if (!_tutorialFlow) {
        _ended = true;
        SetEnabled(false);
        engine::Destroy(gameObject());
        return;
    }
    EventManager::DisableTouch();
    _tutorialActive = true;
    _tutorialSteps.assign(_tutorialFlow->steps.rbegin(), _tutorialFlow->steps.rend());
    if (engine::GameObject* skip = tapToSkipButton.Get(); skip && !_skipListening)
        if (auto* button = skip->GetComponent<engine::Button>()) {
            _skipToken = button->onClick.Subscribe([this] { IterateTutorial(); });
            _skipListening = true;
        }
    IterateTutorial();
}

// --- Advancing -----------------------------------------------------------------------------------

void TutorialManager::HideTutorial() {
    if (engine::GameObject* parent = stage.tutorialParent.Get())
        parent->SetActive(false);
    if (engine::GameObject* text = stage.textParent.Get())
        text->SetActive(false);
    if (engine::Image* blackout = stage.blackoutImage.Get())
        blackout->SetColor(engine::Color::clear());
}

void TutorialManager::IterateTutorial() {
    if (!_tutorialActive || _ended)
        return;
    HideTutorial();
    EventManager::EnableTap();
    EventManager::EnableSwipe();
    if (MagicBallPanelController* meter = magicBallPanelController.Get())
        meter->RevertHighlight();
    if (engine::GameObject* skip = tapToSkipButton.Get())
        skip->SetActive(false);
    StopCoroutine(std::exchange(_activeTutorialRoutine, {}));
    if (_tutorialSteps.empty()) {
        EndTutorial();
        return;
    }
    DisposeActiveStrategy();
    if (GameContext* context = gameContext.Get())
        context->ResetMinLinkLength();
    _activeTutorialStep = _tutorialSteps.back();
    _tutorialSteps.pop_back();
    ++_currentTutorialIndex;
    _openTiles = _activeTutorialStep->openTiles;
    // A step that waits for no move must be skippable, or it would never end.
    const bool skippable =
        _activeTutorialStep->skippable || _activeTutorialStep->tutorialType == TutorialType::Blocker;
    if (engine::GameObject* skip = tapToSkipButton.Get())
        skip->SetActive(skippable);
    _forceStart = _activeTutorialStep->forceStart;
}

void TutorialManager::DisposeActiveStrategy() {
    if (std::unique_ptr<TutorialStrategy> strategy = std::move(_activeTutorialStrategy)) {
        StopCoroutine(std::exchange(_activeTutorialRoutine, {}));
        strategy->Dispose();
    }
}

void TutorialManager::EndTutorial() {
    DisposeActiveStrategy();
    if (GameContext* context = gameContext.Get())
        context->ResetMinLinkLength();
    _activeTutorialStep.reset();
    if (engine::GameObject* skip = tapToSkipButton.Get())
        skip->SetActive(false);
    HideTutorial();
    _tutorialActive = false;
    _ended = true;
    SetEnabled(false);
    EventManager::EnableTouch();
    // Inside a hub handler: the object goes at the frame's end, the handlers after this one
    // still find it.
    engine::Destroy(gameObject());
}

// --- Running a step ------------------------------------------------------------------------------

std::unique_ptr<TutorialStrategy> TutorialManager::MakeStrategy(const TutorialStep& step) {
    switch (step.tutorialType) {
        case TutorialType::Link:
            return std::make_unique<LinkTutorialStrategy>(stage, LinkTutorialStrategy::DelayInSeconds, _openTiles);
        case TutorialType::Tool: {
            const auto isOpen = [this](const Tile& tile) {
                return std::any_of(_openTiles.begin(), _openTiles.end(), [&](Constants::TilePosition open) {
                    return open.x == tile.xIndex && open.y == tile.yIndex;
                });
            };
            if (const GameContext* context = gameContext.Get())
                for (Tile* tile : context->GetTileOfItems<Tool>()) {
                    for (const Constants::ItemOrder order : {Constants::ItemOrder::Back, Constants::ItemOrder::Mid,
                                                             Constants::ItemOrder::Fore})
                        if (auto* tool = dynamic_cast<Tool*>(tile->GetItemAtOrder(order)))
                            tool->isCreatedByUser = true;
                    if (!isOpen(*tile))
                        _openTiles.push_back({tile->xIndex, tile->yIndex});
                }
            return std::make_unique<ToolTutorialStrategy>(stage, ToolTutorialStrategy::DelayInSeconds, _openTiles);
        }
        case TutorialType::Menu: {
            const std::string_view name = step.menuType == Constants::MenuType::Task ? TaskFieldName
                                          : step.menuType == Constants::MenuType::Move
                                              ? MoveCounterFieldName
                                              : throw std::out_of_range(engine::Format(
                                                    "menuType {0} is no level menu", static_cast<int>(step.menuType)));
            return std::make_unique<MenuTutorialStrategy>(stage,
                                                          _elementFinder ? _elementFinder->FindElement(name) : nullptr);
        }
        case TutorialType::PowerUp:
            if (!Constants::IsDefined(step.powerUpType))
                throw std::out_of_range(engine::Format("powerUpType {0} is no power-up", static_cast<int>(step.powerUpType)));
            if (!_powerUps)
                throw std::logic_error("A power-up step needs the level's power-ups");
            // The press leaves the board still, so no still state would start the next step:
            // it starts here, while the power-up is in hand.
            return std::make_unique<PowerUpTutorialStrategy>(stage, *_powerUps, step.powerUpType, [this] {
                IterateTutorial();
                ExecuteTutorial();
            });
        case TutorialType::PowerUpUse:
            return std::make_unique<PowerUpUseTutorialStrategy>(stage, PowerUpUseTutorialStrategy::DelayInSeconds,
                                                                _openTiles);
        case TutorialType::Blocker: {
            const engine::GameObject* prefab = PrefabLibrary::Tables().IsFilled()
                                                   ? PrefabLibrary::Tables().FindPrefabFromItemType(step.blockerType, 0)
                                                   : nullptr;
            const Item* item = prefab ? prefab->GetComponent<Item>() : nullptr;
            const engine::SpriteRenderer* renderer = prefab ? prefab->GetComponentInChildren<engine::SpriteRenderer>() : nullptr;
            return std::make_unique<BlockerTutorialStrategy>(
                stage, step.blockerType, item ? item->GetTutorialSprite() : std::string(),
                renderer ? renderer->sharedMaterial() : nullptr);
        }
        case TutorialType::MagicBall: {
            auto strategy = std::make_unique<MagicBallTutorialStrategy>(stage, MagicBallTutorialStrategy::DelayInSeconds,
                                                                        _openTiles);
            // The ball is thrown now, whether or not the meter is full.
            if (MagicBallPanelController* meter = magicBallPanelController.Get()) {
                meter->ForceFireMagicBall();
                meter->MagicBallPlacement();
            }
            return strategy;
        }
        case TutorialType::Bonus: {
            std::vector<Constants::TilePosition> all;
            if (const GameContext* context = gameContext.Get())
                all = context->GetAllPlayableTilePositions();
            _openTiles.insert(_openTiles.end(), all.begin(), all.end());
            return std::make_unique<BonusLevelTutorialStrategy>(stage, std::move(all));
        }
        case TutorialType::Booster:
            break;
    }
    throw std::out_of_range(engine::Format("tutorialType {0} has no level strategy", static_cast<int>(step.tutorialType)));
}

void TutorialManager::ExecuteTutorial() {
    if (!_tutorialActive || _ended || !_activeTutorialStep || _activeTutorialStrategy)
        return;
    try {
        StartStrategy();
    } catch (const std::exception& failure) {
        // Touch was shut when the tutorial loaded: a step that cannot start must not keep it so.
        engine::Debug::LogError(engine::Format("The tutorial \"{0}\" ends at step {1}: {2}",
                                               _tutorialFlow ? _tutorialFlow->tutorialName : std::string(),
                                               _currentTutorialIndex, failure.what()));
        _tutorialSteps.clear();
        EndTutorial();
    }
}

void TutorialManager::StartStrategy() {
    const TutorialStep& step = *_activeTutorialStep;
    _activeTutorialStrategy = MakeStrategy(step);
    TutorialStrategy& strategy = *_activeTutorialStrategy;
    strategy.OnToggleLocks = [this](bool isToggled) { ToggleLockTiles(isToggled); };
    if (engine::Image* blackout = stage.blackoutImage.Get())
        blackout->SetEnabled(step.toggleBlackout);
    if (step.highlightMagicBall)
        if (MagicBallPanelController* meter = magicBallPanelController.Get())
            meter->Highlight();
    if (!step.tapEnabled)
        EventManager::DisableTap();
    if (!step.swipeEnabled)
        EventManager::DisableSwipe();
    strategy.Initialize(step.text.value_or(Constants::TextPosition{}));
    if (GameContext* context = gameContext.Get())
        context->SetMinLinkLength(step.minLinkCount);
    if (engine::Text* description = descriptionField.Get())
        description->SetText(TutorialDescription::GetDescription(_tutorialFlow->tutorialName, _currentTutorialIndex));
    if (engine::GameObject* parent = stage.tutorialParent.Get())
        parent->SetActive(true);
    if (engine::GameObject* text = stage.textParent.Get())
        text->SetActive(true);
    _activeTutorialRoutine = StartCoroutine(strategy.PlayTutorial());
}

// --- Board locks ---------------------------------------------------------------------------------

std::size_t TutorialManager::OpenTilesLocked() const {
    return _forceStart ? std::min<std::size_t>(1, _openTiles.size()) : _openTiles.size();
}

void TutorialManager::ToggleLockTiles(bool isToggled) {
    if (isToggled)
        LockClosedTiles();
    else
        ReleaseLocks();
}

TouchStateController* TutorialManager::Touch() const {
    const GameContext* context = gameContext.Get();
    Board* board = context ? context->GetBoard() : nullptr;
    return board ? board->TouchStateController() : nullptr;
}

// Open positions off the board's playing cells are skipped, so each release undoes its lock.
bool TutorialManager::IsPlayable(Constants::TilePosition position) const {
    const GameContext* context = gameContext.Get();
    const Board* board = context ? context->GetBoard() : nullptr;
    const TileMatrix* grid = board ? board->TileMatrix() : nullptr;
    const Tile* tile = grid ? grid->TryGet(position.x, position.y) : nullptr;
    return tile && tile->IsInsideBorder();
}

// The board is closed to the finger, not locked: a locked tile is work, and a board held by a
// step would never turn still. Closed cells outside the border are ignored by the touch.
void TutorialManager::LockClosedTiles() {
    TouchStateController* touch = Touch();
    if (_isTilesLocked || !touch)
        return;
    for (const Constants::TilePosition cell : gameContext->GetAllPlayableTilePositions())
        touch->CloseCell(cell.x, cell.y);
    for (std::size_t index = 0; index < OpenTilesLocked(); ++index)
        if (IsPlayable(_openTiles[index]))
            touch->OpenCell(_openTiles[index].x, _openTiles[index].y);
    EventManager::EnableTouch();
    _isTilesLocked = true;
}

void TutorialManager::ReleaseLocks() {
    TouchStateController* touch = Touch();
    if (!_isTilesLocked || !touch)
        return;
    for (std::size_t index = 0; index < OpenTilesLocked(); ++index)
        if (IsPlayable(_openTiles[index]))
            touch->CloseCell(_openTiles[index].x, _openTiles[index].y);
    for (const Constants::TilePosition cell : gameContext->GetAllPlayableTilePositions())
        touch->OpenCell(cell.x, cell.y);
    EventManager::DisableTouch();
    _isTilesLocked = false;
}

// --- HierarchyElementFinder ----------------------------------------------------------------------

namespace {

engine::GameObject* FindActiveDescendant(engine::Transform& parent, std::string_view name) {
    for (int index = 0; index < parent.childCount(); ++index) {
        engine::Transform& child = parent.GetChild(index);
        if (!child.gameObject().activeSelf())
            continue;
        if (child.gameObject().name() == name)
            return &child.gameObject();
        if (engine::GameObject* found = FindActiveDescendant(child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

engine::GameObject* HierarchyElementFinder::FindElement(std::string_view name) {
    engine::GameObject* root = _root.Get();
    return root ? FindActiveDescendant(root->transform(), name) : nullptr;
}

}  // namespace glimvale
