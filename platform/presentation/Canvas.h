#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/presentation/Sortable.h"

namespace engine {

// The root of interface pictures. A nested canvas sorts with its parent canvas
// unless it overrides sorting, when its own layer and order apply; either way the
// root canvas places it. A root canvas covers the screen: its units are scaled so
// that its reference height fills the screen's height, and its origin is the
// screen's centre, so what sits near the centre stays in view on any shape of
// screen.
class Canvas : public Behaviour, public Sortable {
public:
    static constexpr Vector2 DefaultReferenceResolution{1080.0f, 1920.0f};

    // The outermost enabled canvas above this one, or this one.
    const Canvas& rootCanvas() const;
    // Screen pixels per unit of the root canvas on a screen of that size in pixels.
    float ScaleFactor(Vector2 screenSize) const;
    // Where a world point of this canvas's objects shows on a screen of that size: in
    // pixels from the screen's bottom-left corner, as camera screen points are.
    Vector2 ScreenPoint(const Vector3& world, Vector2 screenSize) const;

    Vector2 referenceResolution() const { return _referenceResolution; }
    // A side that is not positive is refused and the old size stays.
    void SetReferenceResolution(Vector2 size) {
        if (size.x > 0.0f && size.y > 0.0f) _referenceResolution = size;
    }

    bool overrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value) { _overrideSorting = value; }

private:
    Vector2 _referenceResolution = DefaultReferenceResolution;
    bool _overrideSorting = false;
};

}  // namespace engine
