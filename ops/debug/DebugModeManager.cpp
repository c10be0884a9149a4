/*
 * Answers from a compile-time macro, so the value cannot change during a run.
 */
#include "ops/debug/DebugModeManager.h"

namespace glimvale {

bool DebugModeManager::DebugModeEnabled() noexcept {
#ifdef GLIMVALE_DEBUG_MODE
    return true;
#else
    return false;
#endif
}

} // namespace glimvale
