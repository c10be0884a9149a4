#pragma once

#include <cstdint>
#include <chrono>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/async/Task.h"
#include "platform/di/Lifecycle.h"
#include "platform/services/RemoteConfig.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

struct EventArgsBase;

// A configuration value as the remote configuration service holds it: a boolean, a whole
// number or a text.
using ConfigurationValue = services::RemoteConfigValue;
// Configuration values by key.
using ConfigurationValues = services::RemoteConfigValues;

// Move count by level-record name.
using LevelMoveCountOverrideMap = std::map<std::string, int, std::less<>>;
// Replacement level-record name by level-record name.
using ReplaceLevelMap = std::map<std::string, std::string, std::less<>>;

// How a key's value is read, and what it gives.
enum class ConfigurationKind {
    Boolean,       // a boolean
    WholeNumber,   // a whole number within 32 bits
    Decimal,       // a text holding a decimal number, with a point as separator
    MoveCountMap,  // a text holding a JSON object of positive move counts; empty text: no map
    LevelNameMap,  // a text holding a JSON object of level names; empty text: no map
};

template <ConfigurationKind Kind>
struct ConfigurationField;
template <>
struct ConfigurationField<ConfigurationKind::Boolean> {
    using Type = bool;
    using Read = bool;
    using Default = bool;
};
template <>
struct ConfigurationField<ConfigurationKind::WholeNumber> {
    using Type = int;
    using Read = int;
    using Default = std::int64_t;
};
template <>
struct ConfigurationField<ConfigurationKind::Decimal> {
    using Type = float;
    using Read = float;
    using Default = std::string;
};
template <>
struct ConfigurationField<ConfigurationKind::MoveCountMap> {
    using Type = std::optional<LevelMoveCountOverrideMap>;
    using Read = const Type&;
    using Default = std::string;
};
template <>
struct ConfigurationField<ConfigurationKind::LevelNameMap> {
    using Type = std::optional<ReplaceLevelMap>;
    using Read = const Type&;
    using Default = std::string;
};

// Every remote key: its text, the field it sets, how it is read and its built-in default.
#define GLIMVALE_REMOTE_CONFIGURATION(X)                                                 \
    X("toolDiagonalEnabled", ToolDiagonalEnabled, Boolean, false)                        \
    X("bombExplodesTwice", BombExplodesTwice, Boolean, false)                            \
    X("darkBackground", DarkBackground, Boolean, false)                                  \
    X("dynamicDifficultyAdjustment", DynamicDifficultyAdjustment, Boolean, true)         \
    X("bombCount", BombCount, WholeNumber, 7)                                            \
    X("rocketCount", RocketCount, WholeNumber, 4)                                        \
    X("spinnerCount", SpinnerCount, WholeNumber, 9)                                      \
    X("longLinkExplosionCount", LongLinkExplosionCount, WholeNumber, 12)                 \
    X("bombRadius", BombRadius, Decimal, "2.5")                                          \
    X("superBombRadius", SuperBombRadius, Decimal, "3.5")                                \
    X("LevelMoveCountOverride", LevelMoveCountOverride, MoveCountMap, "")                \
    X("ReplaceLevel", ReplaceLevel, LevelNameMap, "")                                    \
    X("spinnerHasColor", SpinnerHasColor, Boolean, false)                                \
    X("reportUncaughtExceptionsAsFatal", ReportUncaughtExceptionsAsFatal, Boolean, true) \
    X("isTestDeploy", IsTestDeploy, Boolean, true)                                       \
    X("dynamicGeneration", DynamicGeneration, Boolean, true)                             \
    X("enhancedDynamicGeneration", EnhancedDynamicGeneration, Boolean, true)             \
    X("enhancedDynamicGenerationReductionPercentage",                                    \
      EnhancedDynamicGenerationReductionPercentage, WholeNumber, 50)                     \
    X("dynamicGenerationExponent", DynamicGenerationExponent, Decimal, "2")

// The game's tunable values: built-in defaults that the remote configuration service may
// override. Every value reads as zero, false or no map until the first application; then
// as the values active on the device; the loading scene's time-out puts the built-in
// defaults back. Values stay writable for the developer menus. Main thread only.
class Configurations final : public di::IInitializable, public di::IDisposable {
public:
    // Registered as a default but never applied: the variant-level switch is set at run time.
    static constexpr std::string_view UseVariantLevelsKey = "useVariantLevels";

