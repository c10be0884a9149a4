/*
 * Ties the parts of one playable board together: it finds the components beside it, builds the
 * controllers, loads a level and keeps running piece counts. Dependencies come first, then Awake
 * collects the components and subscribes to the event hub, Configure builds the state machines,
 * and LoadLevel replaces the grid and hands the board to its parts in a fixed order. From then on
 * Update drives the two state machines, while hub events adjust counts, tile contents and locks
 * and ask the fall manager for drops. Touch stays disabled from Configure until a load has put the
 * board into its still state.
 */
#include "board/Board.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <tuple>

#include "board/BoardChecker.h"
#include "board/BoardGeneratorComponent.h"
#include "board/BoardStateController.h"
#include "board/FallManagerComponent.h"
#include "board/HintController.h"
#include "board/ItemHandlerComponent.h"
#include "board/ShuffleController.h"
#include "board/SpreadingBlockerManager.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/level/LevelLibrary.h"
#include "items/Item.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "level/GameStateController.h"
#include "level/LevelDumper.h"
#include "level/LevelManagerComponent.h"
#include "level/input/TouchStateController.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"
#include "presentation/pool/PoolManager.h"
#include "progress/config/Configurations.h"
#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressSnapshot.h"
#include "progress/records/ProgressUtilities.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/SpinnerControllerComponent.h"
#include "tools/ToolManagerComponent.h"

namespace glimvale {

// Awake and OnDestroy both take their list from here, so what is subscribed is also what is
// unsubscribed. The return type is deduced, so this definition must stay above both uses.
auto Board::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnItemDestroyed, &Board::ItemDestroyedEventHandler),
        Handle(EventManager::OnReservedAsFlyTarget, &Board::ReservedAsFlyTargetEventHandler),
        Handle(EventManager::OnFreedAsTarget, &Board::FreedAsTargetEventHandler),
        Handle(EventManager::OnContainerShrink, &Board::ContainerShrinkEventHandler),
        Handle(EventManager::OnItemCreated, &Board::ItemCreatedEventHandler)};
}

namespace {

// Seeds a zero for each kind in the piece list, so a kind that has not appeared yet still has an
// entry that the queries below can find.
std::map<Constants::ItemType, int> EmptyPieceCounts() {
    std::map<Constants::ItemType, int> counts;
    for (Constants::ItemType piece : Constants::PieceList)
        counts.emplace(piece, 0);
    return counts;
}

// Turns a missing part into a logic_error that names it, instead of a null dereference later on.
// Parts that may be absent are tested with a plain if instead.
template <class T>
T& Require(T* part, const char* what) {
    if (!part)
        throw std::logic_error(engine::Format("The board has no {0}", what));
    return *part;
}

}  // namespace

Board::Board() : _currentPieceCountDictionary(EmptyPieceCounts()) {}

// Copies only the base. The counts start at zero and the grid, controllers and component
// references are not taken over, so a copy has to go through its own Awake, Configure and
// LoadLevel.
Board::Board(const Board& other)
    : Injectable(other), _currentPieceCountDictionary(EmptyPieceCounts()) {}

Board::~Board() = default;

// The board keeps plain pointers to the three arguments and does not own them, so they must
// outlive it. Awake creates the progress snapshot only if the container is already set by then.
void Board::InstallDependencies(glimvale::Configurations& configurations, di::Container& container,
                                glimvale::Progress& progress) {
    _configurations = &configurations;
    _container = &container;
    _progress = &progress;
    // Later requests for the board, and the piece generation of its tiles, find this board
    // for as long as it lives.
    di::Container& services = container.Parent() ? *container.Parent() : container;
    services.Rebind<Board>().FromInstance(*this);
    services.Rebind<IGenerationBoard>()
        .When([self = engine::Ref<Board>(this)] { return self != nullptr; })
        .FromInstance(*this);
}

// --- Life cycle ------------------------------------------------------------------------------

template <class T>
T* Board::GetMonitorableComponent() {
    // A component that is found also joins the list that HasWorkInProgress polls. A missing one
    // gives null without an error here; LoadLevel throws later for those it cannot do without.
    T* component = GetComponent<T>();
    if (component)
        _monitorableComponents.emplace_back(component);
    return component;
}

