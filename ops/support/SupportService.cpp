/*
 * Reads the support settings from the environment and uses them to install the SDK on demand and
 * open its help. The domain is checked as it is read, so a bad one fails there and not when the
 * help is opened.
 */
#include "ops/support/SupportService.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace glimvale {

namespace {

// A variable that is unset and one set to nothing both give an empty string.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-')
        return false;
    for (const char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
            return false;
    return true;
}

}  // namespace

SupportSettings SupportSettings::FromEnvironment() {
    SupportSettings settings;
    settings.appId = Environment("GLIMVALE_SUPPORT_APP_ID");
    // An empty value leaves the default domain in place.
    if (std::string domain = Environment("GLIMVALE_SUPPORT_DOMAIN"); !domain.empty())
        settings.domain = std::move(domain);
    if (!IsHostName(settings.domain))
        throw std::invalid_argument("GLIMVALE_SUPPORT_DOMAIN must be a host name such as " +
                                    std::string(DefaultDomain) + ", not \"" + settings.domain.substr(0, 80) + "\"");
    return settings;
}

SupportService::SupportService(services::ISupportSdk& sdk, const SupportSettings& settings)
    : _sdk(sdk), _settings(settings) {}

void SupportService::Install() {
    if (!_sdk.IsInstalled())
        _sdk.Install(_settings.appId, _settings.domain, {});
}

void SupportService::ShowHelp() {
    // Costs nothing after the first time, since the SDK is asked whether it is installed.
    Install();
    _sdk.ShowFAQs(GetConversationConfig());
}

services::SupportConfig SupportService::GetConversationConfig() {
    return {{"tags", {"foo", "bar"}}};
}

}  // namespace glimvale
