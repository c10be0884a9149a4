// Feeds the request parser what a client might send, in pieces of every size: it must never
// crash, hold more than its limits allow or lose its place.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/HttpMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    server::http::ParserLimits limits;
    limits.maxHeadBytes = 2048;
    limits.maxBodyBytes = 4096;
    server::http::RequestParser parser(limits);
    // The first byte picks how the rest arrives.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        parser.Feed(bytes.substr(at, piece));
        for (;;) {
            const auto outcome = parser.Next();
            if (parser.HeldBytes() > limits.maxHeadBytes + limits.maxBodyBytes + 2 * piece + 64 * 1024)
                __builtin_trap();
            if (outcome == server::http::RequestParser::Outcome::Refused)
                return 0;
            if (outcome != server::http::RequestParser::Outcome::Complete)
                break;
            const server::http::Request request = parser.TakeRequest();
            if (request.body.size() > limits.maxBodyBytes)
                __builtin_trap();
            static_cast<void>(request.QueryValue("deviceId"));
        }
    }
    return 0;
}
