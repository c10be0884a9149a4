/*
 * Finds one TrueType file and opens it through SDL_ttf once per pixel size, keeping each opened
 * size in a map that closes its fonts when the library is destroyed. Fonts are opened on demand,
 * so a file that cannot be read is reported by the first call to At, not by the constructor that
 * takes a path.
 */
#include "platform/backends/FontLibrary.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace backends {

namespace {

constexpr std::array<const char*, 4> FontPlaces{
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
};

// The error_code overload makes a path that cannot be examined count as no file instead of
// throwing.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path FontLibrary::Find() {
    std::string looked;
    // An empty variable counts as unset. A path that is no file is noted for the error message and
    // the search goes on.
    if (const char* chosen = std::getenv("GLIMVALE_FONT"); chosen && *chosen) {
        if (IsFile(chosen))
            return chosen;
        looked += std::string(" ") + chosen + " (GLIMVALE_FONT)";
    }
    for (const char* place : FontPlaces) {
        if (IsFile(place))
            return place;
        looked += std::string(" ") + place;
    }
    throw std::runtime_error("No font for the window: install the Debian package fonts-dejavu-core "
                             "or name a TrueType file in GLIMVALE_FONT. Looked at:" + looked);
}

FontLibrary::FontLibrary() : FontLibrary(Find()) {}

FontLibrary::FontLibrary(std::filesystem::path file) : _file(std::move(file)) {}

FontLibrary::~FontLibrary() = default;

void FontLibrary::Close::operator()(_TTF_Font* font) const {
    TTF_CloseFont(font);
}

_TTF_Font* FontLibrary::At(int pixelSize) {
    // Clamped before the lookup, so sizes 1 to 4 share one entry.
    pixelSize = std::max(pixelSize, 4);
    auto found = _sizes.find(pixelSize);
    if (found != _sizes.end())
        return found->second.get();
    TTF_Font* font = TTF_OpenFont(_file.c_str(), pixelSize);
    if (!font)
        throw std::runtime_error("Cannot open the font " + _file.string() + ": " + TTF_GetError());
    // The map keeps ownership: callers must not close the font, and the pointer lasts as long as
    // the library.
    return _sizes.emplace(pixelSize, std::unique_ptr<_TTF_Font, Close>(font)).first->second.get();
}

}  // namespace backends
