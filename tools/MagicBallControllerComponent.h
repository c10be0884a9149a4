#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <vector>

#include "board/Tile.h"
#include "core/constants/Constants.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "tools/MagicBall.h"

namespace glimvale {

class Board;
class TileMatrix;
struct EventArgsBase;
struct ItemCreatedEventArgs;
struct ItemDestroyedEventArgs;
struct MagicBallJrStartedFlyingEventArgs;
struct TaskCompletedEventArgs;

// Aims the mini magic balls. Every tile has a value: how much a hit there does for the open
// tasks (Tile::TilePointsForTask over the point set, the kinds whose destruction serves a
// task), raised or lowered around bottom collectibles and multiplied by the remaining count
// of a task-fly item's task. From the values come gains per tile and kind of hit: a single
// hit, a bomb blast of the mini template's bombComboRadius, or rocket lines (the better line
// alone while single rockets are on). Each flying mini, in the order the minis were made,
// gets the best tile for its kind of hit and claims its area, lowering the values there, so
// the next one goes elsewhere; a single hit prefers the least tile worth more than
// PreferMinGainThreshold and leaves rich tiles to stronger hits. Ties are drawn at random. A
// mini keeps its target unless another tile offers strictly more.
//
// The values are recomputed whenever a mini starts flying, an item is destroyed or a task is
// completed, while minis exist; with none, nothing is computed. A mini that finds no playing
// tile to aim at keeps no target (it then ends at once, see StateMagicBallJrFlying). A kind of
// hit has its gains made once while minis fly, when a mini first needs them; they are kept as
// the values stood before any claim, and each new assignment changes them only where values
// changed since the last, then works on a copy that each claim changes where its changed values
// reach. A gain is a sum of values, so this gives what making them afresh would.
//
// A board component on the board's object: busy while any mini is alive, so the board is not
// still while minis fly. The grids are made in Configure at the grid's size and reused.
// Main thread only.
class MagicBallControllerComponent final : public WorkMonitorableBehaviour {
public:
    static constexpr int PreferMinGainThreshold = 5;
    static constexpr int TileBelowCollectiblePointModifier = 1;
    static constexpr int CollectibleBehindForegroundPointModifier = 10;
    // The blast a bomb-mode mini's targeting assumes without a mini template.
    static constexpr float DefaultBombComboRadius = 2.5f;

    using Mode = MagicBall::Mode;
    using Matrix = Tile::TaskValueMatrix;

    struct Gain {
        engine::Vector2Int position;
        int gain = -1;
    };

    MagicBallControllerComponent() = default;
    // A copy of the board template starts with nothing kept.
    MagicBallControllerComponent(const MagicBallControllerComponent& other);

    void Awake() override;
    void OnDestroy() override;

    // Keeps the board and its grid and makes the grids at the grid's size.
    void Configure(Board& board);

    // Rocket-mode minis fire the better line alone: the session's rocketMagicBallSingle, taken in
    // Configure; on without a session.
    void SetSingleRocket(bool singleRocket);
    bool SingleRocket() const { return _singleRocket; }

    // Busy routines, or any mini alive.
    bool HasWorkInProgress() const override;

    // --- The targeting, as the handlers run it -------------------------------------------
    void CalculateMagicBallJrTargets();
    void ArrangePointForTasks();
    // Every tile's value, and the gains kept from the last values brought up to them.
    void CalculateValuePointMatrix();
    void CalculateGainMatrix(Mode mode);
    // The best tile for a kind of hit; none when the grid has no playing tile.
    std::optional<Gain> FindMaxGain(Mode mode);
    int GetGainFromPosition(int x, int y, Mode mode) const;
    void UpdateMagicBallValuePointMatrix(engine::Vector2Int position, Mode mode);

    const std::set<Constants::ItemType>& PointSet() const { return _taskItems; }
    const Matrix& ValuePointMatrix() const { return _aim.values; }
    const Matrix& GainMatrix(Mode mode) const;
    bool RowIsBetterThanColumn(engine::Vector2Int position) const;
    int LiveMagicBallJrCount() const { return static_cast<int>(_magicBallJrList.size()); }

private:
    template <class Apply>
    void ForEachSubscription(Apply&& apply);
    void ItemCreatedEventHandler(const ItemCreatedEventArgs& args);
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void TaskCompletedEventHandler(const TaskCompletedEventArgs& args);
    void MagicBallJrStartedFlyingEventHandler(const MagicBallJrStartedFlyingEventArgs& args);

