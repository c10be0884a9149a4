#pragma once

#include <exception>

#include "platform/engine/Debug.h"

namespace engine::detail {

// Runs engine-called game code: an exception goes to the exception log and
// never takes the frame loop down.
template <class F>
void Guarded(F&& call) noexcept {
    try {
        call();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

}  // namespace engine::detail
