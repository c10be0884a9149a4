/*
 * Packs glyph bitmaps left to right on shelves and remembers their places by key. Add() opens a
 * new shelf when a row is full and empties the whole page when the shelves reach the bottom.
 * Clear() drops the map with the pixels, so pointers from Find() and references from Add() die
 * with it.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {
// A pixel of air around each glyph keeps filtering from bleeding in a neighbour.
constexpr int Padding = 1;
}  // namespace

GlyphAtlas::GlyphAtlas() : _pixels(static_cast<std::size_t>(Size) * Size, 0) {
    _glyphs.reserve(1024);
}

const AtlasGlyph* GlyphAtlas::Find(std::uint64_t key) const {
    const auto found = _glyphs.find(key);
    return found == _glyphs.end() ? nullptr : &found->second;
}

void GlyphAtlas::Clear() {
    std::fill(_pixels.begin(), _pixels.end(), std::uint8_t{0});
    _glyphs.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
    ++_generation;
    ++_revision;
}

const AtlasGlyph& GlyphAtlas::Add(std::uint64_t key, const std::uint8_t* bitmap, int width, int height, int pitch,
                                  int left, int top) {
    AtlasGlyph glyph;
    glyph.left = static_cast<std::int16_t>(left);
    glyph.top = static_cast<std::int16_t>(top);
    const int needWidth = width + Padding;
    const int needHeight = height + Padding;
    // A glyph with no pixels or too many skips the page but is still stored, with size 0, so
    // Find() answers for it next time; `bitmap` may then be null.
    if (width > 0 && height > 0 && needWidth <= Size && needHeight <= Size) {
        // At x 1010 a glyph 20 wide needs 21, passes 1024 and starts a new shelf. The height is
        // checked after this move, against the shelf really used.
        if (_shelfX + needWidth > Size) {
            _shelfY += _shelfHeight;
            _shelfX = 0;
            _shelfHeight = 0;
        }
        if (_shelfY + needHeight > Size)
            Clear();
        glyph.x = static_cast<std::uint16_t>(_shelfX);
        glyph.y = static_cast<std::uint16_t>(_shelfY);
        glyph.width = static_cast<std::uint16_t>(width);
        glyph.height = static_cast<std::uint16_t>(height);
        for (int row = 0; row < height; ++row)
            std::memcpy(&_pixels[static_cast<std::size_t>(_shelfY + row) * Size + static_cast<std::size_t>(_shelfX)],
                        bitmap + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<std::size_t>(width));
        _shelfX += needWidth;
        _shelfHeight = std::max(_shelfHeight, needHeight);
        ++_revision;
    }
    return _glyphs.insert_or_assign(key, glyph).first->second;
}

}  // namespace engine
