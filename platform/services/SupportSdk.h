#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// What the support view is opened with: named lists of values ("tags": ["foo", "bar"]).
using SupportConfig = std::map<std::string, std::vector<std::string>>;

// The customer-support SDK: installed once with the maker's platform identifier and support
// domain, then asked to show its frequently asked questions. The identifier is a secret: no
// implementation logs it or puts it in an address. Main thread.
class ISupportSdk {
public:
    virtual ~ISupportSdk() = default;
    virtual void Install(std::string_view appId, std::string_view domain, const SupportConfig& config) = 0;
    virtual bool IsInstalled() const = 0;
    virtual void ShowFAQs(const SupportConfig& config) = 0;
};

// The desktop has no support SDK: its help page is the support site's, opened in the
// system's browser through engine::Application::OpenURL (the window installs SDL's URL
// opener): https://<domain>/faq/, with the tags as "?tags=foo,bar". Nothing opens before
// installation, which says so in the log.
class DesktopSupportSdk final : public ISupportSdk {
public:
    void Install(std::string_view appId, std::string_view domain, const SupportConfig& config) override;
    bool IsInstalled() const override { return _installed; }
    void ShowFAQs(const SupportConfig& config) override;

    // The help page for `config` on the installed domain.
    std::string HelpPageURL(const SupportConfig& config) const;

private:
    std::string _domain;
    bool _installed = false;
};

}  // namespace services
