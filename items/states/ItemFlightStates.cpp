/*
 * Moves an item along a cubic Bezier curve while it is busy, and leaves the state when the curve
 * is done. Entering a state finds the target, calls BeginFlight and starts a routine; the routine
 * plans a curve once, FollowCurve steps it a frame at a time, and a change of state at the end
 * runs ExitState. ExitState calls EndFlight, whose result tells whether a flight had begun and so
 * whether the closing event is due. With no target the state moves on at once, and neither
 * BeginFlight nor an opening event happens. Scale and hop animations are owned by the routines'
 * local objects, so they end with the routine.
 */
#include "items/states/ItemFlightStates.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "board/FlyMotion.h"
#include "board/ItemHandlerComponent.h"
#include "core/events/EventManager.h"
#include "items/FlightServices.h"
#include "items/Item.h"
#include "presentation/ItemServices.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemStateController.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Renderer.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "tools/Tool.h"

namespace glimvale {

namespace {

using engine::Vector3;
using engine::Mathf::PI;

constexpr float FullTurn = 2.0f * PI;
// The skeleton's hop-off plays faster than authored.
constexpr float HopOffSkeletonTimeScale = 1.5f;
// Stands for "no angle given". Only the final rotation of the magic ball tests for it, where it
// means standing upright.
constexpr int NoLandingAngle = -1;

// Brings an angle into 0 up to, but not including, a full turn: -PI/2 becomes 3PI/2. Only one turn
// is added before the remainder, so the input must not be below -FullTurn; atan2 gives -PI at the
// lowest.
float WrapRadians(float angle) {
    return std::fmod(angle + FullTurn, FullTurn);
}

// Where a curve starts from: the item's up direction and the way to the target.
struct CurveFrame {
    float upAngle = 0.0f;  // radians from the x axis
    Vector3 offset;        // target - start
    float distance = 0.0f;
    // Measured with x first, atan2(x, y), unlike the up angle; the curves were shaped with it.
    float bearing = 0.0f;
};

CurveFrame MakeFrame(const Vector3& start, float rotationZDegrees, const Vector3& target) {
    CurveFrame frame;
    // fmod keeps the sign of its first operand, so a full turn is added and the remainder taken
    // again: -90 gives 270, and 450 gives 90.
    const float degrees = std::fmod(std::fmod(rotationZDegrees, 360.0f) + 360.0f, 360.0f);
    // An item with no rotation points along +y, hence the quarter turn added. The sum is not
    // wrapped again, so it runs from PI/2 up to just under 5PI/2.
    frame.upAngle = degrees * engine::Mathf::Deg2Rad + PI / 2.0f;
    frame.offset = target - start;
    frame.distance = frame.offset.magnitude();
    const Vector3 direction = frame.offset.normalized();
    // With x first, a target straight above gives 0 and one straight to the right gives PI/2, so
    // the angle grows clockwise.
    frame.bearing = WrapRadians(std::atan2(direction.x, direction.y));
    return frame;
}

// Up, unless the flight would then leave almost straight at its target: then turned to
// AngleShiftMaxValue off the bearing, on the up direction's side. A flight turning to a new
// target leaves straight up.
Vector3 StartDirection(const CurveFrame& frame, bool newTarget) {
    constexpr float Shift = FlyMotion::AngleShiftMaxValue;
    const float up = frame.upAngle;
    const float bearing = frame.bearing;
    float angle = up;
    if (!newTarget) {
        if (bearing < up && up - bearing < Shift)
            angle = bearing + Shift;
        else if (bearing >= up && bearing - up <= Shift)
            angle = bearing - Shift;
    }
    return FlyMotion::GetNormalizedVectorFromAngle(angle);
}

Vector3 ClampToFlyArea(const Vector3& point) {
    return {std::clamp(point.x, FlyMotion::FlyMinPosX, FlyMotion::FlyMaxPosX),
            std::clamp(point.y, FlyMotion::FlyMinPosY, FlyMotion::FlyMaxPosY), point.z};
}

int DrawControlDistance() {
    return engine::Random::Range(FlyMotion::ControlPointsRandomCoefficientMin,
                                 FlyMotion::ControlPointsRandomCoefficientMax);
}

// Board items face the camera along z, so looking along a motion is a turn about z that
// points the item's up axis that way.
void FaceAlong(engine::Transform& transform, const Vector3& motion) {
    // An item's up axis is at 90 degrees when it has no rotation, so that much is taken off: a
    // motion of (0, 1) gives 0 and a motion of (1, 0) gives -90.
    const float degrees = std::atan2(motion.y, motion.x) * engine::Mathf::Rad2Deg - 90.0f;
    transform.SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, degrees));
}

