/*
 * Holds a line's points in a vector whose size is the point count, with single-point access
 * checked before the index is used.
 */
#include "platform/presentation/LineRenderer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Format.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes zero, since cast to size_t it would turn into a huge size.
    _positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::CheckIndex(int index) const {
    // An index equal to the count is refused too.
    if (index < 0 || index >= positionCount())
        throw std::out_of_range(
            Format("Line point {0} is out of range; the line has {1}", index, positionCount()));
}

Vector3 LineRenderer::GetPosition(int index) const {
    CheckIndex(index);
    return _positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    CheckIndex(index);
    _positions[static_cast<size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    _positions.assign(positions.begin(), positions.end());
}

}  // namespace engine
