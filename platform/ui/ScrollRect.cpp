/*
 * Moves a content rectangle inside a view by drag, glide and spring-back. Everything is measured
 * in the view's own space: ContentBounds says where the content lies, Offset how far it must go to
 * be back within its ends. OnBeginDrag records the starting points, OnDrag places the content from
 * them, and LateUpdate measures the speed during the drag and spends it after the release. Those
 * moves and SetNormalizedPosition end in SetContentPosition, which holds the locked axes and tells
 * the listeners.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {

float Get(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// How far elastic content follows a pull of `overStretching` past an end, in a view `viewSize` long.
float RubberDelta(float overStretching, float viewSize) {
    // Grows with the pull but stays below viewSize: a pull of 100 in a view of 100 gives (1 - 1 /
    // 1.55) * 100, about 35.5. The sign follows the pull.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

// Copies the settings only. Speed, drag state and the listeners of onValueChanged are not taken
// over from the source.
ScrollRect::ScrollRect(const ScrollRect& other)
    : MonoBehaviour(other),
      content(other.content),
      viewport(other.viewport),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate) {}

void ScrollRect::RemapReferences(const ObjectRemap& remap) {
    remap.Remap(content);
    remap.Remap(viewport);
}

RectTransform* ScrollRect::View() const {
    RectTransform* view = viewport.Get();
    return view ? view : GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* view = View();
    if (!view)
        return {};
    const Rect rect = view->rect();
    return {{rect.xMin(), rect.yMin()}, {rect.xMax(), rect.yMax()}};
}

ScrollRect::Bounds ScrollRect::ContentBounds(Vector2 delta) const {
    const RectTransform* moved = content.Get();
    const RectTransform* view = View();
    if (!moved || !view)
        return ViewBounds();
    // Only the content's origin goes through the transforms; its rectangle is then added as it is,
    // so a scale or turn of the content itself does not enter the bounds.
    const Vector3 at = view->transform().InverseTransformPoint(moved->transform().position());
    const Rect rect = moved->rect();
    Bounds bounds{{at.x + rect.xMin() + delta.x, at.y + rect.yMin() + delta.y},
                  {at.x + rect.xMax() + delta.x, at.y + rect.yMax() + delta.y}};
    const Bounds shown = ViewBounds();
    // Smaller than the view: kept at the view's left and top.
    if (bounds.max.x - bounds.min.x < shown.max.x - shown.min.x)
        bounds.max.x = bounds.min.x + (shown.max.x - shown.min.x);
    // y grows upwards, so holding the top means lowering the min: content 60 tall with its top at
    // 50, in a view 100 tall, counts as -50 to 50.
    if (bounds.max.y - bounds.min.y < shown.max.y - shown.min.y)
        bounds.min.y = bounds.max.y - (shown.max.y - shown.min.y);
    return bounds;
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
    if (movementType == MovementType::Unrestricted)
        return {};
    const Bounds view = ViewBounds();
    const Bounds moved = ContentBounds(delta);
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical))
            continue;
        // A view from -50 to 50 with content from -40 to 160 gives -10. Both ends cannot be open
        // at once, because ContentBounds is never smaller than the view.
        if (Get(moved.min, axis) > Get(view.min, axis))
            Put(offset, axis, Get(view.min, axis) - Get(moved.min, axis));
        else if (Get(moved.max, axis) < Get(view.max, axis))
            Put(offset, axis, Get(view.max, axis) - Get(moved.max, axis));
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    RectTransform* moved = content.Get();
    if (!moved)
        return;
    const Vector2 now = moved->anchoredPosition();
    if (!horizontal)
        position.x = now.x;
    if (!vertical)
        position.y = now.y;
    // A position that changes nothing raises no signal, so content at rest stays quiet.
    if (position == now)
        return;
    moved->SetAnchoredPosition(position);
    onValueChanged.Raise(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    const Bounds view = ViewBounds();
    const Bounds moved = ContentBounds({});
    Vector2 position;
    for (int axis = 0; axis < 2; ++axis) {
        // The room is the distance the content can travel: 300 of content in a view of 100 leaves
        // 200, and a content min 50 below the view's min reads as 0.25. Without room, the answer
        // is the left and top end, where small content rests.
        const float room = (Get(moved.max, axis) - Get(moved.min, axis)) - (Get(view.max, axis) - Get(view.min, axis));
        if (room <= 0.0f)
            Put(position, axis, axis == 0 ? 0.0f : 1.0f);
        else
            Put(position, axis, (Get(view.min, axis) - Get(moved.min, axis)) / room);
    }
    return position;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    RectTransform* moved = content.Get();
    if (!moved)
        return;
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds({});
    Vector2 target = moved->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float room = (Get(bounds.max, axis) - Get(bounds.min, axis)) - (Get(view.max, axis) - Get(view.min, axis));
        if (room <= 0.0f)
            continue;
        // Finds where the content's min edge should be, then shifts the position by the gap
        // between that and where the edge is now. At 0.25 with a room of 200, the edge belongs 50
        // below the view's min.
        const float wantedMin = Get(view.min, axis) - Mathf::Clamp01(Get(position, axis)) * room;
        Put(target, axis, Get(target, axis) + wantedMin - Get(bounds.min, axis));
    }
    // Stopped before the move, so listeners already see a velocity of zero and no glide carries
    // the content off again.
    StopMovement();
    SetContentPosition(target);
}

void ScrollRect::OnBeginDrag(const PointerEventData& eventData) {
    const RectTransform* view = View();
    if (!view || !content || !RectTransform::ScreenPointToLocalPoint(view->transform(), eventData.position, _pointerStart))
        return;
    _contentStart = content->anchoredPosition();
    _velocity = Vector2();
    _dragging = true;
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    const RectTransform* view = View();
    Vector2 pointer;
    if (!_dragging || !view || !content || !RectTransform::ScreenPointToLocalPoint(view->transform(), eventData.position, pointer))
        return;
    // Worked out from the start of the drag and not from the last event, so the give at an end
    // does not build up from one event to the next.
    Vector2 position = _contentStart + (pointer - _pointerStart);
    // Held within the ends, then, when elastic, let past them by less than the finger went.
    const Vector2 offset = Offset(position - content->anchoredPosition());
    // The offset first brings the content back to its end; the elastic part then lets some of it
    // out again. Pulled 100 past the min end of a view of 100, the offset is -100 and the content
    // ends about 35.5 past it.
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        const Bounds shown = ViewBounds();
        for (int axis = 0; axis < 2; ++axis)
            if (Get(offset, axis) != 0.0f)
                Put(position, axis,
                    Get(position, axis) - RubberDelta(Get(offset, axis), Get(shown.max, axis) - Get(shown.min, axis)));
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { _dragging = false; }

void ScrollRect::LateUpdate() {
    RectTransform* moved = content.Get();
    const float deltaTime = Time::unscaledDeltaTime();
    // A frame without time would divide by zero in the speed below.
    if (!moved || deltaTime <= 0.0f)
        return;
    const Vector2 offset = Offset({});
    if (!_dragging && (offset != Vector2() || _velocity != Vector2())) {
        Vector2 position = moved->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float speed = Get(_velocity, axis);
            if (movementType == MovementType::Elastic && Get(offset, axis) != 0.0f) {
                // The target is the end itself. SmoothDamp updates `speed`, which is kept in
                // _velocity so that the spring carries on smoothly next frame.
                Put(position, axis,
                    Mathf::SmoothDamp(Get(position, axis), Get(position, axis) + Get(offset, axis), speed, elasticity,
                                      deltaTime));
                if (std::abs(speed) < 1.0f)
                    speed = 0.0f;
            } else if (inertia) {
                // The power makes the slowing independent of the frame rate: at 0.135, a speed of
                // 1000 is down to 135 after one second, however many frames that took. Below 1 it
                // is cut to zero, since the power alone would not bring it there.
                speed *= std::pow(decelerationRate, deltaTime);
                if (std::abs(speed) < 1.0f)
                    speed = 0.0f;
                Put(position, axis, Get(position, axis) + speed * deltaTime);
            } else {
                speed = 0.0f;
            }
            Put(_velocity, axis, speed);
        }
        if (movementType == MovementType::Clamped)
            position = position + Offset(position - moved->anchoredPosition());
        SetContentPosition(position);
    }
    if (_dragging && inertia) {
        const Vector2 now = moved->anchoredPosition();
        const Vector2 speed = (now - _previousPosition) * (1.0f / deltaTime);
        // Blends towards this frame's speed, by a fifth in a frame of 0.02 s, so one jerky frame
        // does not decide the glide and a finger held still lets the speed die down.
        _velocity = Vector2::Lerp(_velocity, speed, deltaTime * 10.0f);
    }
    // Kept up outside drags too, so the first frame of a drag does not measure a jump from an old
    // position.
    _previousPosition = moved->anchoredPosition();
}

}  // namespace engine
