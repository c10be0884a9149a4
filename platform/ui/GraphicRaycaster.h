#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/PointerEvents.h"

namespace engine {

class Canvas;
class Image;

// Makes a canvas take the pointer: finds the pictures of its canvas under a screen point,
// the top-most first. Put on an object with a Canvas; while enabled it is one of the event
// system's ray casters (EventSystem), which also lays its canvas out each frame.
//
// A picture (Image) is hit when it is a ray-cast target, drawn (active and enabled), its
// rectangle (grown by `raycastPadding`) holds the point, no Mask above it cuts the point off,
// and no CanvasGroup above it lets ray casts through. Only the pictures of this canvas count:
// a nested canvas's pictures belong to that canvas and its own ray caster. Hits are ordered by
// their drawing order in the canvas, the last drawn first; they carry the canvas's sorting (or
// the sorting of the canvas it sorts with), which orders them among other canvases.
class GraphicRaycaster : public MonoBehaviour {
public:
    // Grows every picture's rectangle by this much on each side, in canvas units.
    float raycastPadding = 0.0f;

    // Appends the hits at the event's screen position to `results`.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;

    void OnEnable() override;
    void OnDisable() override;

    GraphicRaycaster() = default;
    GraphicRaycaster(const GraphicRaycaster& other) : MonoBehaviour(other), raycastPadding(other.raycastPadding) {}

    struct Hit {
        const Image* graphic;
        int depth;
    };

protected:
    // The pictures of the canvas under `screen`, in drawing order (not yet sorted); false when
    // the point is off the screen or the canvas draws nothing.
    bool CollectHits(Vector2 screen, std::vector<Hit>& hits, Vector3& world) const;
    // Appends hits as results, with the canvas's sorting.
    void AppendResults(const std::vector<Hit>& hits, Vector2 screen, const Vector3& world,
                       std::vector<RaycastResult>& results) const;

private:
    mutable std::vector<Hit> _hits;
};

}  // namespace engine
