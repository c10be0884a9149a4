#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// "#RRGGBB" or "#RRGGBBAA", as texts and tables write colours; nothing for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

// A stretch of a text drawn in one colour.
struct TextRun {
    std::uint32_t begin = 0;  // byte offsets into the shown text
    std::uint32_t end = 0;
    Color color;
};

// A line of text on a canvas, anchored at its object's position: the alignment says whether
// that point is the text's left end, middle or right end. Outside any canvas it stands in the
// world instead, its size in hundredths of a world unit, drawn just above the sprite of the
// object it hangs from. With rich text on, colour tags
// ("<color=#RRGGBB>", "<color=#RRGGBBAA>" or a colour name such as "<color=red>", closed by
// "</color>", nestable) colour their stretch; the tags themselves are not shown. A tag that
// does not parse is shown as written, so a typo shows on screen instead of eating the text.
// The text is parsed when set, never when drawn: a backend reads shownText() and runs().
class Text : public Behaviour {
public:
    const std::string& text() const { return _text; }
    void SetText(std::string text);

    float fontSize() const { return _fontSize; }
    // In canvas units; a size below 1 is taken as 1.
    void SetFontSize(float size);

    const Color& color() const { return _color; }
    void SetColor(Color color);

    TextAlignment alignment() const { return _alignment; }
    void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

    bool richText() const { return _richText; }
    void SetRichText(bool richText);

    // The text without its tags, and its colour runs in order, covering it whole.
    const std::string& shownText() const { return _shown; }
    std::span<const TextRun> runs() const { return _runs; }
    // Grows by one each time what is shown changes, so a backend can keep what it drew.
    std::uint64_t revision() const { return _revision; }

private:
    void Parse();

    std::string _text;
    std::string _shown;
    std::vector<TextRun> _runs;
    std::vector<Color> _colorStack;  // the colour tags open while parsing, reused
    Color _color = Color::white();
    float _fontSize = 36.0f;
    TextAlignment _alignment = TextAlignment::Center;
    bool _richText = true;
    std::uint64_t _revision = 0;
};

}  // namespace engine
