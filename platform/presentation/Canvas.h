#pragma once

#include <cstdint>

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
//
// How the reference is scaled is the canvas's scaler: fitted inside (the default), or matched
// to the screen's width, height or a weighted blend of both (0 width, 1 height, blended on a
// logarithmic scale so that doubling one side weighs as halving the other).
class Canvas : public Behaviour, public Sortable {
public:
    static constexpr Vector2 DefaultReferenceResolution{1080.0f, 1920.0f};

    enum class ScaleMode : std::uint8_t { FitInside, MatchWidthOrHeight };
    ScaleMode scaleMode() const { return _scaleMode; }
    float matchWidthOrHeight() const { return _match; }
    void SetFitInside() { _scaleMode = ScaleMode::FitInside; }
    // Kept within 0..1.
    void SetMatchWidthOrHeight(float match) {
        _scaleMode = ScaleMode::MatchWidthOrHeight;
        _match = Mathf::Clamp01(match);
    }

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
    ScaleMode _scaleMode = ScaleMode::FitInside;
    float _match = 0.0f;
    bool _overrideSorting = false;
};

}  // namespace engine
