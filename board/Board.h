#pragma once

#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "board/IGenerationBoard.h"
#include "core/constants/Constants.h"
#include "core/level/LevelFormat.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "progress/config/Configurations.h"
#include "progress/records/Progress.h"

namespace glimvale {

class BoardChecker;
class BoardGeneratorComponent;
class BoardStateController;
class FallManagerComponent;
class GameStateController;
class HintController;
class ItemHandlerComponent;
class LevelDumper;
class LevelLibrary;
class LevelManagerComponent;
class MagicBallControllerComponent;
class ProgressSnapshot;
class ShuffleController;
class SpinnerControllerComponent;
class SpreadingBlockerManager;
class TileMatrix;
class ToolManagerComponent;
class TouchStateController;
struct ContainerShrinkEventArgs;
struct FreedAsTargetEventArgs;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct ReservedAsTargetEventArgs;

// The centre of a level scene. It owns the grid of the current level and the board's plain
// controllers (the hints, the shuffle, the board, game and touch state machines, the board checks, the
// level dump), finds the board components on its own object (level manager, falling, item
// handler, tool manager, spinner and magic-ball controllers, board generator), loads a level
// onto them in a fixed order, steps the board and then the game state machine once per frame,
// counts the pieces of each colour from the items created and destroyed, and answers whether
// anything on the board is still at work.
//
// Made from the board template through the container, then Configure() once and LoadLevel()
// for the level. One board exists at a time: the item handler and the board checks keep
// their state class-wide. Main thread only.
class Board final : public di::Injectable<Board, WorkMonitorableBehaviour>,
                    public IGenerationBoard {
public:
    // Piece kind and count, most first.
    using PieceCounts = std::vector<std::pair<Constants::ItemType, int>>;

    Board();
    // A copy of the board template starts with nothing made or found.
    Board(const Board& other);
    ~Board() override;

    // Keeps the services and makes later requests for the board (and for the board piece
    // generation feeds) resolve to this instance.
    void InstallDependencies(Configurations& configurations, di::Container& container,
                             Progress& progress);

    // Creation: the progress snapshot, the board components of the object, the board checks,
    // and the board-wide event subscriptions.
    void Awake() override;
    // The board state machine, then the game state machine.
    void Update() override;
    // Ends the subscriptions and disposes the state machines.
    void OnDestroy() override;

    // Once, before the first LoadLevel: configures the level manager, makes the state
    // machines, loads the level library and closes the touch gate.
    void Configure();
    // Loads `level` (none: the level manager's next level) onto a new grid; ends with the
    // still state, the touch gate opened and LevelStarted raised. A failure of the level
    // manager or of the generation passes on.
    void LoadLevel(std::shared_ptr<const LevelFormat> level);

    // A monitored routine of the board itself, a busy board component (in the order found),
    // or busy tiles and items on the grid.
    bool HasWorkInProgress() const override;

    // --- Piece counts (of every piece created since the board was made, minus destroyed) --
    // The count of one colour; 0 for a kind that is not counted.
    int CurrentPieceCount(Constants::ItemType pieceType) const;
    // The counted colours that `itemTypes` contains, in colour order, a count of 0 given as 1.
    std::map<Constants::ItemType, int> GetAllContainsCurrentPieceCountDictionary(
        std::span<const Constants::ItemType> itemTypes) const;
    // Counted afresh from the top items of the playing tiles: every colour, most first.
    PieceCounts GetSortedCurrentPieceCounts() const;

    // --- Board locks (not paired by the board: a release beyond the locks is the tile's
    // error) -------------------------------------------------------------------------------
    void LockBoard();
    void ReleaseLockBoard();

    // --- What piece generation asks of the board -------------------------------------------
    IGenerationBoard::PieceCounts GetCurrentPieceCounts() const override;
    bool HasAvailablePieces(int count) const override;
    Item* CreateItem(Constants::ItemType itemType) override;

    // --- Parts of the board; none until made or found --------------------------------------
    // Of the last LoadLevel.
    const LevelFormat* Level() const { return _level.get(); }
    glimvale::TileMatrix* TileMatrix() const { return _tileMatrix.get(); }
    glimvale::BoardChecker* BoardChecker() const { return _boardChecker.get(); }
    glimvale::BoardStateController* BoardStateController() const {
        return _boardStateController.get();
    }
    glimvale::GameStateController* GameStateController() const {
        return _gameStateController.get();
    }
    glimvale::TouchStateController* TouchStateController() const {
        return _touchStateController.get();
    }
    glimvale::LevelDumper* LevelDumper() const { return _levelDumper.get(); }
    glimvale::ShuffleController* ShuffleController() const { return _shuffleController.get(); }
    glimvale::HintController* HintController() const { return _hintController.get(); }
    FallManagerComponent* FallManager() const { return _fallManager.Get(); }
    ItemHandlerComponent* ItemHandler() const { return _itemHandler.Get(); }
    LevelManagerComponent* LevelManager() const { return _levelManager.Get(); }
    ToolManagerComponent* ToolManager() const { return _toolManager.Get(); }
    SpinnerControllerComponent* SpinnerController() const { return _spinnerController.Get(); }
    glimvale::SpreadingBlockerManager* SpreadingBlockerManager() const {
        return _spreadingBlockerManager.Get();
    }
    MagicBallControllerComponent* MagicBallController() const {
        return _magicBallController.Get();
    }
    glimvale::Progress* Progress() const { return _progress; }
    glimvale::ProgressSnapshot* ProgressSnapshot() const { return _progressSnapshot.get(); }
    glimvale::Configurations* Configurations() const { return _configurations; }
    di::Container* Container() const { return _container; }

private:
    // The component of kind T on the board's object, added to the monitored list.
    template <class T>
    T* GetMonitorableComponent();

    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void ContainerShrinkEventHandler(const ContainerShrinkEventArgs& args);
    void ReservedAsFlyTargetEventHandler(const ReservedAsTargetEventArgs& args);
    void FreedAsTargetEventHandler(const FreedAsTargetEventArgs& args);
    void RemoveDestroyedContainer(Item& item);
    void RequestDrop();

    engine::Ref<BoardGeneratorComponent> _boardGenerator;
    glimvale::Configurations* _configurations = nullptr;
    di::Container* _container = nullptr;
    glimvale::Progress* _progress = nullptr;
    std::shared_ptr<const LevelFormat> _level;
    const LevelLibrary* _levelLibrary = nullptr;
    std::vector<engine::Ref<IWorkMonitorable>> _monitorableComponents;
    std::map<Constants::ItemType, int> _currentPieceCountDictionary;

    std::unique_ptr<glimvale::TileMatrix> _tileMatrix;
    std::unique_ptr<glimvale::BoardChecker> _boardChecker;
    std::unique_ptr<glimvale::HintController> _hintController;
    std::unique_ptr<glimvale::ShuffleController> _shuffleController;
    std::unique_ptr<glimvale::BoardStateController> _boardStateController;
    std::unique_ptr<glimvale::GameStateController> _gameStateController;
    std::unique_ptr<glimvale::TouchStateController> _touchStateController;
    std::unique_ptr<glimvale::LevelDumper> _levelDumper;
    std::unique_ptr<glimvale::ProgressSnapshot> _progressSnapshot;
    engine::Ref<FallManagerComponent> _fallManager;
    engine::Ref<ItemHandlerComponent> _itemHandler;
    engine::Ref<LevelManagerComponent> _levelManager;
    engine::Ref<ToolManagerComponent> _toolManager;
    engine::Ref<SpinnerControllerComponent> _spinnerController;
    engine::Ref<glimvale::SpreadingBlockerManager> _spreadingBlockerManager;
    engine::Ref<MagicBallControllerComponent> _magicBallController;
    bool _subscribed = false;
};

}  // namespace glimvale
