/*
 * Hands out GLIMVALE_VERSION as a view, without copying the text.
 */
#include "core/extensions/VersionUtility.h"

namespace Orvek::VersionUtility {

std::string_view ApplicationVersion() {
    return GLIMVALE_VERSION;
}

}  // namespace Orvek::VersionUtility
