#pragma once

#include <memory>

#include "core/constants/Constants.h"
#include "core/extensions/DateTime.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "tools/IToolComboHandler.h"
#include "tools/ToolThresholds.h"

namespace glimvale {

class Board;
class Configurations;
class ProgressSnapshot;
class TileMatrix;
class Tool;
struct ComboCreatedEventArgs;
struct CreateBlastEventArgs;
struct EventArgsBase;
struct LinkCollapseFinishedEventArgs;

// The board component that turns links into tools and does what a tool asks of the board as
// a whole. A collapsed link leaves, on its last tile, the tool its length earns by the
// thresholds of the configuration (ToolThresholds): a rocket fires across the link's longer
// extent, a spinner is a mega spinner while the level-start snapshot says so. It also shakes
// the level camera, one shake at a time: requests during a shake are dropped. Two tools that
// met in a swipe (ComboCreated) are handed to the bound combo handler (IToolComboHandler): the
// combos (ToolCombos), bound when it wakes; with none bound they go off one after the other,
// the swiped tool first.
//
// On the board's object for the length of a level; subscribes when it is created and reads
// the thresholds when it starts and again on every ToolCountsChanged. Its routines are board
// work. Main thread only.
class ToolManagerComponent final
    : public di::Injectable<ToolManagerComponent, WorkMonitorableBehaviour> {
public:
    static constexpr float ShakeCameraDurationInSeconds = 0.5f;
    static constexpr float ShakeCameraStrength = 0.25f;
    static constexpr int ShakeCameraVibrato = 10;
    static constexpr float ShakeCameraRandomness = 90.0f;

    // The thresholds as last read, and the blast radius of the two-bomb combo.
    int bombCount = 0;
    int rocketCount = 0;
    int spinnerCount = 0;
    float superBombRadius = 0.0f;

    ToolManagerComponent() = default;
    // A copy of the board template starts with nothing read and no shake.
    ToolManagerComponent(const ToolManagerComponent& other);

    void InstallDependencies(Configurations& configurations);

    void Awake() override;
    // Reads the thresholds, then runs a shake to its end at once, so the first frame shows
    // none and no shake is marked running.
    void Start() override;
    void OnDestroy() override;

    // Keeps the board, its progress snapshot and its grid.
    void Configure(Board& board);

    // Rereads the thresholds from the configuration; counts that cannot form the table are
    // refused with a warning and the built-in defaults are used.
    void SetToolCounts();
    const ToolThresholds& GetToolCountList() const { return _toolCounts; }

    // The kind a link of `length` leaves: None below the shortest threshold. `color` plays no
    // part; the positions are the grid cells of the link's first and last piece.
    Constants::ItemType ChooseToolToCreate(int length, Constants::ItemColor color,
                                           engine::Vector2Int startPosition,
                                           engine::Vector2Int endPosition) const;
    // A rocket fires across the link's longer extent: a mostly sideways link leaves a vertical
    // rocket, a mostly upright one a horizontal rocket, and either, at even odds, when the two
    // extents are equal.
    static Constants::ItemType HorizontalOrVertical(engine::Vector2Int startPosition,
                                                    engine::Vector2Int endPosition);
    // Asks the item layer for the chosen tool on (endX, endY), made by the player; nothing
    // for a length that earns none.
    void CreateTool(int length, int startX, int startY, int endX, int endY,
                    Constants::ItemColor color);

    // Sets off a blast of `radius` around the tool (BlastCollider): a camera shake, the
    // area's hits and locks, and, once its tiles are released, a drop. Board work until then;
    // the routine's handle tells when it is over.
    engine::Coroutine CreateBlast(float radius, Tool& tool,
                                  Orvek::Extensions::TimeSpan delayBeforeReleasingTiles);

    // The grid of the board's current level; none before the first.
    TileMatrix* Grid() const { return _tileMatrix; }

    // Binds what two tools that met in a swipe turn into; nullptr unbinds it.
    void SetComboHandler(std::unique_ptr<IToolComboHandler> handler) {
        _comboHandler = std::move(handler);
    }

    // Shakes the level camera for ShakeCameraDurationInSeconds, unless a shake runs (or there
    // is no level camera).
    void ShakeCamera();
    bool CameraShaking() const { return _cameraShaking; }

private:
    template <class Apply>
    void ForEachSubscription(Apply&& apply);
    void ToolCountChangedEventHandler(const EventArgsBase& args);
    void ShakeCameraEventHandler(const EventArgsBase& args);
    void CreateBlastEventHandler(const CreateBlastEventArgs& args);
    engine::Routine CreateBlastRoutine(float radius, engine::Ref<Tool> tool,
                                       Orvek::Extensions::TimeSpan delayBeforeReleasingTiles);
    void LinkCollapseFinishedEventHandler(const LinkCollapseFinishedEventArgs& args);
    void ComboCreatedEventHandler(const ComboCreatedEventArgs& args);
    static engine::Routine DetonateOneAfterAnotherRoutine(engine::Ref<Tool> first,
                                                          engine::Ref<Tool> second);

    Configurations* _configurations = nullptr;
    engine::Ref<Board> _board;
    ProgressSnapshot* _progressSnapshot = nullptr;
    TileMatrix* _tileMatrix = nullptr;
    ToolThresholds _toolCounts;
    std::unique_ptr<IToolComboHandler> _comboHandler;
    tween::Tween _cameraShakeTween;
    bool _cameraShaking = false;
    bool _subscribed = false;
};

}  // namespace glimvale
