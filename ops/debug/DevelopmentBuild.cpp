/*
 * Turns the preprocessor symbol GLIMVALE_DEBUG_MODE into a constant callers can test.
 */
#include "ops/debug/DevelopmentBuild.h"

namespace glimvale {

bool IsDevelopmentBuild() noexcept {
#ifdef GLIMVALE_DEBUG_MODE
    return true;
#else
    return false;
#endif
}

}  // namespace glimvale
