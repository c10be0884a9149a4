/*
 * Forwards each 2D query unchanged to Physics2DWorld::Instance(), which is looked up anew on every
 * call, so no state is kept here between worlds.
 */
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "platform/physics/Physics2DWorld.h"

namespace engine {

// The 2D queries as game code calls them, on the running Physics2DWorld (they
// throw std::logic_error when none runs). See Physics2DWorld for their rules.
class Physics2D {
public:
    // As the default distance it makes a ray endless; its hits then report fraction 0, as there is
    // no finite length to divide by.
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                LayerMask layerMask = LayerMask::Everything()) {
        return Physics2DWorld::Instance().Raycast(origin, direction, distance, layerMask);
    }
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction,
                                                float distance = Infinity,
                                                LayerMask layerMask = LayerMask::Everything()) {
        return Physics2DWorld::Instance().RaycastAll(origin, direction, distance, layerMask);
    }
    // Returns how many entries of `results` were filled, nearest first; when more colliders are
    // hit than fit, the farthest are dropped.
    static int LinecastNonAlloc(Vector2 start, Vector2 end, std::span<RaycastHit2D> results,
                                LayerMask layerMask = LayerMask::Everything()) {
        return Physics2DWorld::Instance().LinecastNonAlloc(start, end, results, layerMask);
    }
    static Collider2D* OverlapPoint(Vector2 point, LayerMask layerMask = LayerMask::Everything()) {
        return Physics2DWorld::Instance().OverlapPoint(point, layerMask);
    }
};

}  // namespace engine
