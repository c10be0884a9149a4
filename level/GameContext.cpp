/*
 * Runs the level scene: it builds the board from its template, loads the level and gives other
 * code a narrow set of operations on the board and its tiles. InstallDependencies has to come
 * before Start, which hands the container to the new board. Awake publishes the scene's camera and
 * background, and the touch lookup later finds the camera through that view. Operations fetch the
 * board anew on each call and do nothing, or return null or an empty list, when there is none.
 */
#include "level/GameContext.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "board/BoardTemplate.h"
#include "board/ItemHandlerComponent.h"
#include "board/ShuffleController.h"
#include "core/constants/DebugModeManager.h"
#include "core/events/EventManager.h"
#include "core/scenes/IGameSceneManager.h"
#include "items/Item.h"
#include "level/ILevelBackgroundHandler.h"
#include "level/LevelDumper.h"
#include "level/SessionManager.h"
#include "level/input/TouchStateController.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "platform/presentation/Camera.h"
#include "progress/cloud/IClientManager.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

using engine::Input;
using engine::KeyCode;


// Each pointer may be null, which turns off the features that need it.
void GameContext::InstallDependencies(di::Container& container,
                                      ProgressUtilities* progressUtilities,
                                      IGameSceneManager* gameSceneManager,
                                      IClientManager* clientManager,
                                      const DebugModeManager* debugModeManager) {
    _diContainer = &container;
    _progressUtilities = progressUtilities;
    _gameSceneManager = gameSceneManager;
    _clientManager = clientManager;
    // Read once, so switching debug mode later has no effect on this object.
    _developerKeys = debugModeManager && debugModeManager->DebugModeEnabled();
}

void GameContext::Awake() {
    _view.camera = sceneCamera;
    _view.background = backgroundHandler;
    _view.PublishIn(gameObject().scene());
}

void GameContext::OnDestroy() {
    _view.Withdraw();
}

void GameContext::Start() {
    if (!boardPrefab)
        throw std::logic_error("The level scene has no board template");
    _board = &CreateBoardFromTemplate(*boardPrefab, _diContainer, &transform());

    // Raised before the board is configured and its level loaded, so listeners can't count on
    // tiles being there yet.
    EventManager::BoardCreated();
    _board->Configure();
    _board->LoadLevel(level);
    // A level never opens on a board without a move.
    if (ShuffleController* shuffle = _board->ShuffleController())
        shuffle->CheckForShuffle();
}

// False without a container too, so the arrow keys stay off in a scene opened without a session.
bool GameContext::SessionExists() const {
    return _diContainer && _diContainer->TryResolve<SessionManager>();
}

// All shortcuts need left Alt. With Ctrl+R the scene reloads, except when the level editor is
// loaded; the right arrow raises the player's level before reloading, and the left arrow reloads
// at the same level.
void GameContext::Update() {
    if (!_developerKeys || !Input::GetKey(KeyCode::LeftAlt))
        return;
    if (Input::GetKey(KeyCode::LeftControl) && Input::GetKeyDown(KeyCode::R)) {
        if (!_gameSceneManager || !_gameSceneManager->IsLevelEditorLoaded())
            ReloadScene();
        return;
    }
    if (!SessionExists())
        return;
    if (Input::GetKeyDown(KeyCode::RightArrow)) {
        if (_progressUtilities)
            _progressUtilities->IncreasePlayerLevel();
        ReloadScene();
    } else if (Input::GetKeyDown(KeyCode::LeftArrow)) {
        ReloadScene();
    }
}

// --- Board operations ------------------------------------------------------------------------

void GameContext::LockBoard() {
    if (Board* board = _board.Get())
        board->LockBoard();
}

void GameContext::ReleaseLockBoard() {
    if (Board* board = _board.Get())
        board->ReleaseLockBoard();
}

// Null without a board or grid and for positions outside the border. The border test comes first,
// so the grid is never indexed with such a position, and LockTile and ReleaseLockTile ignore it.
Tile* GameContext::PlayableTile(int x, int y) const {
    const Board* board = _board.Get();
    const TileMatrix* grid = board ? board->TileMatrix() : nullptr;
    return grid && grid->IsInsideBorder(x, y) ? (*grid)(x, y) : nullptr;
}

void GameContext::LockTile(int x, int y) {
    if (Tile* tile = PlayableTile(x, y))
        tile->LockTile();
}

void GameContext::ReleaseLockTile(int x, int y) {
    if (Tile* tile = PlayableTile(x, y))
        tile->ReleaseLock();
}

