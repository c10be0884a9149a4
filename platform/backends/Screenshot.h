#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/engine/Math.h"

struct SDL_Renderer;

namespace backends {

// The pixels of a drawn frame, rows top first, each 0xRRGGBBAA.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // Reads what `renderer` has drawn so far; std::runtime_error when it cannot.
    static Screenshot Read(SDL_Renderer& renderer);

    // The colour at a pixel, x from the left and y from the top; std::out_of_range outside.
    engine::Color At(int x, int y) const;
    // Writes a PNG file, making its folder; std::runtime_error naming the file when it cannot.
    void SavePng(const std::filesystem::path& file) const;
};

}  // namespace backends
