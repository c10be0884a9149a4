// Glimvale. Boots the game headless the way it starts on a device and reports what it did.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "core/app/HeadlessBatch.h"
#include "platform/engine/Engine.h"

namespace {

// --frames N: the most frames the run may take.
int ParseFrames(int argc, char** argv, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string_view(argv[i]) == "--frames")
            return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    glimvale::HeadlessBatchOptions options;
    options.maxFrames = ParseFrames(argc, argv, options.maxFrames);
    engine::Engine engine;
    return glimvale::RunHeadlessBatch(options, std::cout);
}
