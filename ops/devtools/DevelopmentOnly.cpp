/*
 * Takes developer screens out of play when debug mode is off, and turns typed text into numbers
 * and back. Both parsers go through one template that trims the text and then demands a full
 * match. Text that does not fit comes back as an empty optional, not as an exception.
 */
#include "ops/devtools/DevelopmentOnly.h"

#include <array>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale::devtools {

namespace {

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text read as T; a sign of '+' is allowed as a player may type it.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
    text = Trimmed(text);
    // "+5" loses its sign because from_chars refuses a leading '+'; "+-5" keeps it and so fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops at the 'a' and is refused; a number too big for T sets error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

bool RemoveOutsideDevelopment(engine::MonoBehaviour& component, bool debugModeEnabled,
                              std::initializer_list<engine::GameObject*> alsoRemoved) {
    if (debugModeEnabled)
        return false;
    for (engine::GameObject* object : alsoRemoved)
        engine::Destroy(object);
    engine::Destroy(component.gameObject());
    // Destroy leaves the object in place until later in the frame, so it is switched off here at
    // once.
    component.gameObject().SetActive(false);
    return true;
}

std::optional<int> ParseWholeNumber(std::string_view text) { return ParseWhole<int>(text); }

std::optional<float> ParseDecimal(std::string_view text) {
    const std::optional<float> value = ParseWhole<float>(text);
    // from_chars reads "inf" and "nan" as floats; they are turned away here.
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::string DecimalText(float value) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace glimvale::devtools
