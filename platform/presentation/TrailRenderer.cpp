/*
 * Ages and extends the trail once a frame, keeping _positions and _laidAt the same length so that
 * an index means the same point in both.
 */
#include "platform/presentation/TrailRenderer.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace engine {

void TrailRenderer::Clear() {
    _positions.clear();
    _laidAt.clear();
}

void TrailRenderer::LateUpdate() {
    const float now = Time::time();
    // Points are laid in time order, so the first one still alive ends the expired run. This runs
    // before the emitting check so a stopped trail still fades.
    auto expired = std::find_if(_laidAt.begin(), _laidAt.end(),
                                [&](float laid) { return now - laid < _lifetimeSeconds; });
    auto count = expired - _laidAt.begin();
    _laidAt.erase(_laidAt.begin(), expired);
    _positions.erase(_positions.begin(), _positions.begin() + count);

    if (!_emitting)
        return;
    Vector3 position = transform().position();
    if (!_positions.empty() && Vector3::Distance(position, _positions.back()) < _minVertexDistance)
        return;
    _positions.push_back(position);
    _laidAt.push_back(now);
}

}  // namespace engine
