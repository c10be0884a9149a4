#pragma once

// Reading JSON that comes from outside the program (preferences, assets, cloud records)
// without letting its shape decide how much memory, stack or message text it costs:
//
//   JsonLimits limits{.maxDepth = 8};
//   nlohmann::json document = ParseJson(text, limits);   // JsonInputError when refused
//   Debug::LogError(Format("\"{0}\" holds {1}", Excerpt(key), DescribeJson(value)));
//
// Messages about such input echo at most a short, cut prefix of what it holds, and never
// walk a nested value.

#include <cstddef>
#include <limits>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The text is not JSON, or holds more than the limits allow. The message says where (the
// byte offset for a syntax error) and what is wrong, echoing none of the text.
class JsonInputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JsonLimits {
    // How many objects and arrays may lie inside one another; the whole document is 1.
    std::size_t maxDepth = 64;
    // The longest key or text value, in bytes.
    std::size_t maxStringBytes = std::numeric_limits<std::size_t>::max();
    // Refuses an object that names a key twice, instead of keeping the last one: for files
    // whose every member matters, where a second copy of a section would silently drop the
    // first.
    bool refuseRepeatedKeys = false;
};

// The nesting every reader of outside JSON allows (saves, cloud answers and documents,
// assets): deep enough for anything the game writes, and shallow enough that nothing which
// walks a value recursively can run out of stack.
inline constexpr std::size_t OutsideJsonMaxDepth = 128;
inline constexpr JsonLimits OutsideJsonLimits{.maxDepth = OutsideJsonMaxDepth};

// Parses `text` within `limits`; stops at the first value past a limit, so a hostile
// document never grows past it in memory.
nlohmann::json ParseJson(std::string_view text, const JsonLimits& limits);

// A short account of a value for messages: "an object of 3 keys", "an array of 2 values",
// or a scalar as JSON, cut to a few dozen bytes.
std::string DescribeJson(const nlohmann::json& value);

// `text` cut to at most `maxBytes` bytes, at a character boundary, with "..." when cut.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 60);

}  // namespace engine