// A flight's value animation ends with the routine that made it: at its end when the flight
// got through, where it stands when the routine was stopped (a reset or a destroy), so none
// outlives its flight or touches an item already reset for its next use.
template <class Animation>
class FlightAnimation {
public:
    explicit FlightAnimation(const Animation& animation) : _animation(animation) {}
    // Copying is barred because each copy would kill the same animation again when it went out of
    // scope.
    FlightAnimation(const FlightAnimation&) = delete;
    FlightAnimation& operator=(const FlightAnimation&) = delete;
    ~FlightAnimation() { _animation.Kill(_completed); }

    // Only sets the mark; the animation is brought to its end later, by the destructor. A routine
    // that is stopped never gets to this call, so its animation is killed where it stands.
    void Complete() { _completed = true; }
    const Animation& animation() const { return _animation; }

private:
    Animation _animation;
    bool _completed = false;
};

}  // namespace

// --- StateItemFlying: curves -----------------------------------------------------------------

StateItemFlying::StateItemFlying(Item& item, ItemStateController& controller, Flags flags,
                                 float flyingEndScale)
    : ItemState(item, controller, flags), _flyingEndScale(flyingEndScale) {}

// Clears what one use of the state left behind. _startedMoving is written directly, so unlike
// SetStartedMoving this does not call NoteFallInputsChanged.
void StateItemFlying::ForgetUse() {
    _flyingRenderer.Reset();
    _oldSortingLayerId = 0;
    _oldSortingOrder = 0;
    _flightBegun = false;
    _startedMoving = false;
}

// The constant is a lower bound here: short flights all take ItemFlyTimeMax, and beyond that the
// time grows with the square root of the distance.
float StateItemFlying::ItemFlyTime(float distance) {
    return std::max(std::sqrt(distance), FlyMotion::ItemFlyTimeMax);
}

// The cap takes hold from a distance of 1.96: a distance of 1 gives 1, while a distance of 4 would
// give 2 and is cut to 1.4.
float StateItemFlying::MagicBallFlyTime(float distance) {
    return std::min(std::sqrt(distance), MagicBallFlyTimeMax);
}

// Works only from its arguments, the random distances included, so the same input gives the same
// curve.
StateItemFlying::Curve StateItemFlying::PlanItemCurve(const Vector3& start, float rotationZDegrees,
                                                      const Vector3& target, bool newTarget,
                                                      float flyTime, int r1, int r2) {
    const CurveFrame frame = MakeFrame(start, rotationZDegrees, target);
    // The side the curve bows out to follows where the bearing lies from the up angle.
    const bool withinHalfTurnPastUp =
        frame.bearing > frame.upAngle && frame.bearing < frame.upAngle + PI;
    const Vector3 side =
        withinHalfTurnPastUp ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.0f, 0.0f, -1.0f);
    // The cross product with the z axis gives a direction at right angles to the flight, and the
    // sign of z picks the side. For an unrotated item and a target to its right, bearing and up
    // angle are both PI/2, so z is -1 and p2 lies above the target.
    const Vector3 perpendicular = Vector3::Cross(frame.offset, side).normalized();

    Curve curve;
    curve.p0 = start;
    curve.p1 = ClampToFlyArea(start + StartDirection(frame, newTarget) * static_cast<float>(r1));
    curve.p2 = ClampToFlyArea(target + perpendicular * static_cast<float>(r2));
    curve.p3 = target;
    // Mirrors points left of x = 0 to the right: an x of -2 becomes 2. p3 is left out so that the
    // curve still ends exactly at the target.
    for (Vector3* point : {&curve.p0, &curve.p1, &curve.p2})
        point->x = std::abs(point->x);
    curve.flyTime = flyTime > 0.0f ? flyTime : ItemFlyTime(frame.distance);
    return curve;
}

