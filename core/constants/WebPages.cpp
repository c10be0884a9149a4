/*
 * Builds a WebPages value from the parsed asset, where the first bad field ends the load with an
 * exception. The address loses its closing slashes and each path keeps its own, so plain
 * concatenation puts exactly one "/" between them.
 */
#include "core/constants/WebPages.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace glimvale {

namespace {

std::string Text(const nlohmann::json& asset, const char* field) {
    const auto found = asset.find(field);
    if (found == asset.end() || !found->is_string())
        throw std::invalid_argument(std::string("Web Pages: \"") + field + "\" must be a text");
    return found->get<std::string>();
}

// Always throws, so callers need no return after it; the quoted value is cut to 80 bytes to bound
// the message.
void Refuse(const char* field, const std::string& value, const char* expected) {
    throw std::invalid_argument(std::string("Web Pages: \"") + field + "\" is \"" + value.substr(0, 80) +
                                "\", " + expected);
}

std::string Address(const nlohmann::json& asset) {
    std::string address = Text(asset, "address");
    constexpr std::string_view Scheme = "https://";
    while (address.ends_with('/'))
        address.pop_back();
    const std::string host = address.starts_with(Scheme) ? address.substr(Scheme.size()) : std::string();
    if (host.empty() || host.find_first_of("/?#@ \\") != std::string::npos)
        Refuse("address", address, "not an https address of a site (\"https://host\")");
    return address;
}

std::string Path(const nlohmann::json& asset, const char* field) {
    const std::string path = Text(asset, field);
    // The length test refuses a lone "/", which would pass both slash tests.
    if (path.size() < 2 || !path.starts_with('/') || !path.ends_with('/') ||
        path.find_first_of("?# \\") != std::string::npos || path.find("..") != std::string::npos)
        Refuse(field, path, "not a path that starts and ends with \"/\"");
    return path;
}

}  // namespace

WebPages WebPages::FromAsset(const nlohmann::json& asset) {
    if (!asset.is_object())
        throw std::invalid_argument("Web Pages must be an object");
    // Braces evaluate left to right, so a bad address is reported before a bad path.
    return {Address(asset), Path(asset, "privacyPolicyPath"), Path(asset, "termsOfServicePath")};
}

}  // namespace glimvale
