/*
 * Drives two tweened motions in which callbacks chain one step to the next. DoAnimation builds a
 * sequence that fades and squashes the item, then calls StartJump, which runs the arc as a
 * separate tween and, on landing, hides the item and punches the counter. Enabling the gift box
 * restores the saved layout, starts the skeletons and schedules PlaceAtBox ahead of the MoveOut
 * tweens, and each MoveOut hands its object to Float. Tweens started inside callbacks are not part
 * of the sequence, so killing the sequence alone does not stop them.
 */
#include "ui/rewards/RewardAnimations.h"

#include <string_view>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"

namespace glimvale {

using engine::Vector3;

namespace {

// Squash and stretch before and after the take-off, as (x, y) scales and seconds.
struct ScaleStep {
    float x, y, seconds;
};
// Played in this order, the steps take 0.15 + 0.1 + 0.075 + 0.1 = 0.425 s. Settle returns the
// scale to 1, so the item does not keep a distorted shape.
constexpr ScaleStep Squash{1.2f, 0.8f, 0.15f};
constexpr ScaleStep TakeOff{1.0f, 1.1f, 0.1f};
constexpr ScaleStep Stretch{0.85f, 1.2f, 0.075f};
constexpr ScaleStep Settle{1.0f, 1.0f, 0.1f};
constexpr int PunchVibrato = 3;
constexpr float PunchElasticity = 1.0f;
// Growth ends before the move does: with a move of 0.6 s an object is at full scale after 0.36 s.
constexpr float GrowPartOfMove = 0.6f;
constexpr float NoDistance = 1e-4f;

}  // namespace

// --- EventItemJumpAnimation ----------------------------------------------------------------------

void EventItemJumpAnimation::RemapReferences(const engine::ObjectRemap& remap) {
    // Each object reference field of the class passes through here, so a new one belongs in this
    // list too.
    remap.Remap(eventObject);
    remap.Remap(itemRect);
    remap.Remap(itemImage);
}

// Both handles are killed because the jump outlives the sequence: with the template values the
// sequence ends at 0.525 s and the jump at 0.85 s.
void EventItemJumpAnimation::OnDisable() {
    _sequence.Kill();
    _jump.Kill();
}

void EventItemJumpAnimation::DoAnimation() {
    engine::Transform* item = itemRect.Get();
    if (!item)
        return;
    // A restart in mid-motion first stops the old tweens, which would otherwise go on moving and
    // scaling the item after the reset below.
    _sequence.Kill();
    _jump.Kill();
    item->SetLocalPosition({startPos.x, startPos.y, 0.0f});
    item->SetLocalScale(Vector3::one());
    engine::Image* picture = itemImage.Get();
    // The item becomes active further down, so its alpha is cleared first and it does not flash at
    // full opacity. Red, green and blue stay as they were.
    if (picture) {
        engine::Color clear = picture->color();
        clear.a = 0.0f;
        picture->SetColor(clear);
    }
    item->gameObject().SetActive(true);

    _sequence = tween::Sequence::Create();
    // Despite its name, fadeOutDurationInSeconds times a fade in, from alpha 0 to 1. Without a
    // picture an equal pause keeps the later steps at the same times.
    if (picture)
        _sequence.Append(tween::Fade(*picture, 1.0f, fadeOutDurationInSeconds));
    else
        _sequence.AppendInterval(fadeOutDurationInSeconds);
    const auto scaleTo = [item](const ScaleStep& step) { return tween::Scale(*item, Vector3{step.x, step.y, 1.0f}, step.seconds); };
    // The callback sits after the squash, so the jump starts at 0.1 + 0.15 = 0.25 s while the
    // remaining scale steps play on during the flight.
    _sequence.Append(scaleTo(Squash)).AppendCallback([this] { StartJump(); }).Append(scaleTo(TakeOff));
    _sequence.Append(scaleTo(Stretch)).Append(scaleTo(Settle)).SetTarget(engine::Ref<engine::Object>(this));
}

// Runs from the sequence's callback, some time after DoAnimation, so the item is looked up again
// and may be gone by now.
void EventItemJumpAnimation::StartJump() {
    engine::Transform* item = itemRect.Get();
    if (!item)
        return;
    // The completion callback works on these copies and not on the component's fields, so later
    // changes to the fields do not affect a jump already under way.
    const engine::Ref<engine::GameObject> counter = eventObject;
    const engine::Ref<engine::Transform> jumper(item);
    // A punch is an offset from the current scale, not a target: eventObjectMinScale 1.2 gives
    // 0.2, and a value below 1 would punch inwards.
    const float punch = eventObjectMinScale - 1.0f;
    const float punchSeconds = eventObjectAnimationDurationInSeconds;
    const Constants::ItemType kind = itemType;
    _jump = tween::JumpLocal(*item, {endPos.x, endPos.y, 0.0f}, jumpPower, 1, jumpDurationInSeconds)
                .OnStart([kind] { EventManager::EventItemJump(kind); })
                .OnComplete([counter, jumper, punch, punchSeconds] {
                    if (engine::Transform* shown = jumper.Get())
                        shown->gameObject().SetActive(false);
                    if (engine::GameObject* target = counter.Get())
                        tween::PunchScale(target->transform(), Vector3{punch, punch, punch}, punchSeconds, PunchVibrato,
                                          PunchElasticity);
                })
                .SetTarget(engine::Ref<engine::Object>(this));
}

// --- GiftBoxOpenAnimationController -------------------------------------------------------------

void GiftBoxOpenAnimationController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(giftBox);
    for (auto& object : objectsToAnimate)
        remap.Remap(object);
    remap.Remap(backgroundBoxSkeletonGraphic);
    remap.Remap(foregroundBoxSkeletonGraphic);
}

