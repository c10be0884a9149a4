#pragma once

#include <cstdint>
#include <vector>

namespace glimvale::IterationUtilities {

// The integers from `start` up to `stop` - 1, ascending; empty when `start` is
// not below `stop`. The end comes first.
std::vector<std::int32_t> RangeList(std::int32_t stop, std::int32_t start);

}  // namespace glimvale::IterationUtilities