StateItemFlying::Curve StateItemFlying::PlanMagicBallCurve(const Vector3& start,
                                                           float rotationZDegrees,
                                                           const Vector3& target, bool newTarget,
                                                           float flyTime, int landingAngle, int r1,
                                                           int r2) {
    const CurveFrame frame = MakeFrame(start, rotationZDegrees, target);
    // p2 is set back from the target, opposite to the landing direction, so the last stretch from
    // p2 to p3 runs along landingAngle. For 90 the approach angle is -90: p2 lies below the target
    // and the ball comes in moving up. Clamping p2 to the fly area can bend this direction.
    const float approach = (static_cast<float>(landingAngle) - 180.0f) * engine::Mathf::Deg2Rad;

    Curve curve;
    curve.p0 = start;
    curve.p1 = ClampToFlyArea(start + StartDirection(frame, newTarget) * static_cast<float>(r1));
    curve.p2 = ClampToFlyArea(target + FlyMotion::GetNormalizedVectorFromAngle(approach) *
                                           static_cast<float>(r2));
    curve.p3 = target;
    curve.flyTime = flyTime > 0.0f ? flyTime : MagicBallFlyTime(frame.distance);
    return curve;
}

// The curve is taken by value because the routine is suspended between frames and must own its
// copy. flyTime is curve time, not seconds: t advances by the frame time multiplied by
// ItemFlyTimeScale. The loop ends once t passes flyTime, so the last point set can lie a little
// short of p3.
engine::Routine StateItemFlying::FollowCurve(Curve curve, bool faceAlongMotion) {
    Item& item = OwnerItem();
    Vector3 last = curve.p0;
    for (float t = 0.0f; t <= curve.flyTime;
         t += FlyMotion::ItemFlyTimeScale * engine::Time::deltaTime()) {
        // A curve without time (a magic ball already at its target) lands at once.
        const float progress = curve.flyTime > 0.0f ? t / curve.flyTime : 1.0f;
        const Vector3 point =
            FlyMotion::CalculateCubicBezierPoint(progress, curve.p0, curve.p1, curve.p2, curve.p3);
        item.SetItemPosition(point);
        if (faceAlongMotion) {
            const Vector3 motion = point - last;
            // On the first pass of a timed curve the point is still p0 and the motion is zero,
            // which has no direction; atan2 would give 0 and turn the item to -90. Motions shorter
            // than 1e-5 therefore keep the rotation as it is.
            if (motion.sqrMagnitude() >= 1e-10f)
                FaceAlong(item.transform(), motion);
            last = point;
        }
        co_await engine::NextFrame{};
    }
}

// Position and rotation are read when the routine runs, so a flight after a hop-off starts from
// where the hop left the item.
engine::Routine StateItemFlying::ItemBezierCurveRoutine(Vector3 target, bool newTarget,
                                                        float flyTime, int /*landingAngle*/,
                                                        bool placeOnArrive) {
    engine::Transform& transform = OwnerItem().transform();
    const int r1 = DrawControlDistance();
    const int r2 = DrawControlDistance();
    const Curve curve = PlanItemCurve(transform.position(), transform.eulerAngles().z, target,
                                      newTarget, flyTime, r1, r2);
    FlightAnimation grow(tween::Scale(transform, FlyingScaleFactor, FlyingScaleStepInSeconds)
                             .SetEase(tween::Ease::InOutSine));
    // The delay equals the length of the growing step, so the two scale animations follow one
    // another: up until 0.375 seconds, then to the end scale by 0.75.
    FlightAnimation shrink(tween::Scale(transform, _flyingEndScale, FlyingScaleStepInSeconds)
                               .SetEase(tween::Ease::InOutSine)
                               .SetDelay(FlyingScaleStepInSeconds));
    co_await FollowCurve(curve, false);
    // Reached only when the curve was followed to its end. Both animations are then finished as
    // the locals are destroyed, before the awaiting routine goes on.
    grow.Complete();
    shrink.Complete();
    if (placeOnArrive)
        PlaceOnArrival(target);
}

