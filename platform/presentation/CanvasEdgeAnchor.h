#pragma once

#include <cstdint>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine {

// Keeps its object at a fixed distance from the top or the bottom edge of its root canvas.
// A canvas reaches further than its reference on a screen of another shape (Canvas::Size),
// and what belongs to an edge goes with it. Placed when enabled and again whenever the
// screen's size changes; it moves the object along the canvas's height only.
class CanvasEdgeAnchor final : public MonoBehaviour {
public:
    enum class Edge : std::uint8_t { Top, Bottom };

    // Template values.
    Edge edge = Edge::Top;
    // From the edge to the object's origin, in canvas units, towards the canvas's centre.
    float distance = 0.0f;

    void OnEnable() override;
    void LateUpdate() override;

    // Places the object now, for the present screen.
    void Place();

private:
    Vector2 _placedFor{};
};

}  // namespace engine