// Brings the objects back to their layout, hidden, with no tween left on them, so that an opening
// can start from a known state.
void GiftBoxOpenAnimationController::Reset() {
    _sequence.Kill();
    // Placements are taken while the objects still stand in the layout and are kept for later
    // openings, when floating may have moved them. They are taken again only if the number of
    // objects differs.
    if (_placements.size() != objectsToAnimate.size()) {
        _placements.clear();
        for (const auto& ref : objectsToAnimate) {
            const engine::GameObject* object = ref.Get();
            // A missing object still gets an entry, because _placements and objectsToAnimate are
            // matched by index.
            _placements.push_back(object ? Placement{object->transform().position(), object->transform().localScale()}
                                         : Placement{});
        }
    }
    for (std::size_t i = 0; i < objectsToAnimate.size(); ++i)
        if (engine::GameObject* object = objectsToAnimate[i].Get()) {
            // Killing comes before the position is restored, since a float still running would
            // pull the object away again.
            tween::Kill(object->transform());
            object->transform().SetPosition(_placements[i].position);
            object->transform().SetLocalScale(_placements[i].scale);
            object->SetActive(false);
        }
    for (const auto* box : {&backgroundBoxSkeletonGraphic, &foregroundBoxSkeletonGraphic})
        if (skeleton::SkeletonGraphic* graphic = box->Get())
            graphic->animationState().ClearTracks();
}

// Reset must come first: it fills the _placements that MoveOut and PlaceAtBox index. With the
// template values the objects go to the box at 0.3 s, still hidden, and set out at 0.4 s.
void GiftBoxOpenAnimationController::OnEnable() {
    Reset();
    PlaySkeletons();
    _sequence = tween::Sequence::Create();
    _sequence.InsertCallback(animationStartDelayInSeconds, [this] { PlaceAtBox(); });
    // One delay for all: the objects set out together.
    const float setOut = animationStartDelayInSeconds + delayBetweenObjectsInSeconds;
    for (std::size_t i = 0; i < objectsToAnimate.size(); ++i)
        if (engine::GameObject* object = objectsToAnimate[i].Get())
            _sequence.Insert(setOut, MoveOut(*object, _placements[i]));
    _sequence.SetTarget(engine::Ref<engine::Object>(this));
}

