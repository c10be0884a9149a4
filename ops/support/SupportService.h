#pragma once

#include <string>
#include <string_view>

#include "platform/di/Container.h"
#include "platform/services/SupportSdk.h"

namespace glimvale {

// Where the support view lives: the maker's platform identifier for the support SDK and its
// support domain. The identifier is a secret and ships nowhere in the repository: it comes
// from the environment (GLIMVALE_SUPPORT_APP_ID, empty when unset), and is never logged. The
// domain is GLIMVALE_SUPPORT_DOMAIN, else DefaultDomain.
struct SupportSettings {
    static constexpr std::string_view DefaultDomain = "support.vavavuzido.com";

    std::string appId;
    std::string domain{DefaultDomain};

    // Throws std::invalid_argument for a domain that is not a plain host name.
    static SupportSettings FromEnvironment();
};

// The support view, for whatever asks for it (the main menu's Support button, the settings'
// support button through HelpshiftManager):
//
//   services.Resolve<ISupportService>().ShowHelp();
class ISupportService {
public:
    virtual ~ISupportService() = default;
    // Opens the frequently asked questions; installs the SDK first when nothing has.
    virtual void ShowHelp() = 0;
};

// Installs the support SDK once, with the settings' identifier and domain, and opens its
// questions with the game's conversation configuration. Main thread.
class SupportService final : public ISupportService {
public:
    using Inject = di::Inject<services::ISupportSdk&, const SupportSettings&>;
    SupportService(services::ISupportSdk& sdk, const SupportSettings& settings);

    // Once; later calls do nothing.
    void Install();
    void ShowHelp() override;

    // {"tags": ["foo", "bar"]}
    static services::SupportConfig GetConversationConfig();

private:
    services::ISupportSdk& _sdk;
    const SupportSettings& _settings;
};

}  // namespace glimvale
