#pragma once

// The magic balls' flights: the ball's flight from the meter onto the board, and a mini's
// flight to the tile the targeting picks for it, turning whenever that pick changes.

#include "items/states/ItemFlightStates.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"

namespace glimvale {

class MagicBall;
class MagicBallJr;
struct MagicBallJrTargetChangedEventArgs;

// The thrower puts the ball's slot on the target cell, sets its fly target and changes to this
// state: the ball flies there with its activation particles along a magic-ball curve, landing
// along LandingAngle, and enters the board, taking the place of what held the cell.
class StateMagicBallFlyingToBoard final : public StateItemFlyingToBoard {
public:
    static constexpr int LandingAngle = 135;

    StateMagicBallFlyingToBoard(Item& item, ItemStateController& controller);
    void EnterState() override;

protected:
    engine::Routine FlyToBoardRoutine() override;

private:
    engine::Routine MagicBallFlyRoutine(engine::Vector3 targetPos, int landingAngle);
    MagicBall& Ball() const;
};

// A mini's flight. Entering raises MagicBallJrStartedFlying, on which the targeting gives the
// mini its first target at once, then flies a cubic curve there; MagicBallJrTargetChanged for
// this mini starts a new curve from where it is. On arrival it takes its target cell and goes
// off (StateToolDetonating). A mini that gets no target (no playing tile to aim at) is
// destroyed at once instead of flying nowhere for ever.
class StateMagicBallJrFlying final : public StateItemFlying {
public:
    // The control points lie this far from the curve's ends, drawn anew for each point.
    static constexpr float ControlPointDistanceMin = 3.0f;
    static constexpr float ControlPointDistanceMax = 5.0f;
    // A departure this close to the target's bearing is turned away by the same angle.
    static constexpr float DepartureMinimumAngle = engine::Mathf::PI / 4.0f;
    // Each flight runs up to this much faster than its curve says, drawn once per flight.
    static constexpr float SpeedFactorSpread = 0.4f;

    StateMagicBallJrFlying(Item& item, ItemStateController& controller);
    ~StateMagicBallJrFlying() override;
    void EnterState() override;
    void ExitState() override;
    bool IsMoving() const override { return true; }

    // The control points of a curve from `p0` to `p3` for a mini whose up axis points along
    // `heading` (radians from the x axis); `r1` and `r2` are the control distances.
    struct Points {
        engine::Vector3 p1, p2;
    };
    static Points PlanCurve(const engine::Vector3& p0, const engine::Vector3& p3, float heading,
                            bool newTarget, float r1, float r2);

private:
    void MagicBallJrTargetChangedEventHandler(const MagicBallJrTargetChangedEventArgs& args);
    void Unsubscribe();
    engine::Routine FlyToTarget(engine::Vector3 targetPos, bool newTarget);
    engine::Routine MagicBallBezierCurveRoutine(engine::Vector3 targetPos, bool newTarget);
    MagicBallJr& Mini() const;

    bool _flightRoutineStarted = false;
    bool _subscribed = false;
};

}  // namespace glimvale
