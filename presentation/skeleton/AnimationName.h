#pragma once

#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

namespace glimvale {

// A numbered animation name ("idle" and 3 give "idle3") built in place, so choosing the next
// variant allocates nothing. A prefix too long for the buffer gives a name no skeleton has.
class AnimationName {
public:
    AnimationName(std::string_view prefix, int number) {
        if (prefix.size() + 12 > _text.size())
            return;
        std::memcpy(_text.data(), prefix.data(), prefix.size());
        char* end = _text.data() + prefix.size();
        end = std::to_chars(end, _text.data() + _text.size(), number).ptr;
        _length = static_cast<std::size_t>(end - _text.data());
    }
    std::string_view view() const { return {_text.data(), _length}; }

private:
    std::array<char, 64> _text{};
    std::size_t _length = 0;
};

}  // namespace glimvale
