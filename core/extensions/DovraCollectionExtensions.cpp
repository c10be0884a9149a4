/*
 * Throws the failures that the sequence and list templates report, with fixed messages except for
 * a bad index, whose message carries the index and the count.
 */
#include "core/extensions/DovraCollectionExtensions.h"

#include "platform/engine/Format.h"

namespace Orvek::Extensions::detail {

// Thrown out of line, so the templates above stay small at every call site.

void ThrowIndexOutOfRange(std::ptrdiff_t index, std::ptrdiff_t count) {
    throw std::out_of_range(engine::Format(
        "Index was out of range. Must be non-negative and less than the size of the collection "
        "(index {0}, count {1})",
        index, count));
}

void ThrowListIsEmpty() {
    throw InvalidOperationError("The list is empty.");
}

void ThrowListNotBigEnough() {
    throw InvalidOperationError("The list is not big enough");
}

void ThrowListsNotSameSize() {
    throw InvalidOperationError("The lists are not the same size.");
}

void ThrowIndexOverflow() {
    // std::overflow_error is a std::runtime_error, while the index and list failures above derive
    // from std::logic_error, so a handler for std::logic_error does not catch either overflow.
    throw std::overflow_error("The sequence has more elements than a 32-bit index can count");
}

void ThrowSumOverflow() {
    throw std::overflow_error("The sum does not fit in a 32-bit integer");
}

}  // namespace Orvek::Extensions::detail
