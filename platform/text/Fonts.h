#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/GlyphAtlas.h"

struct hb_buffer_t;
struct hb_font_t;

namespace engine {

// The two weights every text is set in.
enum class FontWeight : std::uint8_t { Regular, Bold };
inline constexpr std::size_t FontWeightCount = 2;

// Font-wide measures in em units (1 = the font size).
struct FontMetrics {
    float ascender = 0.8f;
    float descender = -0.2f;  // below the baseline, so negative
    float lineHeight = 1.0f;
    float capHeight = 0.7f;
};

// One shaped glyph of a run, its measures in em units; `cluster` is the byte offset in the
// shaped text of the character it shows.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;
    float advance = 0.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // The ink box relative to the pen on the baseline; empty for a space.
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The game's typeface in both weights: HarfBuzz shapes, FreeType rasterises into the one glyph
// atlas all texts share. Files come from GLIMVALE_FONT / GLIMVALE_BOLD_FONT, then fontconfig's
// match for "DejaVu Sans", then Debian's fonts-dejavu-core paths.
class Fonts {
public:
    struct Files {
        std::filesystem::path regular;
        std::filesystem::path bold;
    };
    // std::runtime_error naming every place looked at, and the package to install, when a
    // weight has no file.
    static Files Find();

    // The one set the game's texts use, opened on first use.
    static Fonts& Shared();

    explicit Fonts(const Files& files);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    const FontMetrics& metrics(FontWeight weight) const;

    // Shapes `text` (UTF-8) in the direction and script its characters suggest and appends the
    // glyphs to `out` in visual order. A character the font lacks comes out as glyph 0, the
    // font's box. Reuses its buffers: allocates nothing once they are large enough.
    // Returns true when the run reads right to left.
    bool Shape(FontWeight weight, std::string_view text, std::vector<ShapedGlyph>& out);

    // The glyph's bitmap at a pixel size, rasterised on first use.
    const AtlasGlyph& Glyph(FontWeight weight, std::uint32_t glyph, int pixelSize);
    const GlyphAtlas& atlas() const { return _atlas; }

private:
    struct Face;
    struct Library;
    std::unique_ptr<Library> _library;
    std::array<std::unique_ptr<Face>, FontWeightCount> _faces;
    hb_buffer_t* _buffer = nullptr;
    GlyphAtlas _atlas;
    std::vector<std::uint8_t> _missingBox;
};

}  // namespace engine
