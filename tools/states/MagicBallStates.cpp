/*
 * Moves magic balls and their minis along curves in coroutines, each ending in a change of state.
 * The ball flies to a target set beforehand and then enters the board. A mini is given its target
 * while its start event is being raised, plans a cubic Bezier curve from its position and heading,
 * and follows it frame by frame; a changed target stops that coroutine and starts another from
 * where the mini is. On arrival it takes its cell and detonates, and with no target it is
 * destroyed. Leaving the mini's state ends both the coroutine and the event subscription.
 */
#include "tools/states/MagicBallStates.h"

#include <cmath>
#include <utility>

#include "board/FlyMotion.h"
#include "core/events/EventManager.h"
#include "presentation/ItemServices.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Renderer.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "tools/MagicBall.h"
#include "tools/states/SpinnerStates.h"
#include "tools/states/ToolStates.h"

namespace glimvale {

namespace {

using engine::Vector3;
using engine::Mathf::PI;

constexpr std::string_view FlightSortingLayerName = "Animation";
constexpr int FlightSortingOrder = 99;

void FaceAlong(engine::Transform& transform, const Vector3& motion) {
    // The 90 degrees come off because the item's up axis, not its x axis, is to point along the
    // motion: moving right gives 0 - 90 = -90, moving up gives 90 - 90 = 0.
    const float degrees = std::atan2(motion.y, motion.x) * engine::Mathf::Rad2Deg - 90.0f;
    transform.SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

// The direction the item's up axis points, in radians from the x axis.
float Heading(const engine::Transform& transform) {
    // The double fmod brings negative angles into 0 to 360: -90 becomes 270. Adding a quarter turn
    // then gives 2 PI for an item facing right, so results run from PI / 2 up to 5 PI / 2 and not
    // from 0.
    const float degrees = std::fmod(std::fmod(transform.eulerAngles().z, 360.0f) + 360.0f, 360.0f);
    return degrees * engine::Mathf::Deg2Rad + PI / 2.0f;
}

}  // namespace

// --- The ball's flight onto the board ----------------------------------------------------------

StateMagicBallFlyingToBoard::StateMagicBallFlyingToBoard(Item& item,
                                                         ItemStateController& controller)
    : StateItemFlyingToBoard(item, controller) {
    JoinAllowedNextStatesOf<StateMagicBallFlyingToBoard, StateItemCreate>();
}

MagicBall& StateMagicBallFlyingToBoard::Ball() const {
    // The cast is unchecked, so this state may be given to a MagicBall and nothing else.
    return static_cast<MagicBall&>(OwnerItem());
}

void StateMagicBallFlyingToBoard::EnterState() {
    StateItemFlyingToBoard::EnterState();
    Ball().SetRegularAnimationTimeScale();
}

engine::Routine StateMagicBallFlyingToBoard::FlyToBoardRoutine() {
    MagicBall& ball = Ball();
    // The target must be set before the routine runs: without one it ends here, before the
    // particles, the flight and the change of state.
    if (!ball.FlyTarget)
        co_return;
    if (IParticleSystemGroup* particles = ball.activationParticles.Get()) {
        particles->SetActive(true);
        particles->Play(false);
    }
    // The animation is optional: a skeleton without it, or no skeleton at all, leaves the flight
    // itself unchanged.
    if (skeleton::SkeletonComponent* skeleton = ball.Skeleton();
        skeleton && skeleton->skeletonData() &&
        skeleton->skeletonData()->FindAnimation(MagicBall::FlyToBoardAnimationName))
        skeleton->animationState().SetAnimation(MagicBall::FlyToBoardAnimationTrack,
                                                MagicBall::FlyToBoardAnimationName, false);
    co_await MagicBallFlyRoutine(*ball.FlyTarget, LandingAngle);
    // Fetched again instead of reusing the earlier pointer, as the flight spans many frames and
    // the particles may have gone meanwhile.
    if (IParticleSystemGroup* particles = ball.activationParticles.Get())
        particles->WaitForCompletionAndReturnToParent(&ball.transform());
    OwnerController().ChangeState<StateItemEnterBoard>();
}

engine::Routine StateMagicBallFlyingToBoard::MagicBallFlyRoutine(Vector3 targetPos,
                                                                 int landingAngle) {
    Item& item = OwnerItem();
    if (auto* skeleton = item.SkeletonAnimationController())
        skeleton->PlayFlyAnimation();
    co_await MagicBallBezierCurveRoutine(targetPos, false, 0.0f, landingAngle, false);
    // Puts the item exactly on the target, wherever the curve's last step left it.
    item.SetItemPosition(targetPos);
}

// --- A mini's flight ---------------------------------------------------------------------------

StateMagicBallJrFlying::StateMagicBallJrFlying(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true, .moving = true}) {
    // The two ways out: detonating on arrival, destruction when no target was given.
    Allow<StateToolDetonating, StateItemDestroy>();
    // Released by a magic ball, or by the spinner that made it.
    JoinAllowedNextStatesOf<StateMagicBallJrFlying, StateItemCreate,
                            StateToolWaitingSpinnerDetonation>();
}

StateMagicBallJrFlying::~StateMagicBallJrFlying() {
    // Covers a state destroyed without having been exited; the event would otherwise still hold
    // its address. After a normal exit this does nothing.
    Unsubscribe();
}

MagicBallJr& StateMagicBallJrFlying::Mini() const {
    return static_cast<MagicBallJr&>(OwnerItem());
}

void StateMagicBallJrFlying::EnterState() {
    ItemState::EnterState();
    MagicBallJr& mini = Mini();
    BeginFlight();
    // The targeting aims the mini during this raise.
    EventManager::MagicBallJrStartedFlying(&mini);
    // Raised just for minis that carry a spinner's id; for the others the id is 0.
    if (mini.creatorSpinnerId != 0)
        EventManager::ItemRemovedFromBoard(&mini);
    // Can be tested only after the start event, which is where the target is set. Returning here
    // leaves both flags false, so ExitState has no coroutine to stop and no subscription to drop.
    if (!mini.HasTarget()) {
        OwnerController().ChangeState<StateItemDestroy>();
        return;
    }
    // Set before the coroutine starts, so that an exit reached from inside it already finds the
    // flag.
    _flightRoutineStarted = true;
    mini.StartMonitoredCoroutine(FlyToTarget(mini.TargetCoord(), false));
    // Subscribed after the start event, so a target change raised during it cannot launch a second
    // curve beside the first.
    EventManager::OnMagicBallJrTargetChanged.Subscribe(
        this, &StateMagicBallJrFlying::MagicBallJrTargetChangedEventHandler);
    _subscribed = true;
}

void StateMagicBallJrFlying::ExitState() {
    EndFlight();
    // A flight cut short does not reach the line in the curve routine that clears this.
    Mini().flying = false;
    if (std::exchange(_flightRoutineStarted, false))
        Mini().StopAllMonitoredCoroutines();
    Unsubscribe();
}

void StateMagicBallJrFlying::Unsubscribe() {
    // The exchange clears the flag as it reads it, so repeated calls unsubscribe once.
    if (std::exchange(_subscribed, false))
        EventManager::OnMagicBallJrTargetChanged.Unsubscribe(
            this, &StateMagicBallJrFlying::MagicBallJrTargetChangedEventHandler);
}

void StateMagicBallJrFlying::MagicBallJrTargetChangedEventHandler(
    const MagicBallJrTargetChangedEventArgs& args) {
    // The event is shared by all the minis in flight, so each one picks out its own.
    MagicBallJr& mini = Mini();
    if (args.MagicBallJr.Get() != &mini)
        return;
    // The old curve must stop first, or two coroutines would both write the position every frame.
    mini.StopAllMonitoredCoroutines();
    mini.StartMonitoredCoroutine(FlyToTarget(mini.TargetCoord(), true));
}

engine::Routine StateMagicBallJrFlying::FlyToTarget(Vector3 targetPos, bool newTarget) {
    MagicBallJr& mini = Mini();
    // The action particles start with the first curve and are not restarted on a change of target.
    if (!newTarget)
        mini.PlayActionParticleSystemGroup();
    co_await MagicBallBezierCurveRoutine(targetPos, newTarget);
    // The cast cuts towards zero, so the target is expected to hold whole cell coordinates: (3, 4)
    // gives cell (3, 4).
    const engine::Vector2Int cell(static_cast<int>(targetPos.x), static_cast<int>(targetPos.y));
    mini.PlaceItem(cell);
    mini.SetItemPosition(cell);
    mini.transform().SetPosition(targetPos);
    // Must stay the last step: leaving the state stops the monitored coroutines, this one among
    // them.
    OwnerController().ChangeState<StateToolDetonating>();
}

StateMagicBallJrFlying::Points StateMagicBallJrFlying::PlanCurve(const Vector3& p0,
                                                                 const Vector3& p3, float heading,
                                                                 bool newTarget, float r1,
                                                                 float r2) {
    const Vector3 offset = p3 - p0;
    const float bearing = FlyMotion::GetAngle(offset);

    // Leave along the heading, unless that runs almost straight at the target.
    float departure = heading;
    // With a bearing of 1.57 and a heading of 1.8, the gap of 0.23 is under PI / 4, so the mini
    // departs at 1.57 + 0.79 = 2.36 and the path bows out. After a change of target it keeps 1.8,
    // so there is no sudden turn in mid-flight.
    if (!newTarget && std::abs(heading - bearing) <= DepartureMinimumAngle)
        departure = heading > bearing ? bearing + DepartureMinimumAngle
                                      : bearing - DepartureMinimumAngle;

    // Arrive across the line from start to target, on the side the heading turns to.
    const bool turnsClockwise = heading < bearing && bearing < heading + PI;
    Vector3 arrival = (turnsClockwise ? Vector3(offset.y, -offset.x, 0.0f)
                                      : Vector3(-offset.y, offset.x, 0.0f))
                          .normalized();
    const float across = FlyMotion::GetAngle(arrival);
    // A heading between the bearing and the perpendicular replaces the perpendicular. For an
    // offset of (0, 4), bearing 1.57, a heading of 1.8 lies before the perpendicular at 3.14 and
    // is used itself; a heading of 4.0 lies past it and keeps (-1, 0).
    if ((heading > bearing && heading < across) || (heading <= bearing && heading > across))
        arrival = FlyMotion::GetNormalizedVectorFromAngle(heading);

    return {p0 + FlyMotion::GetNormalizedVectorFromAngle(departure) * r1, p3 + arrival * r2};
}

engine::Routine StateMagicBallJrFlying::MagicBallBezierCurveRoutine(Vector3 targetPos,
                                                                    bool newTarget) {
    MagicBallJr& mini = Mini();
    engine::Transform& transform = mini.transform();
    // Read from the transform, so a curve begun after a change of target carries on from the
    // mini's current place.
    const Vector3 start = transform.position();
    const float r1 = engine::Random::Range(ControlPointDistanceMin, ControlPointDistanceMax);
    const float r2 = engine::Random::Range(ControlPointDistanceMin, ControlPointDistanceMax);
    const Points points = PlanCurve(start, targetPos, Heading(transform), newTarget, r1, r2);
    if (engine::Renderer* renderer = mini.GetRenderer()) {
        renderer->SetSortingLayerName(FlightSortingLayerName);
        renderer->SetSortingOrder(FlightSortingOrder);
    }
    mini.p0 = start;
    mini.p1 = points.p1;
    mini.p2 = points.p2;
    mini.p3 = targetPos;
    mini.flying = true;
    // With value between 0 and 1 the factor runs from 1.0 to 1.4; 0.5 gives 1.2. It is drawn again
    // for each curve, so also after a change of target.
    const float speedFactor = 1.0f + SpeedFactorSpread * engine::Random::value();
    const auto& keys = mini.speedCurve.keys();
    const float endTime = keys.empty() ? 0.0f : keys.back().time;

    Vector3 last = start;
    // The step is added after the wait, so it uses the new frame's time. The last point can fall
    // short of the end: with an end of 1.0 and steps of 0.3 the loop stops after 0.9, and
    // FlyToTarget then sets the exact target.
    for (float t = 0.0f; t <= endTime; t += engine::Time::deltaTime() * speedFactor) {
        mini.time = t;
        const Vector3 position = FlyMotion::CalculateCubicBezierPoint(
            mini.speedCurve.Evaluate(t), mini.p0, mini.p1, mini.p2, mini.p3);
        transform.SetPosition(position);
        // Below 0.00001 units of movement the old rotation stays: a zero motion has no direction,
        // and atan2 would turn the mini to -90 degrees.
        if ((position - last).sqrMagnitude() >= 1e-10f)
            FaceAlong(transform, position - last);
        last = position;
        co_await engine::NextFrame{};
    }
    mini.flying = false;
    // Stands the mini upright again, undoing the turn it took from its last direction of flight.
    transform.SetRotation(engine::Quaternion::identity());
}

}  // namespace glimvale
