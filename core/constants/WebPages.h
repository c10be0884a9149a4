#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace glimvale {

// The maker's web pages the game opens in the browser (the privacy policy and the terms of
// service, from the consent dialog and the main menu): a site address and a path on it for
// each page. A setting, shipped as the asset "Web Pages":
//
//   {"address": "https://www.vavavuzido.com",
//    "privacyPolicyPath": "/privacy-policy/", "termsOfServicePath": "/terms-of-service/"}
struct WebPages {
    static constexpr std::string_view ResourceName = "Web Pages";

    std::string address;
    std::string privacyPolicyPath;
    std::string termsOfServicePath;

    std::string PrivacyPolicyURL() const { return address + privacyPolicyPath; }
    std::string TermsOfServiceURL() const { return address + termsOfServicePath; }

    // Throws std::invalid_argument naming the field: the address must be https with a host
    // and no path ("https://host", a trailing "/" is dropped), each path must start and end
    // with "/" and hold no query, fragment, space or "..".
    static WebPages FromAsset(const nlohmann::json& asset);
};

}  // namespace glimvale
