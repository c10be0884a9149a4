#pragma once

#include <array>

#include "platform/engine/Math.h"
#include "platform/engine/Component.h"

namespace engine {

class Canvas;

// The rectangle of an interface element, placed in its parent's rectangle.
//
//     auto& rect = button.AddComponent<RectTransform>();
//     rect.SetAnchors({1, 1}, {1, 1});       // the parent's top-right corner
//     rect.SetPivot({1, 1});
//     rect.SetAnchoredPosition({-20, -20});  // 20 units in from it
//     rect.SetSizeDelta({200, 80});
//
// Anchors are fractions of the parent's rectangle (min and max: apart, the element stretches
// with its parent by `sizeDelta` more); the pivot is the point of the element, in fractions of
// its own rectangle, that `anchoredPosition` places relative to the anchors. The parent's
// rectangle is its RectTransform's, or the whole root canvas (Canvas::Size) for an element
// right under a canvas or under an object without one.
//
// The layout pass (CanvasLayout) writes the result into the transform: the object's origin is
// the centre of its rectangle, so pictures and texts drawn about their object's origin fill it,
// and an Image on the object takes the rectangle's size. Turns and scales therefore apply about
// the centre. A move of the transform between passes (a tween of the local position) is read
// back into `anchoredPosition` by the next pass, so the two never fight.
class RectTransform final : public Component {
public:
    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    void SetAnchors(Vector2 min, Vector2 max) {
        _anchorMin = min;
        _anchorMax = max;
    }
    Vector2 pivot() const { return _pivot; }
    void SetPivot(Vector2 pivot) { _pivot = pivot; }
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector2 sizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 size) {
        _sizeDelta = size;
        if (!_placed)
            _size = size;
    }
    // Sets the size along one axis (0 x, 1 y) whatever the anchors' spread.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Fills the parent: anchors at its corners, no size of its own, centred.
    void Stretch();

    // The rectangle in the object's own space (centred on its origin) as last laid out.
    Rect rect() const { return {-_size.x / 2.0f, -_size.y / 2.0f, _size.x, _size.y}; }
    // Where a screen point (pixels from the bottom-left corner) falls in `element`'s own space,
    // through the root canvas it is drawn on; false when it is on none.
    static bool ScreenPointToLocalPoint(const Transform& element, Vector2 screen, Vector2& local);
    // The screen point (pixels from the bottom-left corner) where a point of `element`'s own
    // space shows.
    static Vector2 LocalPointToScreenPoint(const Transform& element, Vector2 local);

    // Bottom left, top left, top right, bottom right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const;

    // Lays this element out in a parent rectangle (in the parent's space) and writes its
    // transform; returns its own rectangle.
    Rect Place(const Rect& parent);
    // For the root canvas's own element: its rectangle is the canvas's whole size about its
    // origin, and the canvas's object stays where it is.
    void TakeCanvasSize(Vector2 size) {
        _size = size;
        _parentSize = size;
    }

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    // What the last pass computed and wrote.
    Vector2 _size{100.0f, 100.0f};
    Vector2 _parentSize;
    Vector2 _written;
    bool _placed = false;
};

}  // namespace engine
