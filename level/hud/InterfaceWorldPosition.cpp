/*
 * Takes an element's position through its root canvas to a viewport point, then through the main
 * camera to the world.
 */
#include "level/hud/InterfaceWorldPosition.h"

#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"

namespace glimvale {

std::optional<engine::Vector3> InterfaceWorldPosition(const engine::Transform& element) {
    const engine::Camera* camera = engine::Camera::main();
    const engine::Canvas* canvas = engine::Canvas::RootOf(element);
    if (!camera || !canvas)
        return std::nullopt;
    const engine::Vector2 screen{static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight())};
    engine::Vector3 world = camera->ViewportToWorldPoint(canvas->ViewportPoint(element.position(), screen));
    // Whatever depth the camera conversion gave is replaced, so targets share one plane.
    world.z = 0.0f;
    return world;
}

}  // namespace glimvale
