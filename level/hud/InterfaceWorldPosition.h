#pragma once

#include <optional>

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace glimvale {

// The world point under an interface element as the main camera shows it (z 0), where things
// of the board fly to reach it; none without a camera or outside any canvas.
std::optional<engine::Vector3> InterfaceWorldPosition(const engine::Transform& element);

}  // namespace glimvale
