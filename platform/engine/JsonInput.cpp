#include "platform/engine/JsonInput.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Format.h"

namespace engine {

namespace {

constexpr std::size_t DescribedScalarBytes = 40;
constexpr std::string_view EchoOfTheText = "; last read:";

}  // namespace

nlohmann::json ParseJson(std::string_view text, const JsonLimits& limits) {
    using Event = nlohmann::json::parse_event_t;
    // The keys met so far in each open object or array (empty for an array), innermost last;
    // kept only when repeated keys are refused.
    std::vector<std::set<std::string, std::less<>>> openKeys;
    auto check = [&limits, &openKeys](int depth, Event event, const nlohmann::json& parsed) {
        if (event == Event::object_start || event == Event::array_start) {
            if (static_cast<std::size_t>(depth) >= limits.maxDepth)
                throw JsonInputError(Format("the JSON nests deeper than {0} levels", limits.maxDepth));
            if (limits.refuseRepeatedKeys)
                openKeys.emplace_back();
        } else if (event == Event::object_end || event == Event::array_end) {
            if (limits.refuseRepeatedKeys && !openKeys.empty())
                openKeys.pop_back();
        }
        if ((event == Event::key || event == Event::value) && parsed.is_string()) {
            const std::string& textRead = parsed.get_ref<const std::string&>();
            if (textRead.size() > limits.maxStringBytes)
                throw JsonInputError(
                    Format("the JSON holds a {0} of {1} bytes, longer than the {2} allowed",
                           event == Event::key ? "key" : "text", textRead.size(),
                           limits.maxStringBytes));
            if (event == Event::key && limits.refuseRepeatedKeys && !openKeys.empty() &&
                !openKeys.back().insert(textRead).second)
                throw JsonInputError(
                    Format("the JSON names the key \"{0}\" twice in one object", Excerpt(textRead)));
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), check);
    } catch (const nlohmann::json::exception& error) {
        // The parser's message ends with the token it last read, which may be the whole of a
        // long text: that echo is left out.
        std::string_view what = error.what();
        what = what.substr(0, what.find(EchoOfTheText));
        throw JsonInputError(Format("not valid JSON: {0}", Excerpt(what, 200)));
    }
}

std::string DescribeJson(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            return value.empty() ? "an empty object" : Format("an object of {0} keys", value.size());
        case nlohmann::json::value_t::array:
            return value.empty() ? "an empty array" : Format("an array of {0} values", value.size());
        case nlohmann::json::value_t::string:
            // Cut before escaping, so a long text is never copied whole.
            return nlohmann::json(Excerpt(value.get_ref<const std::string&>(), DescribedScalarBytes))
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        default:
            return value.dump();
    }
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
    constexpr std::string_view Ellipsis = "...";
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes > Ellipsis.size() ? maxBytes - Ellipsis.size() : 0;
    // Back up over continuation bytes so a character is never split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + std::string(Ellipsis);
}

}  // namespace engine
