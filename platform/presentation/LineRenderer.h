#pragma once

#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/presentation/Renderer.h"

namespace engine {

// A line through a list of points, in world space.
class LineRenderer : public Renderer {
public:
    int positionCount() const { return static_cast<int>(_positions.size()); }
    // New points start at the origin; dropped ones are forgotten.
    void SetPositionCount(int count);
    // std::out_of_range for an index outside 0..positionCount()-1.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    // Replaces every point; the count becomes the number given.
    void SetPositions(std::span<const Vector3> positions);
    std::span<const Vector3> positions() const { return _positions; }

private:
    void CheckIndex(int index) const;

    std::vector<Vector3> _positions;
};

}  // namespace engine
