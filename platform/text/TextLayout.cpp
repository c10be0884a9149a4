/*
 * Turns a parsed text and its style runs into positioned quads in three passes that must run in
 * order. Shape fills _items with glyphs in em units, Break groups them into _lines at one size,
 * and Place writes characters, vertices and colours from both. Since items hold no final size,
 * Layout shapes once and can repeat Break alone while it searches for a size that fits.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// An inline icon: a square from a little under the baseline to the ascender, in em units.
constexpr float SpriteBottom = -0.1f;
constexpr float SpriteTop = 0.85f;
// The icon is 0.95 em wide and high, so an advance of 1.05 leaves 0.05 em free on either side.
constexpr float SpriteAdvance = 1.05f;
// Auto size stops refining once the range is this narrow, in canvas units.
constexpr float SizeStep = 0.25f;

}  // namespace

// Each run is shaped on its own, and the items keep the run's index, so Place must be given the
// same runs.
void TextLayouter::Shape(Fonts& fonts, std::string_view shown, std::span<const TextRun> runs, float baseSize) {
    _items.clear();
    for (std::uint32_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        // An absolute size is stored relative to the base, so auto size scales it too: a size of
        // 20 in a text of 40 gives 0.5, and comes out as 15 if the text shrinks to 30.
        const float factor = run.size > 0.0f ? run.size / baseSize : run.scale;
        if (run.sprite >= 0) {
            Item item;
            item.run = r;
            item.factor = factor;
            // The placeholder's three bytes become a single item, found by the offset of the
            // first.
            item.glyph.cluster = run.begin;
            item.glyph.advance = SpriteAdvance;
            item.glyph.left = (SpriteAdvance - (SpriteTop - SpriteBottom)) / 2.0f;
            item.glyph.right = item.glyph.left + (SpriteTop - SpriteBottom);
            item.glyph.top = SpriteTop;
            item.glyph.bottom = SpriteBottom;
            _items.push_back(item);
            continue;
        }
        // Newlines are cut out before shaping and become items of their own. "a\nb\n" gives a, a
        // line end at 1, b, and a line end at 3; `at` then equals the run's end and the loop
        // stops.
        std::uint32_t at = run.begin;
        while (at < run.end) {
            const std::string_view rest = shown.substr(at, run.end - at);
            const std::size_t newline = rest.find('\n');
            // With no newline left, `newline` is npos and the piece is all of the rest.
            const std::string_view piece = rest.substr(0, newline);
            _shaped.clear();
            if (!piece.empty())
                fonts.Shape(run.weight, piece, _shaped);
            for (const ShapedGlyph& glyph : _shaped) {
                Item item;
                item.glyph = glyph;
                // Shaping counts clusters from the start of the piece; adding `at` makes them
                // offsets into the whole shown text, which the lookup of the space below relies
                // on.
                item.glyph.cluster += at;
                item.run = r;
                item.factor = factor;
                item.space = shown[item.glyph.cluster] == ' ';
                _items.push_back(item);
            }
            if (newline == std::string_view::npos)
                break;
            Item item;
            item.glyph.cluster = at + static_cast<std::uint32_t>(newline);
            item.run = r;
            item.factor = factor;
            item.newline = true;
            _items.push_back(item);
            at += static_cast<std::uint32_t>(newline) + 1;
        }
    }
}

// Fills lines greedily from left to right, each as a half-open range of items. It rebuilds _lines
// from nothing and leaves _items alone, so it can be called again for another size.
void TextLayouter::Break(const Fonts& fonts, const TextSettings& settings, float size,
                         float& widest, float& height) {
    _lines.clear();
    const float limit = settings.wrap ? settings.box.x : 0.0f;
    const auto count = static_cast<std::uint32_t>(_items.size());
    auto close = [&](std::uint32_t begin, std::uint32_t end) {
        Line line;
        line.begin = begin;
        line.end = end;
        std::uint32_t inked = end;
        while (inked > begin && (_items[inked - 1].space || _items[inked - 1].newline))
            --inked;  // trailing spaces take no room
        for (std::uint32_t i = begin; i < inked; ++i)
            line.width += _items[i].glyph.advance * _items[i].factor * size;
        // A line's height comes from its largest character.
        const FontMetrics& regular = fonts.metrics(FontWeight::Regular);
        // The whole range counts here, trailing spaces and the line end included, so an enlarged
        // space still makes its line taller.
        float largest = 0.0f;
        for (std::uint32_t i = begin; i < end; ++i)
            largest = std::max(largest, _items[i].factor);
        // An empty line has no items to measure and takes the height of the base size.
        if (largest == 0.0f)
            largest = 1.0f;
        line.ascender = regular.ascender * largest * size;
        line.descender = regular.descender * largest * size;
        line.height = regular.lineHeight * largest * size;
        line.capHeight = regular.capHeight * largest * size;
        _lines.push_back(line);
    };
    std::uint32_t start = 0;
    // A value of `count` means that the current line has no space to break at yet.
    std::uint32_t lastBreak = count;  // the space after which the line may end
    float x = 0.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        const Item& item = _items[i];
        if (item.newline) {
            close(start, i + 1);
            start = i + 1;
            x = 0.0f;
            lastBreak = count;
            continue;
        }
        const float advance = item.glyph.advance * item.factor * size;
        // A line takes at least one item even if that alone is too wide, so the loop always moves
        // on. A space never starts a new line; it hangs past the limit, and close() leaves it out
        // of the width.
        if (limit > 0.0f && x + advance > limit && i > start && !item.space) {
            if (lastBreak < count && lastBreak >= start) {
                close(start, lastBreak + 1);
                start = lastBreak + 1;
            } else {
                // A word with no space before it on the line is cut in front of the item that did
                // not fit.
                close(start, i);
                start = i;
            }
            // The items after the break move down with the new line, so their widths are summed
            // again. With "ab cd", 10 units per item and a limit of 45, d would reach 50: the line
            // closes after the space, c moves down, and x restarts at 10 before d is added.
            x = 0.0f;
            for (std::uint32_t j = start; j < i; ++j)
                x += _items[j].glyph.advance * _items[j].factor * size;
            lastBreak = count;
        }
        x += advance;
        if (item.space)
            lastBreak = i;
    }
    // An empty text still gets one line, and a text ending in a newline gets an empty last one.
    // Testing _lines first keeps back() from being called on an empty list, as no items also means
    // no lines yet.
    if (start < count || _lines.empty() || _items.back().newline)
        close(start, count);
    widest = 0.0f;
    for (const Line& line : _lines)
        widest = std::max(widest, line.width);
    // Descenders are negative below the baseline. With an ascender of 30, a descender of -10 and a
    // line height of 50, three lines are 30 + 10 + 2 * 50 = 140 high.
    height = _lines.front().ascender - _lines.back().descender;
    for (std::size_t l = 1; l < _lines.size(); ++l)
        height += _lines[l].height;
}

void TextLayouter::Place(std::span<const TextRun> runs, const TextSettings& settings, float size, TextInfo& out) {
    out.characters.clear();
    out.vertices.clear();
    out.colors.clear();
    out.lineCount = static_cast<int>(_lines.size());
    out.fontSize = size;
    if (_lines.empty())
        return;
    // Baselines from the block's top at 0.
    float baseline = -_lines.front().ascender;
    float first = baseline;
    float last = baseline;
    for (std::size_t l = 0; l < _lines.size(); ++l) {
        if (l > 0)
            baseline -= _lines[l].height;
        last = baseline;
    }
    const float blockBottom = last + _lines.back().descender;
    const float halfHeight = settings.box.y / 2.0f;
    float dy = 0.0f;
    // The block hangs from 0 downwards, and `dy` moves it against the box, whose middle is the
    // anchor. A block with its bottom at -140 moves up 70 for Middle. For Capline, one line with
    // its baseline at -30 and a cap height of 28 moves up 16, so capitals reach from -14 to 14.
    switch (settings.verticalAlignment) {
        case VerticalAlignment::Top: dy = halfHeight; break;
        case VerticalAlignment::Bottom: dy = -halfHeight - blockBottom; break;
        case VerticalAlignment::Middle: dy = -blockBottom / 2.0f; break;
        case VerticalAlignment::Baseline: dy = -first; break;
        case VerticalAlignment::Capline: dy = -((first + _lines.front().capHeight) + last) / 2.0f; break;
    }
    const float halfWidth = settings.box.x / 2.0f;
    bool anyInk = false;
    baseline = first + dy;
    for (std::size_t l = 0; l < _lines.size(); ++l) {
        const Line& line = _lines[l];
        if (l > 0)
            baseline -= line.height;
        float x = 0.0f;
        // Centring needs no box width, because the box is itself centred on the anchor.
        switch (settings.alignment) {
            case TextAlignment::Left: x = -halfWidth; break;
            case TextAlignment::Center: x = -line.width / 2.0f; break;
            case TextAlignment::Right: x = halfWidth - line.width; break;
        }
        for (std::uint32_t i = line.begin; i < line.end; ++i) {
            const Item& item = _items[i];
            const TextRun& run = runs[item.run];
            const float charSize = item.factor * size;
            TextCharacter character;
            character.cluster = item.glyph.cluster;
            character.glyph = item.glyph.glyph;
            character.weight = run.weight;
            character.sprite = run.sprite;
            character.tint = run.tint;
            character.size = charSize;
            character.origin = {x, baseline};
            character.advance = item.newline ? 0.0f : item.glyph.advance * charSize;
            character.line = static_cast<int>(l);
            character.vertexIndex = static_cast<std::uint32_t>(out.vertices.size());
            // Characters without ink still get four vertices, all at the pen, so the vertex list
            // holds four per character throughout.
            const bool ink = !item.newline && item.glyph.right > item.glyph.left && item.glyph.top > item.glyph.bottom;
            character.visible = ink;
            const float penX = x + item.glyph.offsetX * charSize;
            const float penY = baseline + item.glyph.offsetY * charSize;
            const float left = ink ? penX + item.glyph.left * charSize : penX;
            const float right = ink ? penX + item.glyph.right * charSize : penX;
            const float bottom = ink ? penY + item.glyph.bottom * charSize : penY;
            const float top = ink ? penY + item.glyph.top * charSize : penY;
            out.vertices.push_back({left, bottom, 0.0f});
            out.vertices.push_back({left, top, 0.0f});
            out.vertices.push_back({right, top, 0.0f});
            out.vertices.push_back({right, bottom, 0.0f});
            for (int v = 0; v < 4; ++v)
                out.colors.push_back(run.color);
            if (ink) {
                // The first inked quad replaces the zero bounds, which would otherwise stretch
                // them to the origin.
                if (!anyInk)
                    out.bounds = {left, bottom, right, top};
                anyInk = true;
                out.bounds.minX = std::min(out.bounds.minX, left);
                out.bounds.minY = std::min(out.bounds.minY, bottom);
                out.bounds.maxX = std::max(out.bounds.maxX, right);
                out.bounds.maxY = std::max(out.bounds.maxY, top);
            }
            out.characters.push_back(character);
            x += character.advance;
        }
    }
}

// Bounds are cleared here and not in Place, so a text without ink ends with zero bounds.
void TextLayouter::Layout(Fonts& fonts, std::string_view shown, std::span<const TextRun> runs,
                          const TextSettings& settings, TextInfo& out) {
    out.bounds = {};
    const float base = std::max(settings.fontSize, 1.0f);
    Shape(fonts, shown, runs, base);
    float widest = 0.0f;
    float height = 0.0f;
    float size = base;
    // With both axes of the box open there is nothing to fit, and the font size is used as it is.
    if (settings.autoSize && (settings.box.x > 0.0f || settings.box.y > 0.0f)) {
        auto fits = [&](float candidate) {
            Break(fonts, settings, candidate, widest, height);
            return (settings.box.x <= 0.0f || widest <= settings.box.x) &&
                   (settings.box.y <= 0.0f || height <= settings.box.y);
        };
        float low = std::min(settings.minSize, settings.maxSize);
        float high = std::max(settings.minSize, settings.maxSize);
        // The largest size is tried first, so a short text needs no search.
        if (fits(high)) {
            size = high;
        } else {
            // Halves the range, keeping `high` at a size that failed. From 10 to 80 it takes nine
            // steps to get from 70 down to about 0.14.
            while (high - low > SizeStep) {
                const float middle = (low + high) / 2.0f;
                (fits(middle) ? low : high) = middle;
            }
            // `low` has either passed the test or is still the minimum, which is used even if the
            // text does not fit at it.
            size = low;
        }
    }
    // The last size tried may not be the one chosen, so the lines are broken again before placing.
    Break(fonts, settings, size, widest, height);
    Place(runs, settings, size, out);
    ++out.vertexRevision;
}

}  // namespace engine
