/*
 * Runs a collectible's hop-off and its flight to the counter as coroutines, which the variants
 * build from tween sequences. The public routines handle the shadow's visibility and layer and
 * await a protected routine that moves the item. The hop-off has to run before the flight: it
 * enables the shadow, and the mail records there the scale its flight returns to. Both variants
 * raise ItemRemovedFromBoard from a callback inside the hop-off and finish the flight by setting
 * the end position and scale outright.
 */
#include "items/FlyEffect.h"

#include <algorithm>
#include <cmath>

#include "core/events/EventManager.h"
#include "items/Item.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"

namespace glimvale {

using engine::Vector3;

// --- Base -------------------------------------------------------------------------------------

void FlyEffect::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(shadowTransform);
    remap.Remap(shadowRenderer);
}

engine::Routine FlyEffect::HopOffFromBoardRoutine(Item& item, Vector3 targetPosition) {
    if (engine::Renderer* shadow = shadowRenderer.Get()) {
        shadow->SetEnabled(true);
        shadow->SetSortingLayerName("UI");
        shadow->SetSortingOrder(ShadowSortingOrder);
    }
    if (engine::Transform* shadow = shadowTransform.Get())
        shadow->SetLocalPosition(shadowStartPosition);
    co_await HopOffFromBoardAnimationRoutine(item, targetPosition);
}

engine::Routine FlyEffect::ItemFlyRoutine(Item& item, Vector3 targetPosition, float flyingEndScale) {
    co_await ItemFlyAnimationRoutine(item, targetPosition, flyingEndScale);
    // Read again after the flight, since the shadow may have been destroyed while the routine was
    // suspended.
    if (engine::Renderer* shadow = shadowRenderer.Get())
        shadow->SetEnabled(false);
}

engine::Routine FlyEffect::HopOffFromBoardAnimationRoutine(Item&, Vector3) {
    // Yields one frame without raising ItemRemovedFromBoard, so a variant has to raise it itself.
    co_await engine::NextFrame{};
}

engine::Routine FlyEffect::ItemFlyAnimationRoutine(Item&, Vector3, float) {
    co_await engine::NextFrame{};
}

void FlyEffect::Land(Item& item, Vector3 targetPosition, float flyingEndScale) {
    // Makes the end state independent of where an ease curve's last key left the item.
    item.transform().SetPosition(targetPosition);
    item.transform().SetLocalScale(Vector3::one() * flyingEndScale);
}

// --- Hedgehog ---------------------------------------------------------------------------------

Vector3 HedgehogFlyEffect::HopTarget(Vector3 offsetPosition, float startX, Vector3 targetPosition) {
    // Half the way to the counter, but at most 0.5 to either side. With startX 2 and a target x of
    // 5, half is 1.5 and the clamp gives 0.5; a target x of 2.4 gives 0.2. The shift is added to
    // the already offset x, so the first case lands at 2.5126.
    const float shift = std::clamp((targetPosition.x - startX) * 0.5f, -FirstPhaseTargetXRandomOffsetRange,
                                   FirstPhaseTargetXRandomOffsetRange);
    return {offsetPosition.x + shift, offsetPosition.y + FirstPhaseTargetYOffset, offsetPosition.z};
}

engine::Routine HedgehogFlyEffect::HopOffFromBoardAnimationRoutine(Item& item, Vector3 targetPosition) {
    if (ISkeletonAnimationController* skeleton = item.SkeletonAnimationController())
        skeleton->PlayFlyAnimation();
    engine::Transform& body = item.transform();
    // The body moves by its offset and the shadow against it: on screen neither moves.
    if (engine::Transform* shadow = shadowTransform.Get())
        shadow->SetLocalPosition(-hedgehogOffset);
    // Taken before the offset, so that HopTarget measures the distance from where the item stood.
    const float startX = body.position().x;
    body.SetPosition(body.position() + hedgehogOffset);
    const Vector3 hop = HopTarget(body.position(), startX, targetPosition);
    co_await engine::NextFrame{};

    // The callback holds a handle, not the reference, so an item destroyed before the callback's
    // time raises no event.
    engine::Ref<Item> flying = &item;
    tween::Sequence sequence = tween::Sequence::Create();
    sequence.Append(tween::MoveY(body, hop.y, FirstPhaseDuration).SetEase(firstPhaseYCurve))
        .Join(tween::MoveX(body, hop.x, FirstPhaseDuration).SetEase(tween::Ease::InQuad));
    if (engine::Transform* shadow = shadowTransform.Get())
        sequence.Join(tween::MoveLocal(*shadow, shadowStartPosition - hedgehogOffset, FirstPhaseDuration));
    sequence.InsertCallback(RemoveFromBoardTime, [flying] {
        if (Item* live = flying.Get())
            EventManager::ItemRemovedFromBoard(live);
    });
    co_await sequence;
}

