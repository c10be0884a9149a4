#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// An absolute http or https address, split into the parts the HTTP client checks.
struct Url {
    std::string scheme;     // lower case
    std::string authority;  // as written: [user@]host[:port]
    std::string host;       // lower case, without brackets for IPv6
    std::string pathAndQuery;  // from the first '/', '?' or end; "/" when empty

    // Nothing for a relative address, another scheme, or one with spaces or control
    // characters.
    static std::optional<Url> Parse(std::string_view text);

    std::string ToString() const;

    // The absolute form of `reference` (a Location header) seen from this address; nothing
    // when it cannot be made into an allowed kind of address.
    std::optional<Url> Resolve(std::string_view reference) const;

    bool IsLoopback() const;
    // What the game may talk to: https anywhere, http only to this machine.
    bool IsAllowed() const { return scheme == "https" || (scheme == "http" && IsLoopback()); }
};

// Percent-encodes everything but the unreserved characters, for a query value.
std::string EscapeQueryValue(std::string_view value);

}  // namespace services
