#include "platform/presentation/Canvas.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine {

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* above = transform().parent(); above; above = above->parent())
        if (const auto* canvas = above->gameObject().GetComponent<Canvas>(); canvas && canvas->enabled())
            root = canvas;
    return *root;
}

float Canvas::ScaleFactor(Vector2 screenSize) const {
    return screenSize.y / rootCanvas().referenceResolution().y;
}

Vector2 Canvas::ScreenPoint(const Vector3& world, Vector2 screenSize) const {
    const Canvas& root = rootCanvas();
    const float scale = screenSize.y / root.referenceResolution().y;
    const Vector3 local = root.transform().InverseTransformPoint(world);
    return {screenSize.x / 2.0f + local.x * scale, screenSize.y / 2.0f + local.y * scale};
}

}  // namespace engine
