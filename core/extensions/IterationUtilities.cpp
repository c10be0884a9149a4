/*
 * Sizes the vector once, then fills it in place with consecutive integers.
 */
#include "core/extensions/IterationUtilities.h"

#include <numeric>

namespace glimvale::IterationUtilities {

std::vector<std::int32_t> RangeList(std::int32_t stop, std::int32_t start) {
    if (start >= stop)
        return {};
    // The subtraction is done in 64 bits because a span such as -2147483648 to 2147483647
    // overflows 32.
    std::vector<std::int32_t> range(static_cast<std::size_t>(std::int64_t{stop} - start));
    std::iota(range.begin(), range.end(), start);
    return range;
}

}  // namespace glimvale::IterationUtilities
