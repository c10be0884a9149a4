/*
 * Turns marked-up text into the plain text to show and a list of runs that cover it by byte range,
 * each in one style. Parse() walks from one '<' to the next; its helpers keep stacks of colours,
 * alphas and sizes, a count for bold and a flag for the display face, and the innermost entries
 * give the style. Markup it does not accept is no error: it is shown as written. The stacks are
 * members, reset at the start of a call.
 */
#include "platform/text/RichText.h"

#include <array>
#include <charconv>

namespace engine {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

constexpr std::array<NamedColor, 9> ColorNames{{
    {"white", Color::white()},
    {"black", Color::black()},
    {"red", Color::red()},
    {"green", Color::green()},
    {"blue", Color::blue()},
    {"yellow", Color::yellow()},
    {"orange", {1.0f, 0.5f, 0.0f, 1.0f}},
    {"purple", {0.63f, 0.13f, 0.94f, 1.0f}},
    {"grey", Color::gray()},
}};

// Takes off one pair of quotes; the size check keeps a lone quote from counting as both ends.
std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Hex first, then the names, matched whole and in lower case; nullopt makes the tag show as text.
std::optional<Color> ParseColorValue(std::string_view value) {
    value = Unquoted(value);
    if (auto hex = ParseHexColor(value))
        return hex;
    for (const NamedColor& named : ColorNames)
        if (named.name == value)
            return named.color;
    return std::nullopt;
}

int HexDigit(char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// "#AA".
std::optional<float> ParseAlpha(std::string_view value) {
    value = Unquoted(value);
    if (value.size() != 3 || value.front() != '#')
        return std::nullopt;
    const int high = HexDigit(value[1]);
    const int low = HexDigit(value[2]);
    if (high < 0 || low < 0)
        return std::nullopt;
    return static_cast<float>(high * 16 + low) / 255.0f;
}

std::optional<float> ParseNumber(std::string_view value) {
    float number = 0.0f;
    // from_chars ignores the locale and stops at the first character it cannot use, so `end` must
    // be the end of the value: 12px is refused. The negated comparison turns away 0, negatives and
    // NaN alike.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || !(number > 0.0f))
        return std::nullopt;
    return number;
}

// "N" or "N tint=1" / "N tint=0".
bool ParseSprite(std::string_view value, int& index, bool& tint) {
    // Without a space find() gives npos and substr() takes the whole value: "3" is sprite 3
    // untinted, "3 tint=1" the same one tinted. `index` may be written even on failure, and the
    // caller drops it then.
    const std::size_t space = value.find(' ');
    const std::string_view number = value.substr(0, space);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    if (error != std::errc() || end != number.data() + number.size() || index < 0)
        return false;
    tint = false;
    if (space == std::string_view::npos)
        return true;
    const std::string_view attribute = value.substr(space + 1);
    if (attribute == "tint=1")
        tint = true;
    else if (attribute != "tint=0")
        return false;
    return true;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
    // These two lengths, # and three or four digit pairs, guarantee that text[i + 1] exists.
    // #FF8000 gives 1, 128 / 255 = 0.502 and 0, with alpha left at 1.
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#')
        return std::nullopt;
    std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        channels[(i - 1) / 2] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

void RichTextParser::Parse(std::string_view text, Color base, bool rich, std::string& shown,
                           std::vector<TextRun>& runs) {
    // `text` must not point into `shown`, which is emptied before the text is read.
    shown.clear();
    runs.clear();
    // The base colour stays at the bottom: /color refuses to pop the last entry, so back() is
    // valid throughout.
    _colors.assign(1, base);
    _alphas.clear();
    _sizes.clear();
    int bold = 0;
    bool displayFace = false;
    auto style = [&] {
        TextRun run;
        // An open alpha replaces the colour's own, whichever tag came first.
        run.color = _colors.back();
        if (!_alphas.empty())
            run.color.a = _alphas.back();
        if (!_sizes.empty()) {
            run.size = _sizes.back().size;
            run.scale = _sizes.back().scale;
        }
        run.weight = bold > 0 || displayFace ? FontWeight::Bold : FontWeight::Regular;
        return run;
    };
    auto extend = [&](std::string_view piece) {
        if (piece.empty())
            return;
        // Neighbouring pieces of one style join into one run, so a rejected tag, which arrives as
        // '<' and then the rest, does not split the text.
        TextRun run = style();
        run.begin = static_cast<std::uint32_t>(shown.size());
        shown.append(piece);
        run.end = static_cast<std::uint32_t>(shown.size());
        if (!runs.empty() && runs.back().end == run.begin && runs.back().SameStyle(run))
            runs.back().end = run.end;
        else
            runs.push_back(run);
    };
    // One tag's meaning; false when it is not markup this text knows.
    auto apply = [&](std::string_view body) {
        if (body == "b") {
            ++bold;
            return true;
        }
        if (body == "/b")
            return bold > 0 && bold-- > 0;
        if (body == "/font") {
            displayFace = false;
            return true;
        }
        if (body == "/color") {
            if (_colors.size() < 2)
                return false;
            _colors.pop_back();
            return true;
        }
        if (body == "/alpha") {
            if (_alphas.empty())
                return false;
            _alphas.pop_back();
            return true;
        }
        if (body == "/size") {
            if (_sizes.empty())
                return false;
            _sizes.pop_back();
            return true;
        }
        const std::size_t equals = body.find('=');
        if (equals == std::string_view::npos)
            return false;
        const std::string_view name = body.substr(0, equals);
        const std::string_view value = body.substr(equals + 1);
        if (name == "color") {
            const auto color = ParseColorValue(value);
            if (color)
                _colors.push_back(*color);
            return color.has_value();
        }
        if (name == "alpha") {
            const auto alpha = ParseAlpha(value);
            if (alpha)
                _alphas.push_back(*alpha);
            return alpha.has_value();
        }
        if (name == "size") {
            // 150% becomes a scale of 1.5 with size 0, and 24 a size of 24 with scale 1. Nested
            // percentages do not multiply, since style() reads the top entry alone.
            const bool percent = value.ends_with('%');
            const auto number = ParseNumber(percent ? value.substr(0, value.size() - 1) : value);
            if (number)
                _sizes.push_back(percent ? Size{0.0f, *number / 100.0f} : Size{*number, 1.0f});
            return number.has_value();
        }
        if (name == "font") {
            // "<font=\"NAME\" ...>" until the next font tag or "</font>": the face by name,
            // quoted, with anything after it (a material) left aside. "default" is the text's
            // own face, any other the display face, drawn bold.
            if (value.size() < 3 || value.front() != '"')
                return false;
            const std::size_t end = value.find('"', 1);
            if (end == std::string_view::npos || end == 1)
                return false;
            displayFace = value.substr(1, end - 1) != "default";
            return true;
        }
        if (name == "sprite") {
            int index = 0;
            bool tint = false;
            if (!ParseSprite(value, index, tint))
                return false;
            // Pushed directly and not through extend(), so a sprite does not join the run before
            // it and two in a row stay two.
            TextRun run = style();
            run.begin = static_cast<std::uint32_t>(shown.size());
            shown.append(SpritePlaceholder);
            run.end = static_cast<std::uint32_t>(shown.size());
            run.sprite = index;
            run.tint = tint;
            runs.push_back(run);
            return true;
        }
        return false;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t tag = rich ? text.find('<', at) : std::string_view::npos;
        if (tag == std::string_view::npos) {
            extend(text.substr(at));
            break;
        }
        // The text before the tag is added first, while the old style still holds.
        extend(text.substr(at, tag - at));
        const std::size_t close = text.find('>', tag);
        const std::size_t nextOpen = text.find('<', tag + 1);
        // A '>' closes the tag only if no other '<' comes before it. In "1 < 2" followed by a bold
        // tag, the first '<' fails this and is shown as text; reading resumes one character on, so
        // the bold tag is still found.
        if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen) &&
            apply(text.substr(tag + 1, close - tag - 1))) {
            at = close + 1;
            continue;
        }
        extend(text.substr(tag, 1));
        at = tag + 1;
    }
}

}  // namespace engine