void Board::Awake() {
    WorkMonitorableBehaviour::Awake();
    if (_container)
        _progressSnapshot = _container->Instantiate<glimvale::ProgressSnapshot>();
    // Emptied before the lookups below refill it, so running Awake again would not list a
    // component twice.
    _monitorableComponents.clear();
    _levelManager = GetMonitorableComponent<LevelManagerComponent>();
    _fallManager = GetMonitorableComponent<FallManagerComponent>();
    _itemHandler = GetMonitorableComponent<ItemHandlerComponent>();
    _toolManager = GetMonitorableComponent<ToolManagerComponent>();
    // Spreading happens in one step when the board turns still: never busy.
    _spreadingBlockerManager = GetComponent<glimvale::SpreadingBlockerManager>();
    _spinnerController = GetMonitorableComponent<SpinnerControllerComponent>();
    _magicBallController = GetMonitorableComponent<MagicBallControllerComponent>();
    _boardChecker = std::make_unique<glimvale::BoardChecker>();
    _boardGenerator = GetComponent<BoardGeneratorComponent>();

    SubscribeAll(this, HubHandlers());
    // Remembers that the handlers are registered, so OnDestroy on a board that never woke does not
    // try to remove them.
    _subscribed = true;
}

// The board machine steps before the game machine, so within a frame the game state is updated
// after whatever the board state changed.
void Board::Update() {
    // Both machines have a state from the end of the first LoadLevel on.
    if (_boardStateController && _boardStateController->CurrentState())
        _boardStateController->UpdateState();
    if (_gameStateController)
        _gameStateController->UpdateState();
}

// Each step is guarded because the board can be destroyed before Configure has run, when the
// controllers are still null.
void Board::OnDestroy() {
    if (_subscribed) {
        _subscribed = false;
        UnsubscribeAll(this, HubHandlers());
    }
    // The scene's services were given a reference to a checker this board owns, so it is withdrawn
    // before the board frees it.
    if (_boardChecker)
        gameObject().scene().services().Withdraw(*_boardChecker);
    if (_hintController)
        _hintController->Dispose();
    if (_shuffleController)
        _shuffleController->Dispose();
    if (_boardStateController)
        _boardStateController->Dispose();
    if (_gameStateController)
        _gameStateController->Dispose();
}

// --- Configuring and loading -----------------------------------------------------------------

void Board::Configure() {
    // The game state controller doubles as the mark of a configured board, so a second call throws
    // before it replaces controllers already in use.
    if (_gameStateController)
        throw std::logic_error("The board is already configured");
    Require(_levelManager.Get(), "level manager").Configure(*this);
    // The level editor's camera and input swap belongs to the editor, which the program does
    // not ship.
    _hintController = std::make_unique<glimvale::HintController>(*this);
    _shuffleController = std::make_unique<glimvale::ShuffleController>(*this);
    _boardStateController = std::make_unique<glimvale::BoardStateController>(*this);
    _gameStateController = std::make_unique<glimvale::GameStateController>(*this);
    _touchStateController = std::make_unique<glimvale::TouchStateController>(
        *this, Require(_configurations, "configuration"), Require(_container, "container"));
    // The shared "Level Library" asset, when the container serves it.
    _levelLibrary = _container->TryResolve<const LevelLibrary>();
    EventManager::DisableTouch();
}

// Loads the given level, or the level manager's next one when passed null. The order matters: the
// grid must exist before the parts are configured with this board, and the parts must be ready
// before the generator fills the grid.
void Board::LoadLevel(std::shared_ptr<const LevelFormat> level) {
    LevelManagerComponent& levelManager = Require(_levelManager.Get(), "level manager");
    glimvale::Configurations& configurations = Require(_configurations, "configuration");
    if (!_boardStateController)
        throw std::logic_error("The board loads a level only once it is configured");

    if (!level)
        level = levelManager.GetNextLevel(configurations.UseVariantLevels());

    if (PoolManager* pools = PoolManager::Of(*this))
        pools->InitializePooledItems(*level,
                                     _progressSnapshot && _progressSnapshot->IsMegaSpinnerActive());

    _level = level;
    _levelDumper.reset();  // it reads the grid that is replaced now
    // Frees the previous grid along with any pointers into it, which is why the dumper goes first
    // and the parts are configured again below.
    _tileMatrix = std::make_unique<glimvale::TileMatrix>(*level);

    Require(_itemHandler.Get(), "item handler").Configure(*this);
    Require(_toolManager.Get(), "tool manager").Configure(*this);
    // The checks of the scene answer for the board that loaded a level last.
    _boardChecker->Configure(*this);
    gameObject().scene().services().Provide(*_boardChecker);
    Require(_fallManager.Get(), "fall manager").Configure(*this);

    levelManager.SetLevel(level);

    BoardGeneratorComponent& generator = Require(_boardGenerator.Get(), "board generator");
    generator.Configure(*this);
    generator.CreateLevel(*level, configurations.UseVariantLevels());
    Require(_spreadingBlockerManager.Get(), "spreading-blocker manager").Configure(*this);
    Require(_spinnerController.Get(), "spinner controller").Configure(*this);
    // The magic ball controller is optional, so a board without one still loads; the other parts
    // configured here throw when missing.
    if (MagicBallControllerComponent* magicBalls = _magicBallController.Get())
        magicBalls->Configure(*this);

    // The request for variant levels holds for one load. It is cleared only now because both the
    // choice of level and CreateLevel read it above.
    configurations.SetUseVariantLevels(false);
    _levelDumper = std::make_unique<glimvale::LevelDumper>(level, *this);
    _hintController->Prepare(*_tileMatrix);
    _shuffleController->Initialize();

    // Touch is still disabled here, so entering the still state runs no shuffle check.
    _boardStateController->Initialize(_boardStateController->StateStill());
    EventManager::EnableTouch();

    auto tasks = std::make_shared<LevelManagerComponent::TaskDictionary>();
    for (const LevelTask& task : level->levelTasks)
        tasks->emplace(task.itemType, task.count);
    const std::string levelId = _levelLibrary ? _levelLibrary->GetLevelIdentifier(*level)
                                              : level->GetUniqueId().value_or("-1");
    // Raised last, so listeners that look at the board find the grid filled, the still state
    // entered and touch enabled. Gold, life and star dust are reported as 0 without a progress
    // object.
    EventManager::LevelStarted(levelId, level->moveCount, std::move(tasks),
                               _progress ? _progress->Gold() : 0, _progress ? _progress->Life() : 0,
                               _progress ? _progress->StarDust() : 0, _tileMatrix->Width(),
                               _tileMatrix->Height(), level->isBonusLevel);
}

