#pragma once

// Flights: onto the board to a reserved tile, and off the board into the task panel (pieces
// also fly into curtains). A flight lifts the item above the board, shows its trail and moves
// it along a cubic Bezier curve whose control points are drawn at random; the base also holds
// the hop-off that precedes a flight to the task panel and the magic balls' curve.

#include <optional>
#include <string_view>

#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"

namespace glimvale {

class StateItemFlying : public ItemState {
public:
    static constexpr int FlySortingOrder = 99;
    static constexpr std::string_view FlySortingLayerName = "UI";
    // The flight time of flights into the task panel and into curtains.
    static constexpr float FlyDurationInSeconds = 1.5f;
    static constexpr float WaitBeforeHoppingOffInSeconds = 0.0f;
    // The most curve time a magic ball's flight takes when none is given.
    static constexpr float MagicBallFlyTimeMax = 1.4f;
    // The scale an item grows to as it leaves, before it shrinks to its end scale.
    static constexpr float FlyingScaleFactor = 1.1f;
    static constexpr float FlyingScaleStepInSeconds = 0.375f;
    static constexpr float HopOffStepInSeconds = 0.25f;

    // A flight's curve from p0 to the target p3, and the curve time it takes.
    struct Curve {
        engine::Vector3 p0, p1, p2, p3;
        float flyTime = 0.0f;
    };

    // The curve of an item's flight. `rotationZDegrees` turns the item's up direction, which the
    // curve leaves along (kept at least AngleShiftMaxValue from the target's bearing unless the
    // flight turns to a new target); `r1` and `r2` are the control distances. The curve stays
    // in the fly area, on the right of x = 0. A flight time of 0 or less means the time for the
    // distance (ItemFlyTime).
    static Curve PlanItemCurve(const engine::Vector3& start, float rotationZDegrees,
                               const engine::Vector3& target, bool newTarget, float flyTime, int r1,
                               int r2);
    // The curve of a magic ball's flight: it lands along `landingAngle` degrees.
    static Curve PlanMagicBallCurve(const engine::Vector3& start, float rotationZDegrees,
                                    const engine::Vector3& target, bool newTarget, float flyTime,
                                    int landingAngle, int r1, int r2);
    // Curve times for a distance: at least ItemFlyTimeMax for items, at most
    // MagicBallFlyTimeMax for magic balls.
    static float ItemFlyTime(float distance);
    static float MagicBallFlyTime(float distance);

    // Set when a flight to the task panel has really left its tile.
    bool StartedMoving() const { return _startedMoving; }
    // The scale the item ends its flight with.
    float FlyingEndScale() const { return _flyingEndScale; }

    // Flies the item to `target` on the item curve and puts it there at its end scale. The
    // landing angle is not used for items.
    engine::Routine ItemFlyRoutine(engine::Vector3 target, int landingAngle, float flyTime);
    // The curves, frame by frame; with `placeOnArrive` the item handler puts the item on the
    // target's tile at the end.
    engine::Routine ItemBezierCurveRoutine(engine::Vector3 target, bool newTarget, float flyTime,
                                           int landingAngle, bool placeOnArrive);
    engine::Routine MagicBallBezierCurveRoutine(engine::Vector3 target, bool newTarget,
                                                float flyTime, int landingAngle,
                                                bool placeOnArrive);
    // The plain hop-off before a flight to the task panel; the item leaves the board on it.
    engine::Routine HopOffFromBoardRoutine();

protected:
    StateItemFlying(Item& item, ItemStateController& controller, Flags flags,
                    float flyingEndScale = 1.0f);
    void SetStartedMoving(bool startedMoving);

    // Lifts the item above the board for the flight: its renderer on the fly layer, its trail
    // playing, its shadow hidden.
    void BeginFlight();
    // Puts the renderer back and lets the trail finish; false when no flight had begun.
    bool EndFlight();
    void ForgetUse() override;

private:
    engine::Routine FollowCurve(Curve curve, bool faceAlongMotion);
    void PlaceOnArrival(const engine::Vector3& target);

    engine::Ref<engine::Renderer> _flyingRenderer;
    int _oldSortingLayerId = 0;
    int _oldSortingOrder = 0;
    float _flyingEndScale;
    bool _flightBegun = false;
    bool _startedMoving = false;
};

// Flies to the tile of the item's FlyTarget, which the flight reserves until it leaves, then
// enters the board. Without a FlyTarget there is nothing to fly to: the item enters the board
// where it stands, and nothing is reserved or freed.
class StateItemFlyingToBoard : public StateItemFlying {
public:
    StateItemFlyingToBoard(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;

    // The tile the flight reserved, while it holds it.
    const std::optional<engine::Vector2Int>& ReservedTile() const { return _reservedTile; }

protected:
    // Flies to the target, then enters the board; a tool the level places itself does not fly.
    virtual engine::Routine FlyToBoardRoutine();
    void ForgetUse() override;

private:
    std::optional<engine::Vector2Int> _reservedTile;
    bool _flightRoutineStarted = false;
};

// Hops off the board and flies into the task counter of the item's kind, then is destroyed.
// Reports moving only once the hop-off has started moving.
class StateItemFlyingToTaskPanel final : public StateItemFlying {
public:
    static constexpr float FlyingEndScaleToTaskPanel = 0.625f;
    // The hedgehog's body sits this far from its tile position.
    static constexpr engine::Vector3 HedgehogOffset{0.0126f, -0.49f, 0.0f};

    StateItemFlyingToTaskPanel(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;
    bool IsMoving() const override { return StartedMoving(); }

    // Where the item flies: the counter of its kind, else of its task kind; none when the
    // level has no panel or no such counter.
    static std::optional<engine::Vector3> FindTarget(const Item& item);

private:
    engine::Routine FlyToTaskPanelRoutine(engine::Vector3 target);
};

}  // namespace glimvale
