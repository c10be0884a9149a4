#pragma once

#include <string_view>

namespace Orvek::VersionUtility {

// The application's version text, fixed when the program is built.
std::string_view ApplicationVersion();

}  // namespace Orvek::VersionUtility
