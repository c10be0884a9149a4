#pragma once

#include <filesystem>
#include <map>
#include <memory>

struct _TTF_Font;

namespace backends {

// The game's one typeface, opened at the pixel sizes asked for and kept open. SDL_ttf must be
// initialised while a library lives (SdlSession does it).
class FontLibrary {
public:
    // Where the font is looked for, first found wins: GLIMVALE_FONT, then the usual places of
    // Debian's fonts-dejavu-core and of other systems.
    static std::filesystem::path Find();

    // Opens the font found by Find(); std::runtime_error naming every place looked at, and the
    // package to install, when there is none.
    FontLibrary();
    explicit FontLibrary(std::filesystem::path file);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font at a pixel size (at least 4); std::runtime_error when the file cannot be read.
    _TTF_Font* At(int pixelSize);
    const std::filesystem::path& file() const { return _file; }

private:
    struct Close {
        void operator()(_TTF_Font* font) const;
    };
    std::filesystem::path _file;
    std::map<int, std::unique_ptr<_TTF_Font, Close>> _sizes;
};

}  // namespace backends