engine::Routine StateItemFlying::MagicBallBezierCurveRoutine(Vector3 target, bool newTarget,
                                                             float flyTime, int landingAngle,
                                                             bool placeOnArrive) {
    engine::Transform& transform = OwnerItem().transform();
    const int r1 = DrawControlDistance();
    const int r2 = DrawControlDistance();
    const Curve curve = PlanMagicBallCurve(transform.position(), transform.eulerAngles().z, target,
                                           newTarget, flyTime, landingAngle, r1, r2);
    FlightAnimation grow(tween::Scale(transform, 1.0f, curve.flyTime / 2.0f));
    co_await FollowCurve(curve, true);
    grow.Complete();
    if (placeOnArrive)
        PlaceOnArrival(target);
    // Uses the same quarter turn as FaceAlong, so a landing angle of 90 leaves the ball with no
    // rotation. Setting it here replaces the direction of the last step, which only comes near the
    // landing angle.
    const float landing =
        landingAngle == NoLandingAngle ? 0.0f : static_cast<float>(landingAngle) - 90.0f;
    transform.SetRotation(engine::Quaternion::Euler(0.0f, 0.0f, landing));
}

void StateItemFlying::PlaceOnArrival(const Vector3& target) {
    // Off a board (an item flown on its own) there is no tile to land on.
    if (ItemHandlerComponent* handler = ItemHandlerComponent::Of(OwnerItem()))
        handler->PlaceItemToTile(OwnerItem(), static_cast<int>(target.x),
                                 static_cast<int>(target.y));
}

// Passes false for placeOnArrive: the position is set directly here, and the item handler is not
// asked to place the item on a tile.
engine::Routine StateItemFlying::ItemFlyRoutine(Vector3 target, int landingAngle, float flyTime) {
    Item& item = OwnerItem();
    if (auto* skeleton = item.SkeletonAnimationController())
        skeleton->PlayFlyAnimation();
    co_await ItemBezierCurveRoutine(target, false, flyTime, landingAngle, false);
    // FollowCurve may stop just short of the target, so the exact position is set here. The end
    // scale below is likewise set outright and does not depend on how far the scale animations
    // got.
    item.SetItemPosition(target);
    item.transform().SetLocalScale(Vector3::one() * _flyingEndScale);
}

engine::Routine StateItemFlying::HopOffFromBoardRoutine() {
    Item& item = OwnerItem();
    if (item.itemType == Constants::ItemType::GoldCoin)
        for (engine::Animator* animator : item.GetComponentsInChildren<engine::Animator>(true))
            animator->SetEnabled(true);

    if (auto* skeleton = item.SkeletonAnimationController()) {
        // With a skeleton the animation does the whole hop, and the removal is announced only
        // after it has finished.
        co_await item.StartMonitoredCoroutine(
            skeleton->PlayHopOffAnimationRoutine(HopOffSkeletonTimeScale));
        EventManager::ItemRemovedFromBoard(&item);
        co_return;
    }

    co_await engine::WaitForSeconds{WaitBeforeHoppingOffInSeconds};
    engine::Transform& transform = item.transform();
    const float startY = transform.position().y;
    // Each step goes to an absolute height worked out from startY, not from the step before. From
    // 3 the item dips to 2.5, rises to 4 and settles at 3.75, in three steps of 0.25 seconds.
    auto step = [&transform](float y) {
        return tween::MoveY(transform, y, HopOffStepInSeconds).SetEase(tween::Ease::InOutCubic);
    };
    FlightAnimation hop(tween::Sequence::Create()
                            .Append(step(startY - 0.5f))
                            .AppendCallback([this, &item] {
                                // The item has left its tile.
                                SetStartedMoving(true);
                                EventManager::ItemRemovedFromBoard(&item);
                            })
                            .Append(step(startY + 1.0f))
                            .Append(step(startY + 0.75f)));
    // Waiting here keeps the local animation alive until the hop is over. If the routine is
    // stopped earlier, its destructor kills the hop midway, and a removal callback not yet reached
    // does not run.
    co_await hop.animation();
}

// --- StateItemFlying: entry and exit ---------------------------------------------------------

