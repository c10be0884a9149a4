/*
 * Renders every argument to text first, then walks the pattern once and copies characters or
 * rendered arguments into the result, so "{0}: {1}" with "hp" and true gives "hp: True".
 */
#pragma once

#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
template <class T>
void AppendArgument(std::ostringstream& out, const T& value) {
    out << value;
}
// Preferred over the template for a bool, which a stream would otherwise print as 1 or 0.
inline void AppendArgument(std::ostringstream& out, bool value) { out << (value ? "True" : "False"); }
}  // namespace detail

// Positional formatting with "{0}", "{1}", ... placeholders, the form the game's
// fixed messages are written in. "{{" and "}}" stand for literal braces; a
// placeholder without an argument is kept as written.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    // The extra element keeps both arrays from having zero length when no arguments are passed.
    std::ostringstream parts[sizeof...(Args) + 1];
    std::string rendered[sizeof...(Args) + 1];
    size_t index = 0;
    ((detail::AppendArgument(parts[index], args), rendered[index] = parts[index].str(), ++index),
     ...);

    std::string result;
    result.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Checked before placeholders, so "{{0}}" comes out as the literal "{0}".
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            result += '{';
            ++i;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            result += '}';
            ++i;
        } else if (c == '{') {
            size_t close = pattern.find('}', i);
            size_t number = 0;
            bool valid = close != std::string_view::npos && close > i + 1;
            for (size_t j = i + 1; valid && j < close; ++j) {
                if (pattern[j] < '0' || pattern[j] > '9') valid = false;
                else number = number * 10 + size_t(pattern[j] - '0');
            }
            if (valid && number < sizeof...(Args)) {
                result += rendered[number];
                i = close;
            } else {
                // Only the brace is copied here; the loop then copies the rest as ordinary
                // characters, so "{5}" with two arguments stays "{5}".
                result += c;
            }
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace engine