    Configurations();
    ~Configurations() override;
    Configurations(const Configurations&) = delete;
    Configurations& operator=(const Configurations&) = delete;

    // How long the fetch waits for the cloud services to start before it asks anyway.
    static constexpr std::chrono::seconds CloudStartUpLimit{10};

    // The sign-in service, whose cloud services the fetch waits for, and the remote
    // configuration service. Without the latter the values are the built-in defaults.
    void InstallDependencies(IAuthenticationManager* authenticationManager,
                             services::IRemoteConfig* remoteConfig);

    // Subscribes to LoadingSceneTimeOut, then starts the initialisation sequence without
    // waiting for it: the defaults are registered with the remote configuration service and
    // the values active on the device applied (DefaultsInitialized); once the cloud services
    // have started (or CloudStartUpLimit passed) the values are fetched, activated and
    // applied, fetched or not (ConfigurationInitialized, waiters released). The first stage
    // never waits for the cloud, so a failing start-up never holds the loading scene; a
    // failure of any step is logged and the stages still complete with the values at hand.
    void Initialize() override;
    // Unsubscribes from LoadingSceneTimeOut.
    void Dispose() override;

#define GLIMVALE_CONFIGURATION_ACCESSORS(key, Name, Kind, builtInDefault)     \
    ConfigurationField<ConfigurationKind::Kind>::Read Name() const {          \
        return _values.Name;                                                  \
    }                                                                         \
    void Set##Name(ConfigurationField<ConfigurationKind::Kind>::Type value) { \
        _values.Name = std::move(value);                                      \
    }
    GLIMVALE_REMOTE_CONFIGURATION(GLIMVALE_CONFIGURATION_ACCESSORS)
#undef GLIMVALE_CONFIGURATION_ACCESSORS

    // When true the next level comes from the variant list; the board clears it after a load.
    bool UseVariantLevels() const {
        return _useVariantLevels;
    }
    void SetUseVariantLevels(bool value) {
        _useVariantLevels = value;
    }

    // True for good once the defaults were registered and the device's values applied.
    bool DefaultsInitialized() const {
        return _defaultsInitialized;
    }
    // True for good once the fetched values were applied.
    bool ConfigurationInitialized() const {
        return _configurationInitialized;
    }

    // Calls `onInitialized(true)` on the main thread once the fetched values are applied; at
    // once when they already are. Waiters run in the order they asked.
    void WaitForInitializationAsync(std::function<void(bool)> onInitialized);

    // The built-in defaults by key, "useVariantLevels" included: what the remote service is
    // given as its defaults.
    const ConfigurationValues& Defaults() const {
        return _defaults;
    }

    // Copies a source's values into the typed fields, each read as its key's kind. A key the
    // source lacks, or a value that cannot be read as its kind (a decimal that is not a
    // number, malformed JSON, a whole number beyond 32 bits), takes its built-in default
    // instead and is logged as a warning. "useVariantLevels" is never applied.
    void SetValues(const ConfigurationValues& values);

private:
    struct Values {
#define GLIMVALE_CONFIGURATION_FIELD(key, Name, Kind, builtInDefault) \
    ConfigurationField<ConfigurationKind::Kind>::Type Name{};
        GLIMVALE_REMOTE_CONFIGURATION(GLIMVALE_CONFIGURATION_FIELD)
#undef GLIMVALE_CONFIGURATION_FIELD
    };

    void OnLoadingScreenTimeOut(const EventArgsBase& args);
    async::Task<void> InitializeAsync();
    // The sequence's two stages: the values active on the device applied, then the values
    // of the fetch.
    void OnDeviceValuesActivated(const ConfigurationValues& activeValues);
    void OnFetchedValuesActivated(const ConfigurationValues& activeValues);
    static void ReleaseWaiter(const std::function<void(bool)>& waiter);

    ConfigurationValues _defaults;
    Values _values;
    bool _useVariantLevels = false;
    bool _defaultsInitialized = false;
    bool _configurationInitialized = false;
    std::vector<std::function<void(bool)>> _initializationWaiters;
    IAuthenticationManager* _authenticationManager = nullptr;
    services::IRemoteConfig* _remoteConfig = nullptr;
    // False once the service is gone; the sequence ends when it resumes.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
