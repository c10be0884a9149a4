#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/presentation/Sortable.h"

namespace engine {

// The root of interface pictures. A nested canvas sorts with its parent canvas
// unless it overrides sorting, when its own layer and order apply; it is placed as
// part of its root canvas either way.
//
// A root canvas covers the screen. Its reference resolution is fitted inside the
// screen, whichever side limits (ScaleFactor), so what is laid out within the
// reference stays on any shape of screen; the origin is the screen's centre, and the
// canvas reaches further along the side the screen has to spare (Size), where
// interface anchored to an edge follows it (CanvasEdgeAnchor).
class Canvas : public Behaviour, public Sortable {
public:
    static constexpr Vector2 DefaultReferenceResolution{1080.0f, 1920.0f};

    Vector2 referenceResolution() const { return _referenceResolution; }
    // A side that is not positive is refused and the old size stays.
    void SetReferenceResolution(Vector2 size) {
        if (size.x > 0.0f && size.y > 0.0f) _referenceResolution = size;
    }

    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }

    // Screen pixels per canvas unit on a screen of `screen` pixels.
    float ScaleFactor(Vector2 screen) const;
    // The whole screen in canvas units: the reference resolution, longer along one side
    // when the screen's shape differs from it.
    Vector2 Size(Vector2 screen) const;
    // Where a world point of this canvas's objects shows, as a fraction of the screen from
    // its lower-left corner.
    Vector3 ViewportPoint(const Vector3& world, Vector2 screen) const;

    // The canvas the objects under `transform` are drawn on: the outermost enabled one
    // among it and its ancestors, or nullptr.
    static const Canvas* RootOf(const Transform& transform);

private:
    Vector2 _referenceResolution = DefaultReferenceResolution;
    bool _overrideSorting = false;
};

}  // namespace engine
