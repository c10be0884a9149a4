/*
 * Derives a screen's scale from its pixel size, its size in canvas units from that scale, and
 * viewport fractions from that size.
 */
#include "platform/presentation/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {

float Canvas::ScaleFactor(Vector2 screen) const {
    const float byWidth = screen.x / _referenceResolution.x;
    const float byHeight = screen.y / _referenceResolution.y;
    if (_scaleMode == ScaleMode::FitInside || byWidth <= 0.0f || byHeight <= 0.0f)
        return std::min(byWidth, byHeight);
    // Ratios that are not positive returned above, so both logarithms exist. With a match of 0.5,
    // ratios of 2 and 1 give 2^0.5, about 1.41.
    return std::exp2(Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), _match));
}

Vector2 Canvas::Size(Vector2 screen) const {
    const float scale = ScaleFactor(screen);
    return scale > 0.0f ? Vector2(screen.x / scale, screen.y / scale) : _referenceResolution;
}

Vector3 Canvas::ViewportPoint(const Vector3& world, Vector2 screen) const {
    const Vector2 size = Size(screen);
    const Vector3 local = transform().InverseTransformPoint(world);
    return {0.5f + local.x / size.x, 0.5f + local.y / size.y, 0.0f};
}

const Canvas* Canvas::RootOf(const Transform& transform) {
    const Canvas* root = nullptr;
    // The walk goes on after a match, so the last canvas kept is the outermost.
    for (const Transform* up = &transform; up; up = up->parent())
        if (const auto* canvas = up->gameObject().GetComponent<Canvas>(); canvas && canvas->enabled())
            root = canvas;
    return root;
}

}  // namespace engine