// --- Work ------------------------------------------------------------------------------------

bool Board::HasWorkInProgress() const {
    // Busy if the board itself, a collected component or the grid is busy. References to
    // components that no longer exist are skipped, and before the first load there is no grid to
    // ask.
    if (WorkMonitorableBehaviour::HasWorkInProgress())
        return true;
    for (const engine::Ref<IWorkMonitorable>& component : _monitorableComponents)
        if (const IWorkMonitorable* monitored = component.Get();
            monitored && monitored->HasWorkInProgress())
            return true;
    return _tileMatrix && _tileMatrix->HasWorkInProgress();
}

// --- Piece counts ----------------------------------------------------------------------------

int Board::CurrentPieceCount(Constants::ItemType pieceType) const {
    auto entry = _currentPieceCountDictionary.find(pieceType);
    return entry == _currentPieceCountDictionary.end() ? 0 : entry->second;
}

// Returns the requested kinds that are pieces; other item types are left out. A count of zero is
// raised to 1, so asking for two kinds that stand at 4 and 0 yields 4 and 1.
std::map<Constants::ItemType, int> Board::GetAllContainsCurrentPieceCountDictionary(
    std::span<const Constants::ItemType> itemTypes) const {
    std::map<Constants::ItemType, int> counts;
    for (const auto& [pieceType, count] : _currentPieceCountDictionary)
        if (std::find(itemTypes.begin(), itemTypes.end(), pieceType) != itemTypes.end())
            counts.emplace(pieceType, count == 0 ? 1 : count);
    return counts;
}

// Counts the pieces lying in the grid now instead of reading the running dictionary, and puts the
// most frequent kind first. The sort is stable, so ties keep the order of the piece list: counts
// of 3, 7 and 3 come out as 7, then the first 3, then the last. Without a grid each count is 0.
Board::PieceCounts Board::GetSortedCurrentPieceCounts() const {
    PieceCounts counts;
    for (Constants::ItemType piece : Constants::PieceList)
        counts.emplace_back(piece, 0);
    if (_tileMatrix) {
        for (const Piece* piece : _tileMatrix->PieceIterate()) {
            auto entry = std::find_if(counts.begin(), counts.end(), [piece](const auto& count) {
                return count.first == piece->itemType;
            });
            if (entry != counts.end())
                ++entry->second;
        }
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    return counts;
}

// --- What piece generation asks --------------------------------------------------------------

IGenerationBoard::PieceCounts Board::GetCurrentPieceCounts() const {
    // Slot i belongs to entry i of the piece list, so unlike the sorted counts the order here
    // never depends on the numbers.
    IGenerationBoard::PieceCounts counts{};
    for (std::size_t i = 0; i < Constants::PieceList.size(); ++i)
        counts[i] = CurrentPieceCount(Constants::PieceList[i]);
    return counts;
}

// A request for zero or fewer pieces succeeds even before a level is loaded, while a positive one
// fails without a grid.
bool Board::HasAvailablePieces(int count) const {
    return count <= 0 || (_tileMatrix && _tileMatrix->GetAvailablePieceCount(count) >= count);
}

Item* Board::CreateItem(Constants::ItemType itemType) {
    ItemHandlerComponent* handler = _itemHandler.Get();
    return handler ? handler->CreateItem(itemType) : nullptr;
}

// --- Locks -----------------------------------------------------------------------------------

void Board::LockBoard() {
    if (_tileMatrix)
        for (Tile* tile : _tileMatrix->GetAllInsideBorderTiles())
            tile->LockTile();
}

// Walks the same set of tiles as LockBoard, so the two calls belong in pairs.
void Board::ReleaseLockBoard() {
    if (_tileMatrix)
        for (Tile* tile : _tileMatrix->GetAllInsideBorderTiles())
            tile->ReleaseLock();
}

// --- Board events ----------------------------------------------------------------------------

void Board::RequestDrop() {
    if (FallManagerComponent* fallManager = _fallManager.Get())
        fallManager->StartDropRoutineOrIncrementDropCounter();
}

// Only pieces are counted; blockers and other items pass through unrecorded.
// ItemDestroyedEventHandler applies the same test, which keeps the increments and decrements
// matched.
void Board::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    const Item* item = args.item.Get();
    if (item && Constants::Pieces.Contains(item->itemType))
        ++_currentPieceCountDictionary[item->itemType];
}

