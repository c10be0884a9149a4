#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

// Where one rasterised glyph sits in the atlas, in pixels, and where its bitmap sits relative
// to the pen on the baseline (y up).
struct AtlasGlyph {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::int16_t left = 0;
    std::int16_t top = 0;
};

// One square page of 8-bit coverage shared by every text. Glyphs are packed on shelves as they
// are first asked for; when the page is full it is emptied and packing starts again (its
// generation grows, so a backend knows every cached position is stale). A backend uploads the
// page again whenever its revision has moved.
class GlyphAtlas {
public:
    static constexpr int Size = 1024;

    GlyphAtlas();

    // The glyph stored under `key`, or nullptr.
    const AtlasGlyph* Find(std::uint64_t key) const;
    // Stores a bitmap of `rows` rows `pitch` bytes apart; a glyph larger than the page is kept
    // empty rather than failing the text.
    const AtlasGlyph& Add(std::uint64_t key, const std::uint8_t* bitmap, int width, int height, int pitch,
                          int left, int top);

    const std::uint8_t* pixels() const { return _pixels.data(); }
    std::uint64_t revision() const { return _revision; }
    std::uint64_t generation() const { return _generation; }
    std::size_t glyphCount() const { return _glyphs.size(); }

private:
    void Clear();

    std::vector<std::uint8_t> _pixels;
    std::unordered_map<std::uint64_t, AtlasGlyph> _glyphs;
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
    std::uint64_t _revision = 1;
    std::uint64_t _generation = 0;
};

}  // namespace engine
