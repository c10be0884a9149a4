#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/text/Fonts.h"
#include "platform/text/RichText.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };
// Where the block of lines sits against its box (or, without a box, against its anchor):
// `Capline` centres the span from the first line's cap height to the last line's baseline,
// so digits and capitals sit in the middle of what they label.
enum class VerticalAlignment { Top, Middle, Bottom, Baseline, Capline };

struct TextSettings {
    float fontSize = 36.0f;
    // Auto size picks the largest size between the two at which the text fits its box.
    bool autoSize = false;
    float minSize = 18.0f;
    float maxSize = 72.0f;
    // The box the text is laid out in, centred on the anchor; 0 on an axis leaves it open.
    Vector2 box{0.0f, 0.0f};
    bool wrap = true;  // breaks lines at spaces to keep inside the box's width
    TextAlignment alignment = TextAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
};

// One character as drawn: a glyph or an inline icon, with its quad's four vertices at
// `vertexIndex` in the order bottom-left, top-left, top-right, bottom-right.
struct TextCharacter {
    std::uint32_t cluster = 0;  // byte offset into the shown text
    std::uint32_t glyph = 0;
    FontWeight weight = FontWeight::Regular;
    int sprite = -1;
    bool tint = false;
    bool visible = false;  // has ink: spaces and line ends are not drawn
    float size = 0.0f;     // canvas units
    Vector2 origin;        // the pen on the baseline
    float advance = 0.0f;
    int line = 0;
    std::uint32_t vertexIndex = 0;
};

struct TextBounds {
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float width() const { return maxX - minX; }
};

// A laid-out text in canvas units, y up, the anchor at the origin. Effects may move and tint
// the vertices; `vertexRevision` tells a renderer they changed.
struct TextInfo {
    std::vector<TextCharacter> characters;
    std::vector<Vector3> vertices;
    std::vector<Color> colors;
    int lineCount = 0;
    float fontSize = 0.0f;  // the size used, after auto size
    TextBounds bounds;      // of the visible characters
    std::uint64_t vertexRevision = 0;
};

// Shapes, breaks and places a parsed text. Keeps its scratch between calls: laying out
// allocates nothing once its buffers (and the text's) have grown.
class TextLayouter {
public:
    void Layout(Fonts& fonts, std::string_view shown, std::span<const TextRun> runs, const TextSettings& settings,
                TextInfo& out);

private:
    struct Item {
        ShapedGlyph glyph;
        std::uint32_t run = 0;
        float factor = 1.0f;  // of the base size
        bool space = false;
        bool newline = false;
    };
    struct Line {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;  // items
        float width = 0.0f;
        float ascender = 0.0f;
        float descender = 0.0f;
        float height = 0.0f;
        float capHeight = 0.0f;
    };

    void Shape(Fonts& fonts, std::string_view shown, std::span<const TextRun> runs, float baseSize);
    // Breaks the lines at a base size; the widest line's width and the block's height.
    void Break(const Fonts& fonts, const TextSettings& settings, float size,
               float& widest, float& height);
    void Place(std::span<const TextRun> runs, const TextSettings& settings, float size, TextInfo& out);

    std::vector<ShapedGlyph> _shaped;
    std::vector<Item> _items;
    std::vector<Line> _lines;
};

}  // namespace engine
