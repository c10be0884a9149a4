#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/services/HttpClient.h"

namespace services {

// A remote configuration value: a boolean, a whole number or a text (a decimal number the
// server sends comes as its text).
using RemoteConfigValue = std::variant<bool, std::int64_t, std::string>;
using RemoteConfigValues = std::map<std::string, RemoteConfigValue, std::less<>>;

enum class LastFetchStatus { NoFetchYet, Success, Failure };

// Values that tune the game, with defaults, fetched from the cloud and applied when the game
// says so:
//
//     co_await remoteConfig.SetDefaultsAsync(defaults);
//     co_await remoteConfig.ActivateAsync();              // values of an earlier fetch
//     co_await remoteConfig.FetchAsync(std::chrono::seconds(0));
//     co_await remoteConfig.ActivateAsync();              // the fetched ones, from now on
//     remoteConfig.GetValue("bombCount");
//
// A value reads as the active one (the last activated fetch's), else as its default. The
// active values are kept in the player's profile, so the next start begins with them before
// anything is fetched. Main thread only.
class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;

    virtual async::Task<void> SetDefaultsAsync(RemoteConfigValues defaults) = 0;
    // Asks the cloud for the values, unless the last successful fetch is younger than
    // `cacheExpiration`; they wait for ActivateAsync. A failed fetch faults the task and
    // leaves every value as it was.
    virtual async::Task<void> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
    // Makes the fetched values the active ones and keeps them in the profile; false when no
    // fetch was waiting.
    virtual async::Task<bool> ActivateAsync() = 0;

    // None for a key with neither an active value nor a default.
    virtual std::optional<RemoteConfigValue> GetValue(std::string_view key) const = 0;
    // Every key with a default or an active value.
    virtual RemoteConfigValues GetAll() const = 0;
    virtual LastFetchStatus GetLastFetchStatus() const = 0;
};

// The game's own: GET <cloud address>/config, a JSON object whose members are texts,
// numbers or booleans. Without a cloud address every fetch succeeds at once with nothing
// new. The active values live in `activatedFile` (JSON, replaced atomically); a file that
// cannot be read is logged and the start goes on with the defaults.
class RemoteConfigService final : public IRemoteConfig {
public:
    static constexpr std::string_view ConfigPath = "/config";

    RemoteConfigService(IHttpClient& http, std::optional<std::string> cloudAddress,
                        std::filesystem::path activatedFile);
    ~RemoteConfigService() override { *_alive = false; }
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    async::Task<void> SetDefaultsAsync(RemoteConfigValues defaults) override;
    async::Task<void> FetchAsync(std::chrono::seconds cacheExpiration) override;
    async::Task<bool> ActivateAsync() override;
    std::optional<RemoteConfigValue> GetValue(std::string_view key) const override;
    RemoteConfigValues GetAll() const override;
    LastFetchStatus GetLastFetchStatus() const override { return _lastFetchStatus; }

    // The values of a /config answer; std::invalid_argument naming the problem for one that
    // is not a JSON object of texts, numbers and booleans.
    static RemoteConfigValues ParseConfigDocument(std::string_view text);

private:
    void LoadActivated();

    IHttpClient& _http;
    std::optional<std::string> _cloudAddress;
    std::filesystem::path _activatedFile;
    RemoteConfigValues _defaults;
    RemoteConfigValues _active;
    std::optional<RemoteConfigValues> _fetched;
    std::optional<async::TimePoint> _lastSuccessfulFetch;
    LastFetchStatus _lastFetchStatus = LastFetchStatus::NoFetchYet;
    // False once the service is gone; a fetch still running ends when it resumes.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace services
