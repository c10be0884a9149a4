#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The token a social-network login hands out, with the permissions the player granted.
struct SocialAccessToken {
    std::string tokenString;
    std::vector<std::string> permissions;
};

// The social network's SDK, as the game uses it.
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // `onInitComplete` runs once the attempt has ended, initialised or not; `onHideGame` with
    // false while the SDK covers the game and true once the game shows again.
    virtual void Init(std::function<void()> onInitComplete,
                      std::function<void(bool isGameShown)> onHideGame) = 0;
    virtual void ActivateApp() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<SocialAccessToken> CurrentAccessToken() const = 0;
    // `onResult` runs once the login has ended; IsLoggedIn then tells whether it worked.
    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          std::function<void()> onResult) = 0;
    virtual void LogOut() = 0;
};

// There is no social network on the desktop: the SDK starts at once, nobody is ever logged
// in, and a login ends without one.
class DesktopSocialSdk final : public ISocialSdk {
public:
    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
        _initialized = true;
        onInitComplete();
    }
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return false; }
    std::optional<SocialAccessToken> CurrentAccessToken() const override { return std::nullopt; }
    void LogInWithReadPermissions(const std::vector<std::string>&,
                                  std::function<void()> onResult) override {
        onResult();
    }
    void LogOut() override {}

private:
    bool _initialized = false;
};

}  // namespace services
