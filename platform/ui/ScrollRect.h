#pragma once

#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class RectTransform;

// A scroll view: its `content` (a child of its `viewport`, by default its own element, which a
// Mask usually clips) follows the pointer's drag along the axes it scrolls. Let go, the content
// glides on at the speed it had and slows by `decelerationRate` a second (inertia); dragged or
// gliding past an end, it gives like elastic (the further, the less it follows) and springs
// back within about `elasticity` seconds. Clamped, it never passes an end. Content smaller than
// the view rests at its top-left. It runs on unscaled time, so a paused game still scrolls.
class ScrollRect final : public MonoBehaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    enum class MovementType : std::uint8_t { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    // Told the normalised position whenever the content moves.
    Signal<Vector2> onValueChanged;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    Vector2 velocity() const { return _velocity; }
    // 0 at the left and bottom end, 1 at the right and top end, on each axis.
    Vector2 normalizedPosition() const;
    // Moves the content there now (each axis kept within 0..1) and stops it.
    void SetNormalizedPosition(Vector2 position);
    void StopMovement() { _velocity = Vector2(); }
    bool dragging() const { return _dragging; }

    void OnBeginDrag(const PointerEventData& eventData) override;
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& eventData) override;
    void LateUpdate() override;

protected:
    void RemapReferences(const ObjectRemap& remap) override;

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
    };
    RectTransform* View() const;
    Bounds ViewBounds() const;
    // The content's bounds in the view's space, moved by `delta`, at least the view's size.
    Bounds ContentBounds(Vector2 delta) const;
    // How far the content, moved by `delta`, is past its ends (what brings it back).
    Vector2 Offset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);

    Vector2 _velocity;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _previousPosition;
    bool _dragging = false;
};


}  // namespace engine