void GiftBoxOpenAnimationController::PlaceAtBox() {
    const engine::Transform* box = giftBox.Get();
    for (std::size_t i = 0; i < objectsToAnimate.size(); ++i)
        if (engine::GameObject* object = objectsToAnimate[i].Get()) {
            if (box)
                object->transform().SetPosition(box->position());
            // The shrunken scale is derived from the saved one, so repeated openings do not shrink
            // an object further.
            object->transform().SetLocalScale(_placements[i].scale * objectMinScale);
        }
}

// The growth and float tweens were started from callbacks and belong to no sequence, so they are
// stopped through each object's transform.
void GiftBoxOpenAnimationController::OnDisable() {
    _sequence.Kill();
    for (const auto& ref : objectsToAnimate)
        if (engine::GameObject* object = ref.Get())
            tween::Kill(object->transform());
}

tween::Tween GiftBoxOpenAnimationController::MoveOut(engine::GameObject& object, const Placement& placement) {
    engine::Transform& moved = object.transform();
    const engine::Ref<engine::GameObject> self(&object);
    const Vector3 scale = placement.scale;
    const float growSeconds = GrowPartOfMove * animationDurationInSeconds;
    return tween::Move(moved, placement.position, animationDurationInSeconds)
        .SetEase(tween::Ease::OutCirc)
        .OnStart([self, scale, growSeconds] {
            // Raised outside the null check, so the event still comes once per inserted move even
            // if its object has since gone.
            EventManager::ShowRewardAfterOpenChest();
            if (engine::GameObject* shown = self.Get()) {
                tween::Scale(shown->transform(), scale, growSeconds);
                shown->SetActive(true);
            }
        })
        .OnComplete([this, self] {
            EventManager::OpenChestAnimationCompleted();
            if (engine::GameObject* arrived = self.Get())
                Float(*arrived);
        });
}

// Swings between the arrival point and a point objectIdleAnimationMoveOffset nearer the box. From
// (-200, 200) with the box at (0, -100) the direction is (200, -300), about 360.6 long, so an
// offset of 12 leads to about (-193.3, 190.0). The loop ends when Reset or OnDisable kills the
// transform's tweens.
void GiftBoxOpenAnimationController::Float(engine::GameObject& object) {
    const engine::Transform* box = giftBox.Get();
    if (!box)
        return;
    const Vector3 arrival = object.transform().position();
    const Vector3 towardsBox = box->position() - arrival;
    // Standing on the box there is no line to float along (normalising it would give NaN).
    if (towardsBox.magnitude() < NoDistance)
        return;
    tween::Move(object.transform(), arrival + towardsBox.normalized() * objectIdleAnimationMoveOffset,
                objectIdleAnimationDurationInSeconds)
        .SetEase(tween::Ease::InOutSine)
        .SetLoops(tween::Endless, tween::LoopType::Yoyo);
}

// Picks animations by a case-sensitive part of their name and gives each match its own track, so
// that they play at once instead of one after another.
void GiftBoxOpenAnimationController::PlaySkeletons() {
    const auto contains = [](std::string_view name, std::string_view part) { return name.find(part) != std::string_view::npos; };
    if (skeleton::SkeletonGraphic* back = backgroundBoxSkeletonGraphic.Get(); back && back->skeletonData()) {
        int track = 0;
        for (const skeleton::Animation& animation : back->skeletonData()->animations())
            if (contains(animation.name(), "Background"))
                back->animationState().AddAnimation(track++, animation, false, 0.0f);
    }
    if (skeleton::SkeletonGraphic* front = foregroundBoxSkeletonGraphic.Get(); front && front->skeletonData()) {
        int track = 0;
        for (const skeleton::Animation& animation : front->skeletonData()->animations()) {
            // Tested before "loop", so a name holding both parts plays once. For open_Foreground
            // followed by idle_loop, the first takes track 0 and the loop track 1.
            if (contains(animation.name(), "Foreground"))
                front->animationState().AddAnimation(track++, animation, false, 0.0f);
            else if (contains(animation.name(), "loop"))
                // On the track the next foreground animation takes, after which it loops.
                front->animationState().AddAnimation(track, animation, true, 0.0f);
        }
    }
}

}  // namespace glimvale