    void MagicBallJrsLaunch();
    void ApplyBottomCollectible(int x, int y);
    // The remaining count of the open task the item's task-fly action serves; 0 for none.
    int RemainingTaskFlyCount(const Item* item) const;
    int RemainingTaskCount(Constants::ItemType taskType) const;
    // Visits the positions a hit of the mode centred on `centre` covers, repeats included.
    template <class Visit>
    void ForEachDetonationPosition(engine::Vector2Int centre, Mode mode, Visit&& visit) const;
    template <class Visit>
    void ForEachLinePosition(engine::Vector2Int centre, bool horizontal, Visit&& visit) const;
    // The gain grids: bomb, rocket, single hit.
    enum class GainKind { Bomb, Rocket, SingleHit };
    static constexpr std::size_t GainKinds = 3;
    static GainKind GainKindOf(Mode mode);
    // Values and the gains made from them, by kind of hit.
    struct Aim {
        Matrix values;
        std::array<Matrix, GainKinds> gains;
        // Whether a single rocket at the cell fires along its row.
        std::vector<std::vector<bool>> rocketRowIsBetter;
        std::vector<int> rowSums;
        std::vector<int> columnSums;
        // Which gain grids hold the gains of the values as they stand.
        std::array<bool, GainKinds> made{};

        Matrix& Gains(GainKind kind) { return gains[static_cast<std::size_t>(kind)]; }
        bool Made(GainKind kind) const { return made[static_cast<std::size_t>(kind)]; }
    };
    // Each row's and column's sum of the playing tiles' values, for the rocket gains.
    void SumLines(Aim& aim) const;
    // The kind's gains from the aim's values, every one afresh.
    void MakeGains(Aim& aim, GainKind kind) const;
    // The rocket gain at a centre from the line sums (and its orientation for a single rocket).
    void SetRocketGain(Aim& aim, int x, int y) const;
    // Changes one tile's value by `delta`, and with it every gain made that counts the tile.
    void ChangeValue(Aim& aim, engine::Vector2Int cell, int delta) const;
    // Brings the unclaimed gains up to the values just calculated, and starts the assignment
    // on a copy of them.
    void KeepUnclaimedGains();
    bool IsPlayingCell(int x, int y) const {
        return _playing[static_cast<std::size_t>(x * _height + y)];
    }
    // Best (or least above the threshold) gains among the playing tiles, ties at random.
    std::optional<Gain> FindMaxGainIndex(const Matrix& grid);
    std::optional<Gain> FindMinGainIndexAboveThreshold(const Matrix& grid);
    template <class Qualifies, class Better>
    std::optional<Gain> PickAmongPlayingTiles(const Matrix& grid, int start, Qualifies&& qualifies,
                                              Better&& better);
    std::optional<engine::Vector2Int> RandomPositionInsideBorder();
    int TilePoints(const Tile& tile, bool isUpdate) const;
    static bool IsSingleHitMode(Mode mode) { return mode != Mode::Bomb && mode != Mode::Rocket; }

    std::vector<engine::Ref<MagicBallJr>> _magicBallJrList;
    std::set<Constants::ItemType> _taskItems;
    engine::Ref<Board> _board;
    TileMatrix* _tileMatrix = nullptr;
    // What the assignment works on, claims and all.
    Aim _aim;
    // The last calculated values, before any claim, and the gains made from them.
    Aim _unclaimed;
    // A claim changed the values since they were calculated.
    bool _claimed = false;
    // The playing tiles' cells in board order, as the level made them, and by cell (column by
    // column) whether it is one.
    std::vector<engine::Vector2Int> _playingCells;
    std::vector<bool> _playing;
    int _height = 0;
    // The bomb-mode area around a centre, without the centre.
    std::vector<engine::Vector2Int> _bombAreaOffsets;
    // Reused by the searches.
    std::vector<engine::Vector2Int> _candidates;
    bool _singleRocket = true;
    bool _subscribed = false;
};

}  // namespace glimvale
