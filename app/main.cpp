// Glimvale. Boots the game headless the way it starts on a device, loads a level of the
// shipped library onto the board and reports the board and what the load raised.
#include <charconv>
#include <iostream>
#include <optional>
#include <string_view>

#include "app/HeadlessBatch.h"
#include "platform/engine/Engine.h"

namespace {

constexpr int UsageError = 2;

// The whole number after `option`; `valid` turns false for one that is missing or no number.
std::optional<int> ParseOption(int argc, char** argv, std::string_view option, bool& valid) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) != option)
            continue;
        const std::string_view text = i + 1 < argc ? argv[i + 1] : "";
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            std::cerr << option << " needs a whole number\n";
            valid = false;
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

}  // namespace

// --frames N: the most frames the run may take (at least 1). --level N: the entry of the level
// library to play; the player's next level when left out.
int main(int argc, char** argv) {
    glimvale::HeadlessBatchOptions options;
    bool valid = true;
    if (auto frames = ParseOption(argc, argv, "--frames", valid))
        options.maxFrames = *frames < 1 ? 1 : *frames;
    options.levelIndex = ParseOption(argc, argv, "--level", valid);
    if (!valid)
        return UsageError;
    engine::Engine engine;
    return glimvale::RunHeadlessBatch(options, std::cout);
}
