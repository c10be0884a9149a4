/*
 * Turns presses and drags into a value within a range and shows it by moving anchors. Pointer
 * input goes through FollowPointer to SetValue, which fits the value, stores and draws it, then
 * raises onValueChanged. Copying, remapping and pressing build on Selectable's own handling.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// onValueChanged is left out, so a copy starts without the original's listeners.
Slider::Slider(const Slider& other)
    : Selectable(other),
      direction(other.direction),
      fillRect(other.fillRect),
      handleRect(other.handleRect),
      wholeNumbers(other.wholeNumbers),
      _min(other._min),
      _max(other._max),
      _value(other._value) {}

void Slider::RemapReferences(const ObjectRemap& remap) {
    Selectable::RemapReferences(remap);
    remap.Remap(fillRect);
    remap.Remap(handleRect);
}

void Slider::SetRange(float min, float max) {
    if (min > max)
        std::swap(min, max);
    _min = min;
    _max = max;
    // The old value is fitted to the new ends: 0.8 under a range of 2 to 5 becomes 2, and
    // listeners hear it.
    SetValue(_value);
}

// std::clamp needs _min <= _max, an order SetRange keeps.
float Slider::Fit(float value) const {
    value = std::clamp(value, _min, _max);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    const float fitted = Fit(value);
    // Compared after fitting: with wholeNumbers, a drag from 3.2 to 3.4 stays at 3 and raises
    // nothing.
    if (fitted == _value)
        return;
    SetValueWithoutNotify(fitted);
    onValueChanged.Raise(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Fit(value);
    ShowValue();
}

float Slider::normalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

void Slider::Start() { ShowValue(); }

void Slider::DescribeState(std::ostream& out) const { out << "slider " << _value; }

void Slider::OnPointerDown(const PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable())
        FollowPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    if (IsInteractable())
        FollowPointer(eventData.position);
}

void Slider::FollowPointer(Vector2 screen) {
    const auto* own = GetComponent<RectTransform>();
    Vector2 local;
    if (!own || !RectTransform::ScreenPointToLocalPoint(transform(), screen, local))
        return;
    const Rect rect = own->rect();
    const float share = direction == Direction::LeftToRight ? (rect.width > 0.0f ? (local.x - rect.xMin()) / rect.width : 0.0f)
                                                            : (rect.height > 0.0f ? (local.y - rect.yMin()) / rect.height : 0.0f);
    // With xMin -100 and width 200, a local x of 50 gives share 0.75, or 7.5 in a range of 0 to
    // 10. Clamping holds the end value when a drag runs past the element.
    SetValue(_min + Mathf::Clamp01(share) * (_max - _min));
}

void Slider::ShowValue() {
    const float share = normalizedValue();
    const int axis = direction == Direction::LeftToRight ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 top = axis == 0 ? Vector2(share, 1.0f) : Vector2(1.0f, share);
        fill->SetAnchors({0.0f, 0.0f}, top);
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Both anchors share one coordinate along the axis, so the handle moves without stretching
        // that way: share 0.25 gives (0.25, 0) and (0.25, 1).
        const Vector2 at = axis == 0 ? Vector2(share, 0.0f) : Vector2(0.0f, share);
        const Vector2 across = axis == 0 ? Vector2(share, 1.0f) : Vector2(1.0f, share);
        handle->SetAnchors(at, across);
    }
}

}  // namespace engine