void StateItemFlying::BeginFlight() {
    Item& item = OwnerItem();
    _flyingRenderer = item.GetRenderer();
    if (engine::Renderer* renderer = _flyingRenderer.Get()) {
        _oldSortingLayerId = renderer->sortingLayerID();
        _oldSortingOrder = renderer->sortingOrder();
        renderer->SetSortingLayerName(FlySortingLayerName);
        renderer->SetSortingOrder(FlySortingOrder);
    }
    if (IParticleSystemGroup* trail = item.flyTrailParticles.Get()) {
        trail->SetActive(true);
        trail->Play(false);
    }
    if (auto* shadow = item.shadowSpriteRenderer.Get())
        shadow->SetEnabled(false);
    _flightBegun = true;
}

bool StateItemFlying::EndFlight() {
    // Clears the mark while reading it, so a second call, or a call without BeginFlight, changes
    // nothing and returns false. The exit code relies on this to send its closing event at most
    // once per flight.
    if (!std::exchange(_flightBegun, false))
        return false;
    Item& item = OwnerItem();
    if (engine::Renderer* renderer = _flyingRenderer.Get()) {
        renderer->SetSortingLayerID(_oldSortingLayerId);
        renderer->SetSortingOrder(_oldSortingOrder);
    }
    _flyingRenderer.Reset();
    if (IParticleSystemGroup* trail = item.flyTrailParticles.Get())
        trail->WaitForCompletionAndReturnToParent(&item.transform());
    return true;
}

// --- StateItemFlyingToBoard --------------------------------------------------------------------

StateItemFlyingToBoard::StateItemFlyingToBoard(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true, .moving = true}) {
    Allow<StateItemEnterBoard>();
}

void StateItemFlyingToBoard::EnterState() {
    ItemState::EnterState();
    Item& item = OwnerItem();
    // Nothing to fly to: waiting here would keep the item busy for ever.
    if (!item.FlyTarget) {
        // The change of state leads to ExitState with no flight begun and no tile reserved, so no
        // event is sent from there. The return matters, since this state is no longer current.
        OwnerController().ChangeState<StateItemEnterBoard>();
        return;
    }
    BeginFlight();
    // The casts drop the fraction, so a target x of 3.7 reserves column 3. The tile is stored
    // because ExitState must free the same one, whatever has happened to FlyTarget by then.
    _reservedTile = engine::Vector2Int(static_cast<int>(item.FlyTarget->x),
                                       static_cast<int>(item.FlyTarget->y));
    EventManager::ReservedAsFlyTarget(_reservedTile->x, _reservedTile->y);
    // Set before the start because a routine that does not fly reaches its change of state without
    // waiting; ExitState must find the mark even if that happens during the start call.
    _flightRoutineStarted = true;
    item.StartMonitoredCoroutine(FlyToBoardRoutine());
}

void StateItemFlyingToBoard::ForgetUse() {
    StateItemFlying::ForgetUse();
    _reservedTile.reset();
    _flightRoutineStarted = false;
}

engine::Routine StateItemFlyingToBoard::FlyToBoardRoutine() {
    Item& item = OwnerItem();
    const auto* tool = engine::ComponentAs<Tool>(&item);
    const bool flies = !tool || tool->triggerItemFlyRoutine;
    // The target is handed over by value, so the flight keeps its own copy when FlyTarget is
    // reset. A time of 0 lets the distance decide. A tool that does not fly goes straight on, and
    // ExitState undoes the reservation and the lift.
    if (flies && item.FlyTarget)
        co_await ItemFlyRoutine(*item.FlyTarget, NoLandingAngle, 0.0f);
    // Keep this the last statement: ExitState stops the item's monitored coroutines, and this
    // routine is one of them.
    OwnerController().ChangeState<StateItemEnterBoard>();
}

void StateItemFlyingToBoard::ExitState() {
    Item& item = OwnerItem();
    const bool flew = EndFlight();
    // Cleared so that a later entry does not fly to an old target.
    item.FlyTarget.reset();
    // Only a tile this flight reserved is freed, exactly once.
    if (const auto tile = std::exchange(_reservedTile, std::nullopt))
        EventManager::FreedAsTarget(tile->x, tile->y);
    if (flew)
        EventManager::ItemEndedFlyingToBoard(&item);
    // However the flight ends (landed, or cut short by a reset), nothing of it goes on.
    if (std::exchange(_flightRoutineStarted, false))
        item.StopAllMonitoredCoroutines();
    if (auto* skeleton = item.SkeletonAnimationController(); skeleton && flew)
        skeleton->StopAnimation(ISkeletonAnimationController::AnimationType::Fly);
}

