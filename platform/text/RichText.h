#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/text/Fonts.h"

namespace engine {

// "#RRGGBB" or "#RRGGBBAA", as texts and tables write colours; nothing for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

// What an inline icon shows in the shown text: one object-replacement character.
inline constexpr std::string_view SpritePlaceholder = "\xEF\xBF\xBC";

// A stretch of a text drawn in one style: an inline icon is a run of its own.
struct TextRun {
    std::uint32_t begin = 0;  // byte offsets into the shown text
    std::uint32_t end = 0;
    Color color;
    float size = 0.0f;   // canvas units; 0 for the text's own size
    float scale = 1.0f;  // of the text's own size, when `size` is 0
    FontWeight weight = FontWeight::Regular;
    int sprite = -1;     // the icon's index in the icon sheet, or -1
    bool tint = false;   // an icon takes the run's colour, not only its opacity

    bool SameStyle(const TextRun& other) const {
        return color == other.color && size == other.size && scale == other.scale && weight == other.weight &&
               sprite < 0 && other.sprite < 0;
    }
};

// Reads the markup of a text: "<color=#RRGGBB[AA]>" or a colour name ... "</color>",
// "<alpha=#AA>" ... "</alpha>", "<size=N>" or "<size=N%>" ... "</size>", "<b>" ... "</b>" and
// "<sprite=N>" (with " tint=1" for an icon in the text's colour). Tags nest; a tag that does
// not parse, or a close with nothing open, is shown as written, so a typo shows on screen
// instead of eating the text. Plain mode shows everything as written.
// Keeps its stacks between calls: parsing allocates nothing once they have grown.
class RichTextParser {
public:
    void Parse(std::string_view text, Color base, bool rich, std::string& shown, std::vector<TextRun>& runs);

private:
    struct Size {
        float size;
        float scale;
    };
    std::vector<Color> _colors;
    std::vector<float> _alphas;
    std::vector<Size> _sizes;
};

}  // namespace engine
