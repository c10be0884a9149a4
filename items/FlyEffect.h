#pragma once

#include "items/FlightServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Renderer.h"
#include "platform/tween/AnimationCurve.h"

namespace glimvale {

// A collectible's own choreography on its way to its task counter: the flight to the task
// panel hands both phases, the hop-off and the flight, to it. A shadow travels with the item
// while it flies. The base only waits a frame for each phase; its variants move the item.
class FlyEffect : public engine::MonoBehaviour, public IFlyEffect {
public:
    static constexpr int ShadowSortingOrder = 98;

    // Template.
    engine::Ref<engine::Transform> shadowTransform;
    engine::Ref<engine::Renderer> shadowRenderer;
    engine::Vector3 shadowStartPosition;

    // Shows the shadow at rest, then hops off.
    engine::Routine HopOffFromBoardRoutine(Item& item, engine::Vector3 targetPosition) final;
    // Flies, then hides the shadow.
    engine::Routine ItemFlyRoutine(Item& item, engine::Vector3 targetPosition, float flyingEndScale) final;

    void RemapReferences(const engine::ObjectRemap& remap) override;

protected:
    virtual engine::Routine HopOffFromBoardAnimationRoutine(Item& item, engine::Vector3 targetPosition);
    virtual engine::Routine ItemFlyAnimationRoutine(Item& item, engine::Vector3 targetPosition,
                                                    float flyingEndScale);
    // The item exactly on the target at the end scale.
    static void Land(Item& item, engine::Vector3 targetPosition, float flyingEndScale);
};

// The hedgehog scurries down off the board, shifted a little towards its counter, then runs.
class HedgehogFlyEffect final : public FlyEffect {
public:
    static constexpr float FirstPhaseTargetYOffset = -1.5f;
    static constexpr float FirstPhaseTargetXRandomOffsetRange = 0.5f;
    static constexpr engine::Vector3 hedgehogOffset{0.0126f, -0.49f, 0.0f};
    static constexpr float FirstPhaseDuration = 0.4f;
    static constexpr float RemoveFromBoardTime = 0.25f;
    static constexpr float SecondPhaseSpeed = 18.75f;

    // Template eases.
    tween::AnimationCurve firstPhaseYCurve;
    tween::AnimationCurve secondPhaseXCurve;
    tween::AnimationCurve secondPhaseYCurve;
    tween::AnimationCurve secondPhaseShadowCurve;

    // Where the hop-off lands, from the item's position after the body offset and before it.
    static engine::Vector3 HopTarget(engine::Vector3 offsetPosition, float startX, engine::Vector3 targetPosition);

protected:
    engine::Routine HopOffFromBoardAnimationRoutine(Item& item, engine::Vector3 targetPosition) override;
    engine::Routine ItemFlyAnimationRoutine(Item& item, engine::Vector3 targetPosition,
                                            float flyingEndScale) override;
};

// The mail folds out of the board, bobs and glides up to its counter.
class MailFlyEffect final : public FlyEffect {
public:
    static constexpr float RotationAngle = -75.0f;
    static constexpr float InitialScale = 0.5625f;
    static constexpr float FlyScale = 1.1f;
    static constexpr float YTargetOffset = 0.5f;
    static constexpr float FPMoveDuration = 0.3f;
    static constexpr float FPRotateDuration = 0.25f;
    static constexpr float FPEndShakeOffset = 0.08f;
    static constexpr float FPEndDuration = 0.25f;
    static constexpr float FPEndDurationOffset = 0.05f;
    static constexpr float SPSpeed = 15.0f;
    static constexpr float SPSpeedRandomOffset = 1.0f;
    static constexpr float SPAnimationKeyRandomOffset = 0.05f;

    // Template eases; the Y curve needs at least two keys (its middle one is varied), which
    // the template reader checks.
    tween::AnimationCurve secondPhaseXCurve;
    tween::AnimationCurve secondPhaseYCurve;
    tween::AnimationCurve secondPhaseShadowCurve;

    // How long the glide takes for a vertical distance at the speed varied by `r` in [-1, 1].
    static float FlightDuration(float verticalDistance, float r);

protected:
    engine::Routine HopOffFromBoardAnimationRoutine(Item& item, engine::Vector3 targetPosition) override;
    engine::Routine ItemFlyAnimationRoutine(Item& item, engine::Vector3 targetPosition,
                                            float flyingEndScale) override;

private:
    engine::Vector3 _startScale = engine::Vector3::one();
};

}  // namespace glimvale
