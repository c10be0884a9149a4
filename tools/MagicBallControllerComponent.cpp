/*
 * Picks the tile each flying mini heads for. Item events keep the list of minis, and a mini taking
 * off, an item destroyed or a task completed starts a new round. A round values every tile by the
 * level's tasks, sums those values into a gain for each centre and kind of hit, and lets the minis
 * choose one after another. Each choice lowers the values it would use up in _aim, so the next
 * mini sees what is left, while _unclaimed keeps the same figures without claims for the next
 * round to start from. Configure must have run for the current board, or there is no grid to aim
 * on.
 */
#include "tools/MagicBallControllerComponent.h"

#include <algorithm>
#include <limits>

#include "board/Board.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/effects/ItemActions.h"
#include "level/LevelManagerComponent.h"
#include "level/SessionManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "presentation/pool/PrefabLibrary.h"
#include "tools/states/MagicBallStates.h"

namespace glimvale {

namespace {

using engine::Vector2Int;

// The first index is x and the second y, so there is one inner vector for each column.
void Resize(MagicBallControllerComponent::Matrix& matrix, int width, int height) {
    matrix.assign(static_cast<std::size_t>(width),
                  std::vector<int>(static_cast<std::size_t>(height), 0));
}

int& At(MagicBallControllerComponent::Matrix& matrix, int x, int y) {
    return matrix[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

int At(const MagicBallControllerComponent::Matrix& matrix, int x, int y) {
    return matrix[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

// The bomb-mode radius the targeting assumes: the mini template's, when templates are built.
float BombComboRadius() {
    const PrefabTables& tables = PrefabLibrary::Tables();
    if (!tables.IsFilled())
        return MagicBallControllerComponent::DefaultBombComboRadius;
    const engine::GameObject* prefab = tables.MagicBallJr();
    const MagicBallJr* mini = prefab ? prefab->GetComponent<MagicBallJr>() : nullptr;
    return mini ? mini->bombComboRadius : MagicBallControllerComponent::DefaultBombComboRadius;
}

const TaskFlyAction* TaskFlyActionOf(const Item* item) {
    return item ? item->TaskFlyActionComponent() : nullptr;
}

}  // namespace

// Only the setting is copied. The board, the minis and the subscription stay at their defaults, so
// the copy subscribes in its own Awake and needs its own Configure.
MagicBallControllerComponent::MagicBallControllerComponent(
    const MagicBallControllerComponent& other)
    : WorkMonitorableBehaviour(other), _singleRocket(other._singleRocket) {}

// Awake and OnDestroy both walk this one list, so an event added here is subscribed and
// unsubscribed alike.
template <class Apply>
void MagicBallControllerComponent::ForEachSubscription(Apply&& apply) {
    using Self = MagicBallControllerComponent;
    apply(EventManager::OnItemCreated, &Self::ItemCreatedEventHandler);
    apply(EventManager::OnItemDestroyed, &Self::ItemDestroyedEventHandler);
    apply(EventManager::OnTaskCompleted, &Self::TaskCompletedEventHandler);
    apply(EventManager::OnMagicBallJrStartedFlying, &Self::MagicBallJrStartedFlyingEventHandler);
}

void MagicBallControllerComponent::Awake() {
    WorkMonitorableBehaviour::Awake();
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Subscribe(this, handler); });
    _subscribed = true;
}

void MagicBallControllerComponent::OnDestroy() {
    // The exchange makes a second call, or one without an Awake before it, do nothing.
    if (!std::exchange(_subscribed, false))
        return;
    ForEachSubscription(
        [this](auto& handlers, auto handler) { handlers.Unsubscribe(this, handler); });
}

void MagicBallControllerComponent::Configure(Board& board) {
    _board = &board;
    // Without a tile matrix both sizes are 0 and the grids below come out empty.
    _tileMatrix = board.TileMatrix();
    const int width = _tileMatrix ? _tileMatrix->Width() : 0;
    const int height = _tileMatrix ? _tileMatrix->Height() : 0;
    // Both aims get the same sizes, which the copying and the value changes between them rely on.
    for (Aim* aim : {&_aim, &_unclaimed}) {
        Resize(aim->values, width, height);
        for (Matrix& gains : aim->gains)
            Resize(gains, width, height);
        aim->rocketRowIsBetter.assign(static_cast<std::size_t>(width),
                                      std::vector<bool>(static_cast<std::size_t>(height)));
        aim->rowSums.assign(static_cast<std::size_t>(height), 0);
        aim->columnSums.assign(static_cast<std::size_t>(width), 0);
        // A cleared flag marks the gains as not yet built; FindMaxGain builds them when a mini of
        // that mode first asks.
        aim->made.fill(false);
    }
    _claimed = false;
    _playingCells.clear();
    _height = height;
    // One flat list, column after column: the index is x * height + y, so with height 9 the cell
    // (2, 3) is entry 21. The cells stay false until the loop below marks those inside the border.
    _playing.assign(static_cast<std::size_t>(width * height), false);
    if (_tileMatrix)
        for (const Tile* tile : _tileMatrix->GetAllInsideBorderTiles()) {
            _playingCells.emplace_back(tile->xIndex, tile->yIndex);
            _playing[static_cast<std::size_t>(tile->xIndex * height + tile->yIndex)] = true;
        }
    // The disc is worked out once per Configure, so a later change of the template's radius has no
    // effect until the next one.
    _bombAreaOffsets = TileMatrix::GetBlastNeighborOffsets(BombComboRadius());
    _candidates.clear();
    // Room for every cell, so that the list need not grow while tiles are being compared.
    _candidates.reserve(static_cast<std::size_t>(width * height));
    // An empty set makes the next calculation gather the task kinds anew.
    _taskItems.clear();
    _magicBallJrList.clear();
    // A normal game's session says whether rocket-mode minis fire one line; without one the
    // setting stays as it is.
    if (const SessionManager* session =
            board.Container() ? board.Container()->TryResolve<SessionManager>() : nullptr)
        _singleRocket = session->rocketMagicBallSingle;
}

// The rocket gains are made another way: those kept no longer hold.
void MagicBallControllerComponent::SetSingleRocket(bool singleRocket) {
    _singleRocket = singleRocket;
    // Both flags must go: KeepUnclaimedGains copies the flags of _unclaimed into _aim, so one left
    // set there would bring the old rocket gains back.
    for (Aim* aim : {&_aim, &_unclaimed})
        aim->made[static_cast<std::size_t>(GainKind::Rocket)] = false;
}

bool MagicBallControllerComponent::HasWorkInProgress() const {
    if (WorkMonitorableBehaviour::HasWorkInProgress())
        return true;
    // Handles whose mini is gone compare equal to null, so stale entries do not keep the board
    // busy.
    return std::any_of(_magicBallJrList.begin(), _magicBallJrList.end(),
                       [](const engine::Ref<MagicBallJr>& mini) { return mini != nullptr; });
}

// --- Handlers ----------------------------------------------------------------------------------

void MagicBallControllerComponent::ItemCreatedEventHandler(const ItemCreatedEventArgs& args) {
    if (auto* mini = engine::ComponentAs<MagicBallJr>(args.item.Get()))
        _magicBallJrList.emplace_back(mini);
}

void MagicBallControllerComponent::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    // The sweep also drops entries whose mini has already gone.
    if (const auto* mini = engine::ComponentAs<MagicBallJr>(args.item.Get()))
        std::erase_if(_magicBallJrList, [mini](const engine::Ref<MagicBallJr>& entry) {
            return !entry || entry.Get() == mini;
        });
    // Runs for any destroyed item, not just a mini, because its tile's value may have changed;
    // with no mini listed the call returns at once.
    CalculateMagicBallJrTargets();
}

void MagicBallControllerComponent::TaskCompletedEventHandler(const TaskCompletedEventArgs&) {
    // With no mini the set is only forgotten, and built afresh when a mini next needs it.
    if (_magicBallJrList.empty()) {
        _taskItems.clear();
        return;
    }
    // The task kinds come first, since the new values are worked out from them.
    ArrangePointForTasks();
    CalculateMagicBallJrTargets();
}

void MagicBallControllerComponent::MagicBallJrStartedFlyingEventHandler(
    const MagicBallJrStartedFlyingEventArgs&) {
    CalculateMagicBallJrTargets();
}

// --- Values ------------------------------------------------------------------------------------

void MagicBallControllerComponent::CalculateMagicBallJrTargets() {
    if (_magicBallJrList.empty() || !_tileMatrix)
        return;
    if (_taskItems.empty())
        ArrangePointForTasks();
    // The values must be fresh before the minis choose: the last round's claims are still in _aim
    // and are wiped by this call.
    CalculateValuePointMatrix();
    MagicBallJrsLaunch();
}

// A missing level manager and a kind that is no task both give 0, which callers take as "no
// multiplier".
int MagicBallControllerComponent::RemainingTaskCount(Constants::ItemType taskType) const {
    const LevelManagerComponent* levelManager = _board ? _board->LevelManager() : nullptr;
    if (!levelManager)
        return 0;
    const auto& tasks = levelManager->GetCurrentLevelTask();
    const auto task = tasks.find(taskType);
    return task == tasks.end() ? 0 : task->second;
}

int MagicBallControllerComponent::RemainingTaskFlyCount(const Item* item) const {
    const TaskFlyAction* action = TaskFlyActionOf(item);
    return action ? RemainingTaskCount(action->GetTaskFlyType()) : 0;
}

void MagicBallControllerComponent::ArrangePointForTasks() {
    _taskItems.clear();
    const LevelManagerComponent* levelManager = _board ? _board->LevelManager() : nullptr;
    if (!levelManager || !_tileMatrix)
        return;
    const auto& tasks = levelManager->GetCurrentLevelTask();
    for (const auto& [kind, count] : tasks)
        _taskItems.insert(kind);
    // An item may feed a task under another kind than its own. If its fly action reports kind A
    // and A is a task, the item's own itemType joins the set, so its tile is valued as well.
    // Container blockers join whatever the tasks are.
    for (const Item* item : _tileMatrix->ItemIterate()) {
        const TaskFlyAction* action = TaskFlyActionOf(item);
        if ((action && tasks.contains(action->GetTaskFlyType())) ||
            engine::ComponentAs<ContainerBlocker>(item))
            _taskItems.insert(item->itemType);
    }
}

int MagicBallControllerComponent::TilePoints(const Tile& tile, bool isUpdate) const {
    // The present values are handed over too, so a result may depend on what has been filled in or
    // claimed so far. Valuing passes false for isUpdate; the claim of an ordinary tile passes
    // true.
    return tile.TilePointsForTask(_taskItems, _aim.values, isUpdate);
}

void MagicBallControllerComponent::CalculateValuePointMatrix() {
    const TileMatrix& grid = *_tileMatrix;
    for (int x = 0; x < grid.Width(); ++x) {
        // Within a column y must rise: ApplyBottomCollectible adjusts lower cells, and a later
        // visit would overwrite the adjustment.
        for (int y = 0; y < grid.Height(); ++y) {
            const Tile* tile = grid.TryGet(x, y);
            int& value = At(_aim.values, x, y);
            value = tile ? TilePoints(*tile, false) : 0;
            if (!tile)
                continue;
            const Item* mid = tile->GetItemAtOrder(Constants::ItemOrder::Mid);
            if (mid && mid->IsBottomCollectible())
                ApplyBottomCollectible(x, y);
            // `value` refers to the grid cell, so a bonus just added for a covered collectible is
            // multiplied as well. A value of 5 with 3 still to collect becomes 15.
            if (const int remaining = RemainingTaskFlyCount(mid); remaining > 0)
                value *= remaining;
        }
    }
    KeepUnclaimedGains();
}

void MagicBallControllerComponent::KeepUnclaimedGains() {
    _claimed = false;
    const bool anyMade = std::find(_unclaimed.made.begin(), _unclaimed.made.end(), true) !=
                         _unclaimed.made.end();
    if (anyMade)
        for (int x = 0; x < _tileMatrix->Width(); ++x)
            for (int y = 0; y < _tileMatrix->Height(); ++y)
                if (const int delta = At(_aim.values, x, y) - At(_unclaimed.values, x, y))
                    ChangeValue(_unclaimed, Vector2Int(x, y), delta);
    // Same sizes: the copy reuses the grids' storage.
    _unclaimed.values = _aim.values;
    _aim.gains = _unclaimed.gains;
    _aim.rocketRowIsBetter = _unclaimed.rocketRowIsBetter;
    _aim.rowSums = _unclaimed.rowSums;
    _aim.columnSums = _unclaimed.columnSums;
    // Kinds not built so far stay unmarked and are made on demand.
    _aim.made = _unclaimed.made;
}

// A collectible that can fall makes the ordinary tiles below it a little more worth clearing
// when they are worth little, and a little less when they are worth much; one held under a
// fore item is worth opening up. The tiles below come earlier in the grid order, so they are
// valued already.
void MagicBallControllerComponent::ApplyBottomCollectible(int x, int y) {
    const TileMatrix& grid = *_tileMatrix;
    // The caller has found a tile at this cell, so the lookup is not checked.
    const Tile& tile = *grid.TryGet(x, y);
    if (tile.HasFallableItem()) {
        for (int row = y - 1; row >= 0; --row) {
            const Tile* below = grid.TryGet(x, row);
            // Gaps and tiles outside the border are passed over, and the walk goes on below them.
            if (!below || !below->IsInsideBorder())
                continue;
            const Item* mid = below->GetItemAtOrder(Constants::ItemOrder::Mid);
            // Other collectibles and items with a fly action keep the value they earned
            // themselves.
            if (mid && (mid->IsBottomCollectible() || TaskFlyActionOf(mid)))
                continue;
            int& value = At(_aim.values, x, row);
            value += value <= PreferMinGainThreshold ? TileBelowCollectiblePointModifier
                                                     : -TileBelowCollectiblePointModifier;
        }
        // A collectible that can fall gets no bonus on its own cell, even with a fore item there.
        return;
    }
    const Item* fore = tile.GetItemAtOrder(Constants::ItemOrder::Fore);
    if (fore && !Constants::CurtainItemTypes.Contains(fore->itemType))
        At(_aim.values, x, y) += CollectibleBehindForegroundPointModifier;
}

// --- Areas and gains ---------------------------------------------------------------------------

template <class Visit>
void MagicBallControllerComponent::ForEachLinePosition(Vector2Int centre, bool horizontal,
                                                       Visit&& visit) const {
    const TileMatrix& grid = *_tileMatrix;
    const int length = horizontal ? grid.Width() : grid.Height();
    for (int i = 0; i < length; ++i) {
        const Vector2Int position = horizontal ? Vector2Int(i, centre.y) : Vector2Int(centre.x, i);
        // The same cells that SumLines adds up, so claims along a line and the line's gain cover
        // the same tiles.
        if (grid.IsInsideBorder(position.x, position.y))
            visit(position);
    }
}

// A rocket pair covers the column, then the row, then its centre once more; a bomb its disc
// and then its centre; a single hit the tile alone.
template <class Visit>
void MagicBallControllerComponent::ForEachDetonationPosition(Vector2Int centre, Mode mode,
                                                             Visit&& visit) const {
    if (mode == Mode::Rocket) {
        ForEachLinePosition(centre, false, visit);
        // The centre lies on both lines and is visited again at the end, three times in all.
        // SetRocketGain counts it the same way.
        ForEachLinePosition(centre, true, visit);
    } else if (mode == Mode::Bomb) {
        for (const Vector2Int& offset : _bombAreaOffsets) {
            const Vector2Int position = centre + offset;
            // Bounds, not the border: a disc may count grid cells outside the playing area, unlike
            // a line. ChangeValue uses the same test and has to stay in step with it.
            if (_tileMatrix->IsWithinBounds(position.x, position.y))
                visit(position);
        }
    }
    visit(centre);
}

// Starts from zero and adds the playing cells alone, so one pass serves every rocket centre.
void MagicBallControllerComponent::SumLines(Aim& aim) const {
    std::fill(aim.rowSums.begin(), aim.rowSums.end(), 0);
    std::fill(aim.columnSums.begin(), aim.columnSums.end(), 0);
    for (const Vector2Int cell : _playingCells) {
        const int value = At(aim.values, cell.x, cell.y);
        aim.columnSums[static_cast<std::size_t>(cell.x)] += value;
        aim.rowSums[static_cast<std::size_t>(cell.y)] += value;
    }
}

MagicBallControllerComponent::GainKind MagicBallControllerComponent::GainKindOf(Mode mode) {
    switch (mode) {
        case Mode::Bomb:
            return GainKind::Bomb;
        case Mode::Rocket:
            return GainKind::Rocket;
        // Every mode other than Bomb and Rocket shares one set of gains, so minis of those modes
        // compete for the same figures.
        default:
            return GainKind::SingleHit;
    }
}

const MagicBallControllerComponent::Matrix& MagicBallControllerComponent::GainMatrix(
    Mode mode) const {
    // Reads whatever is stored: the gains of this mode must have been made first, which
    // FindMaxGain sees to.
    return _aim.gains[static_cast<std::size_t>(GainKindOf(mode))];
}

// Filled in for single rockets alone; for a pair the stored flag has no meaning.
bool MagicBallControllerComponent::RowIsBetterThanColumn(Vector2Int position) const {
    return _aim.rocketRowIsBetter[static_cast<std::size_t>(position.x)]
                                 [static_cast<std::size_t>(position.y)];
}

// Relies on line sums that match aim.values. With a row sum of 7, a column sum of 9 and 2 on the
// centre, a single rocket gains 9 and fires along the column, while a pair gains 9 + 7 + 2 = 18.
void MagicBallControllerComponent::SetRocketGain(Aim& aim, int x, int y) const {
    const int row = aim.rowSums[static_cast<std::size_t>(y)];
    const int column = aim.columnSums[static_cast<std::size_t>(x)];
    int& gain = At(aim.Gains(GainKind::Rocket), x, y);
    if (_singleRocket) {
        // Ties fire along the row.
        const bool rowIsBetter = row >= column;
        gain = rowIsBetter ? row : column;
        aim.rocketRowIsBetter[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] =
            rowIsBetter;
    } else {
        gain = column + row + At(aim.values, x, y);
    }
}

void MagicBallControllerComponent::MakeGains(Aim& aim, GainKind kind) const {
    // A rocket covers whole lines: their sums are made once, not once per centre.
    if (kind == GainKind::Rocket)
        SumLines(aim);
    const Mode mode = kind == GainKind::Bomb     ? Mode::Bomb
                      : kind == GainKind::Rocket ? Mode::Rocket
                                                 : Mode::None;
    Matrix& gains = aim.Gains(kind);
    for (int x = 0; x < _tileMatrix->Width(); ++x) {
        for (int y = 0; y < _tileMatrix->Height(); ++y) {
            if (kind == GainKind::Rocket) {
                SetRocketGain(aim, x, y);
                continue;
            }
            int gain = 0;
            // A cell visited twice is added twice, so the gain follows the visiting order's
            // repeats exactly.
            ForEachDetonationPosition(Vector2Int(x, y), mode, [&aim, &gain](Vector2Int position) {
                gain += At(aim.values, position.x, position.y);
            });
            At(gains, x, y) = gain;
        }
    }
    aim.made[static_cast<std::size_t>(kind)] = true;
}

// Called at most once per kind while its flag stays set; from then on ChangeValue keeps the gains
// right cell by cell.
void MagicBallControllerComponent::CalculateGainMatrix(Mode mode) {
    const GainKind kind = GainKindOf(mode);
    MakeGains(_aim, kind);
    // Kept for the next assignments: as they are when no claim came since the values, else
    // from the values before the claims.
    if (!_claimed) {
        const std::size_t index = static_cast<std::size_t>(kind);
        _unclaimed.gains[index] = _aim.gains[index];
        if (kind == GainKind::Rocket) {
            _unclaimed.rocketRowIsBetter = _aim.rocketRowIsBetter;
            _unclaimed.rowSums = _aim.rowSums;
            _unclaimed.columnSums = _aim.columnSums;
        }
        _unclaimed.made[index] = true;
    } else {
        MakeGains(_unclaimed, kind);
    }
}

// A gain is a sum of values, so a changed value changes the gains that count it by as much: a
// single hit's own, a bomb's at every centre whose disc holds the tile (the disc's offsets
// taken back from the tile), and a rocket's along the tile's row and column (a single
// rocket's taken afresh from the changed line sums).
void MagicBallControllerComponent::ChangeValue(Aim& aim, Vector2Int cell, int delta) const {
    // The value changes first, because SetRocketGain reads it for a pair's centre.
    At(aim.values, cell.x, cell.y) += delta;
    if (aim.Made(GainKind::SingleHit))
        At(aim.Gains(GainKind::SingleHit), cell.x, cell.y) += delta;
    if (aim.Made(GainKind::Bomb)) {
        Matrix& bomb = aim.Gains(GainKind::Bomb);
        At(bomb, cell.x, cell.y) += delta;
        for (const Vector2Int& offset : _bombAreaOffsets) {
            // A centre holds the cell if centre + offset is the cell. For cell (4, 4) and offset
            // (1, 0) that is the centre (3, 4).
            const Vector2Int centre = cell - offset;
            if (_tileMatrix->IsWithinBounds(centre.x, centre.y))
                At(bomb, centre.x, centre.y) += delta;
        }
    }
    if (!aim.Made(GainKind::Rocket))
        return;
    if (!IsPlayingCell(cell.x, cell.y)) {
        // Off the lines: only a rocket pair's own centre counts the tile.
        if (!_singleRocket)
            At(aim.Gains(GainKind::Rocket), cell.x, cell.y) += delta;
        return;
    }
    // Both sums must be changed before either loop, since each centre's gain reads its row and its
    // column. Only centres on this row or column can differ; the cell itself is set twice, to the
    // same result.
    aim.rowSums[static_cast<std::size_t>(cell.y)] += delta;
    aim.columnSums[static_cast<std::size_t>(cell.x)] += delta;
    for (int x = 0; x < _tileMatrix->Width(); ++x)
        SetRocketGain(aim, x, cell.y);
    for (int y = 0; y < _tileMatrix->Height(); ++y)
        SetRocketGain(aim, cell.x, y);
}

int MagicBallControllerComponent::GetGainFromPosition(int x, int y, Mode mode) const {
    // Anything that is not a playing cell gains 0, so a mini aimed there turns as soon as
    // something better than 0 turns up.
    if (!_tileMatrix || !_tileMatrix->IsWithinBounds(x, y) || !IsPlayingCell(x, y))
        return 0;
    return At(GainMatrix(mode), x, y);
}

// --- Choosing ----------------------------------------------------------------------------------

// Visits the playing tiles in grid order: a gain that `qualifies` and is `better` than the
// best so far starts the list of candidates anew, an equal one joins it.
template <class Qualifies, class Better>
std::optional<MagicBallControllerComponent::Gain>
MagicBallControllerComponent::PickAmongPlayingTiles(const Matrix& grid, int start,
                                                    Qualifies&& qualifies, Better&& better) {
    int best = start;
    _candidates.clear();
    for (const Vector2Int cell : _playingCells) {
        const int gain = At(grid, cell.x, cell.y);
        if (!qualifies(gain))
            continue;
        // With gains 4, 7, 7, 2 looked at for the largest, 4 opens the list, the first 7 replaces
        // it, the second 7 joins and 2 is passed over; one of the two sevens is then drawn.
        if (better(gain, best)) {
            best = gain;
            _candidates.clear();
        } else if (gain != best) {
            continue;
        }
        _candidates.push_back(cell);
    }
    if (_candidates.empty() || best < 0) {
        // Nothing worth hitting (claims took more than the tiles held): anywhere will do.
        const std::optional<Vector2Int> anywhere = RandomPositionInsideBorder();
        if (!anywhere)
            return std::nullopt;
        // The gain of -1 lets a mini keep the target it has, as long as that still gains -1 or
        // more.
        return Gain{*anywhere, -1};
    }
    const int pick = engine::Random::Range(0, static_cast<int>(_candidates.size()));
    return Gain{_candidates[static_cast<std::size_t>(pick)], best};
}

std::optional<MagicBallControllerComponent::Gain>
MagicBallControllerComponent::FindMaxGainIndex(const Matrix& grid) {
    // Starting from -1, a gain of 0 already counts as better, so a board of zeros still offers all
    // its playing tiles.
    return PickAmongPlayingTiles(
        grid, -1, [](int) { return true; }, [](int gain, int best) { return gain > best; });
}

std::optional<MagicBallControllerComponent::Gain>
MagicBallControllerComponent::FindMinGainIndexAboveThreshold(const Matrix& grid) {
    // Starting from the largest int lets the first gain above the threshold open the list.
    return PickAmongPlayingTiles(
        grid, std::numeric_limits<int>::max(),
        [](int gain) { return gain > PreferMinGainThreshold; },
        [](int gain, int best) { return gain < best; });
}

// Uniform over the playing tiles, as drawing cells until one is a playing tile would be; none
// when the grid has no playing tile, where that draw would never end.
std::optional<Vector2Int> MagicBallControllerComponent::RandomPositionInsideBorder() {
    if (_playingCells.empty())
        return std::nullopt;
    const int pick = engine::Random::Range(0, static_cast<int>(_playingCells.size()));
    return _playingCells[static_cast<std::size_t>(pick)];
}

// A bomb or rocket goes for the largest gain. A single hit does so only while that gain is at or
// below the threshold; above it, the hit takes the smallest gain that still exceeds the threshold.
// With a threshold of T and gains T + 1 and T + 5, it picks T + 1.
std::optional<MagicBallControllerComponent::Gain> MagicBallControllerComponent::FindMaxGain(
    Mode mode) {
    if (!_aim.Made(GainKindOf(mode)))
        CalculateGainMatrix(mode);
    const Matrix& gains = GainMatrix(mode);
    std::optional<Gain> best = FindMaxGainIndex(gains);
    if (!IsSingleHitMode(mode) || !best || best->gain <= PreferMinGainThreshold)
        return best;
    return FindMinGainIndexAboveThreshold(gains);
}

// The minis choose in list order, which is the order of their creation, and each sees the claims
// of those before it. A mini that keeps its target must claim it again, since every round starts
// without claims.
void MagicBallControllerComponent::MagicBallJrsLaunch() {
    for (const engine::Ref<MagicBallJr>& entry : _magicBallJrList) {
        MagicBallJr* mini = entry.Get();
        if (!mini || !mini->isActiveAndEnabled() ||
            !mini->CurrentStateIs<StateMagicBallJrFlying>())
            continue;
        const Mode mode = mini->GetMode();
        // Asked afresh for each mini, as the claim just made may have changed the best tile.
        const std::optional<Gain> best = FindMaxGain(mode);
        if (!best)
            continue;  // no playing tile to aim at
        const engine::Vector3 target = mini->TargetCoord();
        const Vector2Int current(static_cast<int>(target.x), static_cast<int>(target.y));
        // A first target means the mini is leaving, so it is taken off the tile it stands on.
        // After that it is on its way and only its target changes.
        if (!mini->HasTarget()) {
            if (Tile* own = _tileMatrix->TryGet(mini->xIndex, mini->yIndex))
                own->RemoveItem(mini);
        } else if (GetGainFromPosition(current.x, current.y, mode) >= best->gain ||
                   current == best->position) {
            // A tie keeps the target, so a mini does not swing between equal tiles: with 6 at its
            // target it stays for a best of 6 and turns for 7. No change event is raised here.
            UpdateMagicBallValuePointMatrix(current, mode);
            continue;
        }
        mini->SetTargetCoord(engine::Vector3(static_cast<float>(best->position.x),
                                             static_cast<float>(best->position.y), 0.0f));
        mini->SetTargetTile((*_tileMatrix)(best->position.x, best->position.y));
        mini->targetValue = best->gain;
        if (mode == Mode::Rocket) {
            mini->singleRocket = _singleRocket;
            // The direction is read before the claim below, which lowers the line sums and may
            // turn the row's advantage into the column's.
            mini->rocketIsHorizontal = _singleRocket && RowIsBetterThanColumn(best->position);
        }
        // Raised once target, tile and rocket flags are all set, so that listeners find them
        // complete.
        EventManager::MagicBallJrTargetChanged(mini);
        UpdateMagicBallValuePointMatrix(best->position, mode);
    }
}

// --- Claims ------------------------------------------------------------------------------------

void MagicBallControllerComponent::UpdateMagicBallValuePointMatrix(Vector2Int position, Mode mode) {
    // Set before any value changes: from here on, gains made for the first time in this round need
    // a separate copy built without claims.
    _claimed = true;
    const auto claim = [this](Vector2Int cell) {
        const int value = At(_aim.values, cell.x, cell.y);
        const Tile* tile = _tileMatrix->TryGet(cell.x, cell.y);
        // Nothing is left to claim at 0. Values below 0 do go on, as a claim may take more than
        // the tile held.
        if (value == 0 || !tile)
            return;
        const Item* top = tile->GetTopDown();
        if (const auto* container = engine::ComponentAs<ContainerBlocker>(top)) {
            const int points = TilePoints(*tile, false);
            const int health = container->GetTotalHealth();
            // Guards the division below.
            if (health == 0)
                return;
            // A hit on one cell wears down the whole container, so every cell it covers loses one
            // hit's share. With 12 points and a total health of 4 each loses 3; the division is
            // whole, so 10 points would cost 2.
            for (const Vector2Int& covered : container->GetIndices())
                if (_tileMatrix->IsWithinBounds(covered.x, covered.y))
                    ChangeValue(_aim, covered, -(points / health));
            return;
        }
        // A task item is worth the same to every hit until it is gone.
        if (const int remaining = RemainingTaskFlyCount(top); remaining > 0) {
            // The change is chosen so that the value ends at points times remaining, whatever it
            // was. With 5 points, 3 remaining and a value of 17 the change is -2, which leaves 15.
            ChangeValue(_aim, cell, TilePoints(*tile, false) * remaining - value);
            return;
        }
        ChangeValue(_aim, cell, -TilePoints(*tile, true));
    };
    if (mode == Mode::Rocket && _singleRocket)
        ForEachLinePosition(position, RowIsBetterThanColumn(position), claim);
    else
        ForEachDetonationPosition(position, mode, claim);
}

}  // namespace glimvale
