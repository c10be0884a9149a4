#pragma once

#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between two ends, set by pressing or dragging along its element, left to right or
// bottom to top. Its fill stretches from the low end to the value; its handle stands at the
// value. Listeners hear each change of value.
class Slider final : public Selectable, public IDragHandler {
public:
    enum class Direction : std::uint8_t { LeftToRight, BottomToTop };

    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    bool wholeNumbers = false;
    Signal<float> onValueChanged;

    Slider() = default;
    Slider(const Slider& other);

    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    // A range whose ends are the wrong way round is turned.
    void SetRange(float min, float max);
    float value() const { return _value; }
    // Kept within the range (and whole, with wholeNumbers); listeners hear a change.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0 (low end) to 1.
    float normalizedValue() const;

    void Start() override;
    void DescribeState(std::ostream& out) const override;
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;

protected:
    void RemapReferences(const ObjectRemap& remap) override;

private:
    void FollowPointer(Vector2 screen);
    void ShowValue();
    float Fit(float value) const;

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
};

}  // namespace engine