void GameContext::SetMinLinkLength(int length) {
    Board* board = _board.Get();
    TouchStateController* touch = board ? board->TouchStateController() : nullptr;
    if (!touch)
        return;
    // A length below the default is not stored but puts the default back, so a link can't be made
    // shorter than that by this route.
    if (length < TouchStateController::DefaultMinLinkCount)
        touch->ResetMinLinkCount();
    else
        touch->MinLinkCount = length;
}

void GameContext::ResetMinLinkLength() {
    Board* board = _board.Get();
    if (TouchStateController* touch = board ? board->TouchStateController() : nullptr)
        touch->ResetMinLinkCount();
}

std::vector<Constants::TilePosition> GameContext::GetAllPlayableTilePositions() const {
    std::vector<Constants::TilePosition> positions;
    if (const Board* board = _board.Get(); board && board->TileMatrix())
        for (const Tile* tile : board->TileMatrix()->GetAllInsideBorderTiles())
            positions.push_back({tile->xIndex, tile->yIndex});
    return positions;
}

// The tiles are borrowed from the board, so the list should not be kept beyond the board's life.
std::vector<Tile*> GameContext::GetTileOfBlockers() const {
    std::vector<Tile*> tiles;
    if (const Board* board = _board.Get(); board && board->TileMatrix())
        for (Tile* tile : board->TileMatrix()->TileIterate())
            if (tile->GetItemBlocker())
                tiles.push_back(tile);
    return tiles;
}

Tile* GameContext::GetTouchedTile() const {
    return TileAtScreenPoint(gameObject().scene(), Input::mousePosition());
}

Tile* GameContext::TileAtScreenPoint(const engine::Scene& scene, engine::Vector3 screen) {
    const engine::Camera* camera = LevelView::CameraOf(scene);
    engine::Physics2DWorld* physics = engine::Physics2DWorld::Current();
    if (!camera || !physics)
        return nullptr;
    screen.z = 0.0f;
    const engine::Vector3 world = camera->ScreenToWorldPoint(screen);
    const engine::Vector2 point(world.x, world.y);
    const engine::LayerMask tiles =
        engine::LayerMask::Of(engine::LayerMask::NameToLayer(Constants::PathLayerName));
    // A line from the point to itself serves as a point test. At most four hits on the path layer
    // are looked at, and the first whose collider has a Tile on itself or a parent wins.
    std::array<engine::RaycastHit2D, 4> hits;
    const int count = physics->LinecastNonAlloc(point, point, hits, tiles);
    for (int index = 0; index < count; ++index)
        if (engine::Collider2D* collider = hits[static_cast<std::size_t>(index)].collider.Get())
            if (Tile* tile = collider->GetComponentInParent<Tile>())
                return tile;
    return nullptr;
}

// The target is the tile under the pointer at the moment of the call; with none there, nothing is
// placed.
void GameContext::PlaceTool(Constants::ItemType toolType) {
    if (const Tile* tile = GetTouchedTile())
        ItemHandlerComponent::RequireOf(*this).CreateAndPlaceItem(
            toolType, tile->xIndex, tile->yIndex, {.maker = ItemMaker::Player});
}

void GameContext::PlaceMagicBall() {
    StartCoroutine(PlaceMagicBallRoutine());
}

// Waits for the next press and places the ball where the pointer is then. The wait is used up by
// that one press, so a press beside the tiles places nothing and the call must be made again.
engine::Routine GameContext::PlaceMagicBallRoutine() {
    co_await engine::WaitUntil{[] { return Input::GetMouseButtonDown(0); }};
    PlaceTool(Constants::ItemType::MagicBall);
}

void GameContext::DumpLevel(std::string description) {
    const Board* board = _board.Get();
    const LevelDumper* dumper = board ? board->LevelDumper() : nullptr;
    const std::shared_ptr<const LevelFormat> dump =
        dumper ? dumper->GetPreviousLevelDump() : nullptr;
    if (!_clientManager || !dump)
        return;
    // A dump can only have come from a board, so `board` is not null here. The level in play gives
    // the name, and the dump's own name is used when the board has no level.
    const LevelFormat* playing = board->Level();
    _clientManager->UploadLevelAsset(*dump, std::move(description),
                                     playing ? playing->name : dump->name);
}

void GameContext::LevelQuit() {
    EventManager::LevelQuit();
}

void GameContext::ReloadScene() {
    if (_gameSceneManager)
        _gameSceneManager->ReloadActiveSceneAsync();
}

}  // namespace glimvale
