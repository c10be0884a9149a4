/*
 * Turns the support configuration into a web address and hands it to the system's browser. Install
 * stores the domain that HelpPageURL later builds on, so it has to come before ShowFAQs.
 */
#include "platform/services/SupportSdk.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/services/Url.h"

namespace services {

void DesktopSupportSdk::Install(std::string_view, std::string_view domain, const SupportConfig&) {
    // The identifier stays with the caller: a browser needs none.
    _domain = std::string(domain);
    // An empty domain leaves the SDK uninstalled, even after an earlier successful Install.
    _installed = !_domain.empty();
}

std::string DesktopSupportSdk::HelpPageURL(const SupportConfig& config) const {
    std::string url = "https://" + _domain + "/faq/";
    const auto tags = config.find("tags");
    if (tags == config.end() || tags->second.empty())
        return url;
    url += "?tags=";
    for (std::size_t index = 0; index < tags->second.size(); ++index) {
        if (index > 0)
            url += ',';
        // Each tag is escaped on its own and the separators are not, so "a,b" and "c" give
        // "a%2Cb,c" and remain two tags.
        url += EscapeQueryValue(tags->second[index]);
    }
    return url;
}

void DesktopSupportSdk::ShowFAQs(const SupportConfig& config) {
    if (!_installed) {
        engine::Debug::LogWarning("The help page cannot open: support is not installed");
        return;
    }
    engine::Application::OpenURL(HelpPageURL(config));
}

}  // namespace services