engine::Routine HedgehogFlyEffect::ItemFlyAnimationRoutine(Item& item, Vector3 targetPosition,
                                                           float flyingEndScale) {
    engine::Transform& body = item.transform();
    const Vector3 from = body.position();
    // The straight-line distance sets one duration for both axes: 3 across and 4 up make 5 units,
    // about 0.27 s at 18.75 units a second.
    const float distance = std::hypot(targetPosition.x - from.x, targetPosition.y - from.y);
    const float duration = distance / SecondPhaseSpeed;
    tween::Sequence sequence = tween::Sequence::Create();
    sequence.Append(tween::MoveX(body, targetPosition.x, duration).SetEase(secondPhaseXCurve))
        .Join(tween::MoveY(body, targetPosition.y, duration).SetEase(secondPhaseYCurve));
    if (engine::Transform* shadow = shadowTransform.Get())
        sequence.Join(tween::MoveLocal(*shadow, -hedgehogOffset, duration).SetEase(secondPhaseShadowCurve));
    co_await sequence;
    Land(item, targetPosition, flyingEndScale);
}

// --- Mail -------------------------------------------------------------------------------------

float MailFlyEffect::FlightDuration(float verticalDistance, float r) {
    // Only height counts, so a sideways distance does not lengthen the glide. 7 units take 0.5 s
    // at r = -1 (speed 14) and about 0.44 s at r = 1 (speed 16); r in that range keeps the divisor
    // positive.
    return std::abs(verticalDistance) / (SPSpeed + r);
}

engine::Routine MailFlyEffect::HopOffFromBoardAnimationRoutine(Item& item, Vector3) {
    engine::Transform& body = item.transform();
    const float y0 = body.position().y;
    // Stored before the shrink below; the flight scales back to this value.
    _startScale = body.localScale();
    body.SetLocalRotation(engine::Quaternion::Euler(Vector3(RotationAngle, 0.0f, 0.0f)));
    body.SetLocalScale(_startScale * InitialScale);
    if (engine::Transform* shadow = shadowTransform.Get())
        shadow->SetLocalPosition(Vector3::zero());

    engine::Ref<Item> flying = &item;
    tween::Sequence sequence = tween::Sequence::Create();
    sequence.Append(tween::MoveY(body, y0 - YTargetOffset, FPMoveDuration).SetEase(tween::Ease::InOutCubic))
        .Join(tween::RotateLocal(body, Vector3::zero(), FPMoveDuration))
        .Join(tween::Scale(body, _startScale, FPRotateDuration));
    if (engine::Transform* shadow = shadowTransform.Get())
        sequence.Join(tween::MoveLocal(*shadow, shadowStartPosition, FPRotateDuration));
    // Starting from y0 = 3, the item dips to 2.5, rises to 3.5, drops to 3.34 and settles at 3.42,
    // in steps of 0.3, 0.25, 0.2 and 0.15 s. The removal event is raised at the bottom of the dip.
    sequence
        .AppendCallback([flying] {
            if (Item* live = flying.Get())
                EventManager::ItemRemovedFromBoard(live);
        })
        .Append(tween::MoveY(body, y0 + YTargetOffset, FPEndDuration).SetEase(tween::Ease::InOutCubic))
        .Append(tween::MoveY(body, y0 + YTargetOffset - 2.0f * FPEndShakeOffset, FPEndDuration - FPEndDurationOffset)
                    .SetEase(tween::Ease::InOutSine))
        .Append(tween::MoveY(body, y0 + YTargetOffset - FPEndShakeOffset, FPEndDuration - 2.0f * FPEndDurationOffset)
                    .SetEase(tween::Ease::OutSine))
        .Insert(0.0f, tween::Scale(body, _startScale * FlyScale, 2.0f * FPMoveDuration));
    co_await sequence;
}

engine::Routine MailFlyEffect::ItemFlyAnimationRoutine(Item& item, Vector3 targetPosition, float flyingEndScale) {
    engine::Transform& body = item.transform();
    const float r = engine::Random::Range(-SPSpeedRandomOffset, SPSpeedRandomOffset);
    // The random change is made to a local curve, so it does not build up in the member from one
    // flight to the next.
    tween::AnimationCurve yCurve = secondPhaseYCurve;
    // Key 1 exists only from two keys on; a shorter curve flies unvaried.
    if (yCurve.length() >= 2) {
        tween::Keyframe middle = yCurve.keys()[1];
        middle.value -= engine::Random::Range(0.0f, SPAnimationKeyRandomOffset);
        yCurve.MoveKey(1, middle);
    }
    const float duration = FlightDuration(targetPosition.y - body.position().y, r);
    tween::Sequence sequence = tween::Sequence::Create();
    sequence.Append(tween::MoveY(body, targetPosition.y, duration).SetEase(yCurve))
        .Join(tween::MoveX(body, targetPosition.x, duration).SetEase(secondPhaseXCurve))
        .Join(tween::Scale(body, _startScale, duration).SetEase(secondPhaseShadowCurve));
    if (engine::Transform* shadow = shadowTransform.Get())
        sequence.Join(tween::MoveLocal(*shadow, Vector3::zero(), duration).SetEase(secondPhaseShadowCurve));
    co_await sequence;
    Land(item, targetPosition, flyingEndScale);
}

}  // namespace glimvale