// The cells a container covers are those the item handler attached it to: from its anchor
// towards lower indices along a negative side.
void Board::RemoveDestroyedContainer(Item& item) {
    auto* container = engine::ComponentAs<ContainerBlocker>(&item);
    if (!container || !_tileMatrix)
        return;
    // The sign of a side gives its direction and the absolute value its length. A container
    // anchored at x 5, y 4 with width -2 and height 3 covers x 5 and 4 and y 4, 5 and 6.
    for (int i = 0; i < std::abs(container->width); ++i) {
        for (int j = 0; j < std::abs(container->height); ++j) {
            const int dx = container->width < 0 ? -i : i;
            const int dy = container->height < 0 ? -j : j;
            Tile* tile = _tileMatrix->TryGet(item.xIndex + dx, item.yIndex + dy);
            if (!tile)
                continue;
            tile->RemoveItem(container);
            // The item on the back layer takes over the ID of the tool that last damaged the
            // container, as though that tool had reached it too.
            if (Item* back = tile->GetItemAtOrder(Constants::ItemOrder::Back))
                back->SetLastDamagingToolID(container->GetLastDamagingToolID());
        }
    }
}

// The container's cells are cleared and the count lowered before the drop is requested, so falling
// starts from the updated grid. The drop is requested even if the item reference is already empty.
void Board::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    if (Item* item = args.item.Get()) {
        RemoveDestroyedContainer(*item);
        if (Constants::Pieces.Contains(item->itemType))
            --_currentPieceCountDictionary[item->itemType];
    }
    RequestDrop();
}

// Takes the container off the one cell it gave up; its other cells and the piece counts stay as
// they are.
void Board::ContainerShrinkEventHandler(const ContainerShrinkEventArgs& args) {
    if (Tile* tile = _tileMatrix ? _tileMatrix->TryGet(args.xIndex, args.yIndex) : nullptr)
        tile->RemoveItem(args.item.Get());
    RequestDrop();
}

void Board::ReservedAsFlyTargetEventHandler(const ReservedAsTargetEventArgs& args) {
    Tile* tile = _tileMatrix ? _tileMatrix->TryGet(args.xIndex, args.yIndex) : nullptr;
    if (!tile)
        return;
    // Only a top item on the middle layer has its fall stopped, so that it stays put while
    // something flies towards this tile. FreedAsTargetEventHandler later returns it to rest.
    if (Item* top = tile->GetTopDown(); top && top->itemOrder == Constants::ItemOrder::Mid)
        top->InterruptAndDisableFall();
    tile->ReserveAsFlyTarget();
    tile->LockTile();
}

// Undoes the reservation and the lock set by ReservedAsFlyTargetEventHandler, so each reservation
// needs its matching release at the same coordinates.
void Board::FreedAsTargetEventHandler(const FreedAsTargetEventArgs& args) {
    Tile* tile = _tileMatrix ? _tileMatrix->TryGet(args.xIndex, args.yIndex) : nullptr;
    if (!tile)
        return;
    tile->UnReserveAsFlyTarget();
    tile->ReleaseLock();
    // The piece held for the flight stays when the item landed on another layer: it rests again.
    if (Item* mid = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
        mid && mid->CurrentStateIs<StateItemFallInterrupted>())
        mid->ChangeState<StateItemStill>();
}

}  // namespace glimvale
