#pragma once

#include <string_view>

namespace di {
class Container;
}

namespace glimvale {

// The build list: the scenes this program ships, in build order. There are no scene files;
// each scene is built by the code registered under its name in GameScenes.cpp.
struct GameScenes {
    // Build index 0: asks for consent, then goes on to build index 1.
    static constexpr std::string_view ConsentScene = "Consent Scene";
    // Names of the objects the scenes are built with that others look up.
    static constexpr std::string_view ConsentDialog = "Consent Dialog";

    // Registers the build list with the running engine. Scene components get their
    // dependencies from `container`, which must outlive every scene built from the list.
    static void Register(di::Container& container);
};

}  // namespace glimvale
