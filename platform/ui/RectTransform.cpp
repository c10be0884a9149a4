/*
 * Turns anchors, pivot, offset and size into a rectangle under a parent, and keeps it in step with
 * the transform. Place does the arithmetic, moves the transform to the rectangle's centre and
 * notes that spot in _written. The position getter and setter measure from that mark, so a move
 * made by other code counts as a change of position. The two static conversions go through the
 * root canvas instead.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"

namespace engine {

Vector2 RectTransform::anchoredPosition() const {
    if (!_placed)
        return _anchoredPosition;
    // Adds what the transform has moved since _written: stored and written at (10, 0), then moved
    // to (110, 40), it reads as (110, 40).
    const Vector3& local = transform().localPosition();
    return _anchoredPosition + Vector2(local.x - _written.x, local.y - _written.y);
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    if (_placed) {
        // Moves the transform now too, so the element shows there before the next pass.
        const Vector2 shift = position - anchoredPosition();
        Vector3 local = transform().localPosition();
        local.x += shift.x;
        local.y += shift.y;
        transform().SetLocalPosition(local);
    }
    _anchoredPosition = position;
    if (_placed) {
        // The mark has to follow the transform, or anchoredPosition() would count the shift a
        // second time.
        const Vector3& local = transform().localPosition();
        _written = Vector2(local.x, local.y);
    }
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // The anchors' spread covers that share of the parent's size; sizeDelta the rest.
    if (axis == 0) {
        // With anchors at 0 and 1 in a parent 1080 wide, a size of 1040 leaves a sizeDelta of -40.
        // _parentSize is the one the last pass saw.
        _sizeDelta.x = size - (_anchorMax.x - _anchorMin.x) * _parentSize.x;
        _size.x = size;
    } else {
        _sizeDelta.y = size - (_anchorMax.y - _anchorMin.y) * _parentSize.y;
        _size.y = size;
    }
}

void RectTransform::Stretch() {
    _anchorMin = Vector2(0.0f, 0.0f);
    _anchorMax = Vector2(1.0f, 1.0f);
    _pivot = Vector2(0.5f, 0.5f);
    _anchoredPosition = Vector2();
    _sizeDelta = Vector2();
}

namespace {
Vector2 ScreenPixels() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }
}  // namespace

bool RectTransform::ScreenPointToLocalPoint(const Transform& element, Vector2 screen, Vector2& local) {
    const Canvas* root = Canvas::RootOf(element);
    if (!root)
        return false;
    const Vector2 pixels = ScreenPixels();
    const Vector2 size = root->Size(pixels);
    // Pixels become fractions about the screen's centre, then canvas units: the right edge lands
    // at 0.5 * size.x.
    const Vector3 world = root->transform().TransformPoint(
        Vector3((screen.x / pixels.x - 0.5f) * size.x, (screen.y / pixels.y - 0.5f) * size.y, 0.0f));
    const Vector3 own = element.InverseTransformPoint(world);
    local = Vector2(own.x, own.y);
    return true;
}

Vector2 RectTransform::LocalPointToScreenPoint(const Transform& element, Vector2 local) {
    const Canvas* root = Canvas::RootOf(element);
    if (!root)
        return {};
    const Vector2 pixels = ScreenPixels();
    const Vector3 viewport = root->ViewportPoint(element.TransformPoint(Vector3(local.x, local.y, 0.0f)), pixels);
    return {viewport.x * pixels.x, viewport.y * pixels.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect local = rect();
    const Transform& own = transform();
    return {own.TransformPoint(Vector3(local.xMin(), local.yMin(), 0.0f)),
            own.TransformPoint(Vector3(local.xMin(), local.yMax(), 0.0f)),
            own.TransformPoint(Vector3(local.xMax(), local.yMax(), 0.0f)),
            own.TransformPoint(Vector3(local.xMax(), local.yMin(), 0.0f))};
}

Rect RectTransform::Place(const Rect& parent) {
    _anchoredPosition = anchoredPosition();  // takes in a move made since the last pass
    const Vector2 low(parent.x + _anchorMin.x * parent.width, parent.y + _anchorMin.y * parent.height);
    const Vector2 high(parent.x + _anchorMax.x * parent.width, parent.y + _anchorMax.y * parent.height);
    _parentSize = Vector2(parent.width, parent.height);
    _size = Vector2(high.x - low.x + _sizeDelta.x, high.y - low.y + _sizeDelta.y);
    // A bar with anchors (0, 1) and (1, 1), pivot (0.5, 1) and sizeDelta (-40, 120) in a 1080 by
    // 1920 parent centred on its origin: size (1040, 120), pivot at (0, 960), centre at (0, 900).
    const Vector2 pivotAt(low.x + (high.x - low.x) * _pivot.x + _anchoredPosition.x,
                          low.y + (high.y - low.y) * _pivot.y + _anchoredPosition.y);
    const Vector2 centre(pivotAt.x + (0.5f - _pivot.x) * _size.x, pivotAt.y + (0.5f - _pivot.y) * _size.y);
    Transform& own = transform();
    const Vector3& local = own.localPosition();
    // Depth is not part of the layout, so z stays as it was.
    if (local.x != centre.x || local.y != centre.y)
        own.SetLocalPosition(Vector3(centre.x, centre.y, local.z));
    _written = centre;
    _placed = true;
    return rect();
}

}  // namespace engine
