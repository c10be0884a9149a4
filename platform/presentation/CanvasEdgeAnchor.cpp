/*
 * Places an object by working in its root canvas's local space and writing a world position back,
 * redone only when the screen size differs from the last one placed for.
 */
#include "platform/presentation/CanvasEdgeAnchor.h"

#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"

namespace engine {

namespace {

Vector2 ScreenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace

void CanvasEdgeAnchor::OnEnable() {
    Place();
}

void CanvasEdgeAnchor::LateUpdate() {
    if (ScreenSize() != _placedFor)
        Place();
}

void CanvasEdgeAnchor::Place() {
    _placedFor = ScreenSize();
    const Canvas* canvas = Canvas::RootOf(transform());
    if (!canvas)
        return;
    const float halfHeight = canvas->Size(_placedFor).y / 2.0f;
    const Transform& frame = canvas->transform();
    Vector3 local = frame.InverseTransformPoint(transform().position());
    // The origin is the centre: a 3600-unit canvas and a distance of 155 give 1645 at the top.
    local.y = edge == Edge::Top ? halfHeight - distance : distance - halfHeight;
    transform().SetPosition(frame.TransformPoint(local));
}

}  // namespace engine
