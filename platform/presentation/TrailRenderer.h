#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/presentation/Renderer.h"

namespace engine {

// A trail behind a moving object: while emitting, the object's position is
// recorded at the end of each frame once it has moved far enough from the last
// point, and a point fades out `time` seconds (game time) after it was laid.
class TrailRenderer : public Renderer {
public:
    float time() const { return _lifetimeSeconds; }
    void SetTime(float seconds) { _lifetimeSeconds = std::max(seconds, 0.0f); }
    float minVertexDistance() const { return _minVertexDistance; }
    void SetMinVertexDistance(float distance) { _minVertexDistance = std::max(distance, 0.0f); }
    bool emitting() const { return _emitting; }
    void SetEmitting(bool emitting) { _emitting = emitting; }

    // Removes every point, so a trail does not stretch across a jump.
    void Clear();

    int positionCount() const { return static_cast<int>(_positions.size()); }
    // Oldest first.
    std::span<const Vector3> positions() const { return _positions; }

    void LateUpdate() override;

private:
    std::vector<Vector3> _positions;
    std::vector<float> _laidAt;  // game time each point was laid, beside _positions
    float _lifetimeSeconds = 5.0f;
    float _minVertexDistance = 0.1f;
    bool _emitting = true;
};

}  // namespace engine