// --- StateItemFlyingToTaskPanel ------------------------------------------------------------------

StateItemFlyingToTaskPanel::StateItemFlyingToTaskPanel(Item& item, ItemStateController& controller)
    : StateItemFlying(item, controller, {.busy = true}, FlyingEndScaleToTaskPanel) {
    // This state sets busy but not the moving flag, because IsMoving is overridden to follow
    // StartedMoving.
    Allow<StateItemDestroy>();
    JoinAllowedNextStatesOf<StateItemFlyingToTaskPanel, StateItemCreate, StateItemStill>();
}

std::optional<Vector3> StateItemFlyingToTaskPanel::FindTarget(const Item& item) {
    di::Container* container = item.DiContainer();
    const ITaskPanel* panel = container ? container->TryResolve<ITaskPanel>() : nullptr;
    if (!panel)
        return std::nullopt;
    std::optional<Vector3> target = panel->FindTaskCounterPosition(item.itemType);
    // The task kind is tried only when it differs from the item's own kind, as the same lookup
    // would fail again.
    if (!target && item.TaskType() != item.itemType)
        target = panel->FindTaskCounterPosition(item.TaskType());
    // Applied to whichever counter was found: a counter at (2, 3) becomes a target of (2.0126,
    // 2.51).
    if (target && item.itemType == Constants::ItemType::Hedgehog)
        *target += HedgehogOffset;
    return target;
}

void StateItemFlyingToTaskPanel::EnterState() {
    ItemState::EnterState();
    Item& item = OwnerItem();
    // Clears what an earlier use may have left, before the target is looked up, so the item
    // reports no movement until its hop-off begins.
    SetStartedMoving(false);
    const std::optional<Vector3> target = FindTarget(item);
    if (!target) {
        // A flight with nowhere to go would never end; the item is collected where it is.
        engine::Debug::LogWarning(engine::Format(
            "Item '{0}' of kind {1} has no task counter to fly to and is destroyed in place",
            item.name(), Constants::ToString(item.itemType)));
        OwnerController().ChangeState<StateItemDestroy>();
        return;
    }
    BeginFlight();
    EventManager::ItemStartedFlyingToTask(item.itemType);
    StartOwnRoutine(FlyToTaskPanelRoutine(*target));
}

engine::Routine StateItemFlyingToTaskPanel::FlyToTaskPanelRoutine(Vector3 target) {
    Item& item = OwnerItem();
    // An item with its own fly effect hands both parts to it and counts as moving from the start,
    // since the callback in the plain hop-off that would set this does not run. The effect is
    // given the end scale to finish with.
    if (IFlyEffect* effect = item.GetComponent<IFlyEffect>()) {
        SetStartedMoving(true);
        co_await effect->HopOffFromBoardRoutine(item, target);
        co_await effect->ItemFlyRoutine(item, target, FlyingEndScale());
    } else {
        co_await HopOffFromBoardRoutine();
        // The landing angle of 0 has no effect on the item curve, and the fixed time of 1.5
        // replaces the one worked out from the distance.
        co_await ItemFlyRoutine(target, 0, FlyDurationInSeconds);
    }
    OwnerController().ChangeState<StateItemDestroy>();
}

void StateItemFlyingToTaskPanel::ExitState() {
    // An item that found no counter never began a flight, so it sends no end event, just as it
    // sent no start event.
    if (EndFlight())
        EventManager::ItemEndedFlyingToTask(&OwnerItem());
}

// Notifies the item only when the value really changes, so setting the same value again costs no
// new fall check. The new value is stored first, so code run by the notification already reads it.
void StateItemFlying::SetStartedMoving(bool startedMoving) {
    if (std::exchange(_startedMoving, startedMoving) != startedMoving)
        OwnerItem().NoteFallInputsChanged();
}

}  // namespace glimvale
