/*
 * Splits addresses into parts and answers from those parts whether the game may contact them.
 * Parse is the single way in: Resolve builds a full address from a reference and sends it through
 * Parse again, so a redirect meets the same rules as a first request. IsLoopback reads only the
 * host that HostOf extracted, never the raw text. EscapeQueryValue stands apart and serves callers
 * that build queries.
 */
#include "platform/services/Url.h"

#include <algorithm>
#include <cctype>

namespace services {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned parameter matters: std::tolower is undefined for negative values, which a plain
    // char can give for bytes above 0x7f.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Covers the space, the control characters below it, such as CR and LF, and DEL. Bytes from 0x80
// up pass.
bool HasForbiddenCharacters(std::string_view text) {
    return std::ranges::any_of(text, [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

// The host part of an authority: without user information, port or IPv6 brackets.
std::optional<std::string> HostOf(std::string_view authority) {
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // For "[::1]:9000" the closing bracket is at index 4, so this takes the three characters
        // "::1". What follows may only be empty or start with ':'.
        host = authority.substr(1, close - 1);
        const auto rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return std::nullopt;
    } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
    }
    if (host.empty())
        return std::nullopt;
    return Lower(host);
}

// The path of `base` up to and including its last '/', without the query.
std::string_view Directory(std::string_view pathAndQuery) {
    // The query goes first because it may hold slashes of its own: "/api/get?next=/a/b" gives
    // "/api/".
    pathAndQuery = pathAndQuery.substr(0, pathAndQuery.find_first_of("?#"));
    return pathAndQuery.substr(0, pathAndQuery.rfind('/') + 1);
}

}  // namespace

std::optional<Url> Url::Parse(std::string_view text) {
    if (HasForbiddenCharacters(text))
        return std::nullopt;
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos)
        return std::nullopt;
    Url url;
    url.scheme = Lower(text.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https")
        return std::nullopt;
    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment is dropped here, so ToString does not return it.
    rest = rest.substr(0, rest.find('#'));
    const auto authorityEnd = rest.find_first_of("/?");
    url.authority = std::string(rest.substr(0, authorityEnd));
    auto host = HostOf(url.authority);
    if (!host)
        return std::nullopt;
    url.host = std::move(*host);
    url.pathAndQuery =
        authorityEnd == std::string_view::npos ? "/" : std::string(rest.substr(authorityEnd));
    // One character, not a string: inserting a string here trips a false GCC 12 -Wrestrict
    // alarm in optimised builds.
    if (url.pathAndQuery.starts_with('?'))
        url.pathAndQuery.insert(url.pathAndQuery.begin(), '/');
    return url;
}

std::string Url::ToString() const {
    return scheme + "://" + authority + pathAndQuery;
}

std::optional<Url> Url::Resolve(std::string_view reference) const {
    if (reference.find("://") != std::string_view::npos)
        return Parse(reference);
    if (HasForbiddenCharacters(reference))
        return std::nullopt;
    if (reference.starts_with("//"))
        return Parse(scheme + ":" + std::string(reference));
    std::string path;
    if (reference.starts_with('/'))
        path = reference;
    else if (reference.starts_with('?'))
        path = std::string(pathAndQuery.substr(0, pathAndQuery.find('?'))) + std::string(reference);
    else
        path = std::string(Directory(pathAndQuery)) + std::string(reference);
    return Parse(scheme + "://" + authority + path);
}

bool Url::IsLoopback() const {
    if (host == "localhost" || host == "::1")
        return true;
    // 127.0.0.0/8, written as four decimal parts (not a name that merely starts so).
    if (!host.starts_with("127.") || std::ranges::count(host, '.') != 3 ||
        host.find("..") != std::string::npos || host.ends_with('.'))
        return false;
    // Rejects names with the right number of dots, such as "127.a.b.c".
    return std::ranges::all_of(host, [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

std::string EscapeQueryValue(std::string_view value) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            // High four bits first, then the low four: the byte 0xC3 becomes "%C3".
            escaped += Hex[c >> 4];
            escaped += Hex[c & 0xf];
        }
    }
    return escaped;
}

}  // namespace services
