#include "platform/text/Text.h"

#include <algorithm>
#include <array>
#include <optional>

namespace engine {

namespace {

constexpr std::string_view OpenTag = "<color=";
constexpr std::string_view CloseTag = "</color>";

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

// "#RRGGBB", "#RRGGBBAA", optionally in quotes, or a colour name.
std::optional<Color> ParseColorValue(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (auto hex = ParseHexColor(value))
        return hex;
    for (const NamedColor& named : ColorNames)
        if (named.name == value)
            return named.color;
    return std::nullopt;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#')
        return std::nullopt;
    std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 1; i < text.size(); i += 2) {
        int value = 0;
        for (char c : text.substr(i, 2)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        channels[(i - 1) / 2] = static_cast<float>(value) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

void Text::SetText(std::string text) {
    if (text == _text)
        return;
    _text = std::move(text);
    Parse();
}

void Text::SetFontSize(float size) {
    _fontSize = std::max(size, 1.0f);
    ++_revision;
}

void Text::SetColor(Color color) {
    _color = color;
    Parse();
}

void Text::SetRichText(bool richText) {
    _richText = richText;
    Parse();
}

void Text::Parse() {
    _shown.clear();
    _runs.clear();
    std::vector<Color>& colors = _colorStack;
    colors.assign(1, _color);
    auto extend = [&](std::string_view piece) {
        if (piece.empty())
            return;
        const auto begin = static_cast<std::uint32_t>(_shown.size());
        _shown.append(piece);
        const auto end = static_cast<std::uint32_t>(_shown.size());
        if (!_runs.empty() && _runs.back().end == begin && _runs.back().color == colors.back())
            _runs.back().end = end;
        else
            _runs.push_back({begin, end, colors.back()});
    };
    const std::string_view text = _text;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t tag = _richText ? text.find('<', at) : std::string_view::npos;
        if (tag == std::string_view::npos) {
            extend(text.substr(at));
            break;
        }
        extend(text.substr(at, tag - at));
        const std::string_view rest = text.substr(tag);
        if (rest.starts_with(CloseTag) && colors.size() > 1) {
            colors.pop_back();
            at = tag + CloseTag.size();
            continue;
        }
        if (rest.starts_with(OpenTag)) {
            const std::size_t close = rest.find('>');
            if (close != std::string_view::npos) {
                if (auto color = ParseColorValue(rest.substr(OpenTag.size(), close - OpenTag.size()))) {
                    colors.push_back(*color);
                    at = tag + close + 1;
                    continue;
                }
            }
        }
        extend(text.substr(tag, 1));
        at = tag + 1;
    }
    ++_revision;
}

}  // namespace engine
