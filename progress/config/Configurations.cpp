/*
 * Turns boxed configuration values, looked up by key, into typed fields, and falls back to the
 * built-in default key by key. Initialize drives the start-up: the values on the device are
 * applied first, then those active after a fetch, and at that point the waiting callbacks are
 * released. InstallDependencies must come before it, since the installed pointers decide which
 * path is taken. SetValues is shared by these steps and the loading time-out, so whichever runs
 * last determines the fields.
 */
#include "progress/config/Configurations.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/events/EventManager.h"
#include "platform/async/Combinators.h"
#include "progress/auth/IAuthenticationManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace glimvale {

namespace {

// Why a value could not be read; empty when it could.
using ReadError = std::string;

std::string_view TrimmedWhitespace(std::string_view text) {
    constexpr std::string_view whitespace = " \t\r\n";
    const auto first = text.find_first_not_of(whitespace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whitespace) - first + 1);
}

// The whole text as one number of type T, an optional leading '+' allowed.
template <class T>
bool ParseNumberText(std::string_view text, T& value) {
    text = TrimmedWhitespace(text);
    // from_chars refuses a leading plus, so one is dropped: "+5" reads as 5. "+-5" keeps its plus
    // and fails instead of reading as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Reaching the end is required, so "12abc" fails; value may hold 12 by then, which is why the
    // callers parse into a local variable.
    return error == std::errc{} && stop == end && !text.empty();
}

ReadError ReadBoolean(const ConfigurationValue& boxed, bool& value) {
    if (const bool* flag = std::get_if<bool>(&boxed)) {
        value = *flag;
        return {};
    }
    if (const std::string* text = std::get_if<std::string>(&boxed)) {
        const std::string_view trimmed = TrimmedWhitespace(*text);
        // Text counts too, but just in these two spellings: "TRUE" and "1" are refused.
        if (trimmed == "true" || trimmed == "false") {
            value = trimmed == "true";
            return {};
        }
    }
    return "not a boolean";
}

ReadError ReadWholeNumber(const ConfigurationValue& boxed, int& value) {
    std::int64_t wide = 0;
    if (const std::int64_t* number = std::get_if<std::int64_t>(&boxed)) {
        wide = *number;
    } else if (const std::string* text = std::get_if<std::string>(&boxed);
               !text || !ParseNumberText(*text, wide)) {
        return "not a whole number";
    }
    // Narrowing would wrap a value beyond 32 bits into an unrelated one.
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return "beyond 32 bits";
    value = static_cast<int>(wide);
    return {};
}

// Parsed without the device's locale: the separator is always a point.
ReadError ReadDecimal(const ConfigurationValue& boxed, float& value) {
    const std::string* text = std::get_if<std::string>(&boxed);
    float parsed = 0.0f;
    if (!text || !ParseNumberText(*text, parsed))
        return "not a decimal number";
    // from_chars accepts "inf" and "nan" as numbers.
    if (!std::isfinite(parsed))
        return "not a finite number";
    value = parsed;
    return {};
}

// Empty text, or the JSON null, is no map at all.
template <class Map, class ReadMember>
ReadError ReadJsonMap(const ConfigurationValue& boxed, std::optional<Map>& value,
                      ReadMember readMember) {
    const std::string* text = std::get_if<std::string>(&boxed);
    if (!text)
        return "not a text";
    if (TrimmedWhitespace(*text).empty()) {
        // No map is a valid reading, not an error, so the built-in default does not step in.
        value.reset();
        return {};
    }
    nlohmann::json json;
    try {
        json = engine::ParseJson(*text, engine::OutsideJsonLimits);
    } catch (const engine::JsonInputError&) {
        return "malformed JSON";
    }
    if (json.is_null()) {
        value.reset();
        return {};
    }
    if (!json.is_object())
        return "not a JSON object";
    // Filled aside and moved over at the end: one unusable member refuses the whole map and leaves
    // value as it was.
    Map map;
    for (const auto& [name, member] : json.items()) {
        typename Map::mapped_type entry{};
        if (!readMember(member, entry))
            return engine::Format("an unusable value for \"{0}\"", engine::Excerpt(name));
        map.emplace(name, std::move(entry));
    }
    value = std::move(map);
    return {};
}

ReadError ReadMoveCountMap(const ConfigurationValue& boxed,
                           std::optional<LevelMoveCountOverrideMap>& value) {
    return ReadJsonMap(boxed, value, [](const nlohmann::json& member, int& moveCount) {
        if (!member.is_number_integer())
            return false;
        // A level needs at least one move to be playable.
        const auto count = member.get<std::int64_t>();
        if (count < 1 || count > std::numeric_limits<int>::max())
            return false;
        moveCount = static_cast<int>(count);
        return true;
    });
}

ReadError ReadLevelNameMap(const ConfigurationValue& boxed, std::optional<ReplaceLevelMap>& value) {
    return ReadJsonMap(boxed, value, [](const nlohmann::json& member, std::string& levelName) {
        if (!member.is_string())
            return false;
        levelName = member.get<std::string>();
        return true;
    });
}

template <ConfigurationKind Kind>
ReadError ReadAs(const ConfigurationValue& boxed, typename ConfigurationField<Kind>::Type& value) {
    // Decided at compile time, since the readers take different field types. The last branch takes
    // whatever kind is left, so a new kind needs a branch of its own above it.
    if constexpr (Kind == ConfigurationKind::Boolean)
        return ReadBoolean(boxed, value);
    else if constexpr (Kind == ConfigurationKind::WholeNumber)
        return ReadWholeNumber(boxed, value);
    else if constexpr (Kind == ConfigurationKind::Decimal)
        return ReadDecimal(boxed, value);
    else if constexpr (Kind == ConfigurationKind::MoveCountMap)
        return ReadMoveCountMap(boxed, value);
    else
        return ReadLevelNameMap(boxed, value);
}

// Reads a key's value from `values` into its field; a missing or unusable value gives the
// built-in default, which always reads.
template <ConfigurationKind Kind>
void ApplyValue(std::string_view key, const ConfigurationValues& values,
                const ConfigurationValues& defaults,
                typename ConfigurationField<Kind>::Type& field) {
    const auto found = values.find(key);
    const ReadError error =
        found == values.end() ? ReadError("missing") : ReadAs<Kind>(found->second, field);
    if (error.empty())
        return;
    engine::Debug::LogWarning(engine::Format(
        "Configuration value \"{0}\" cannot be used ({1}); the built-in default is used", key,
        error));
    // Relies on key being in defaults: the constructor fills them from the same list that
    // SetValues walks.
    ReadAs<Kind>(defaults.find(key)->second, field);
}

}  // namespace

// The list macro expands to one entry per key, and in_place_type names the alternative to store,
// so that the type of the literal does not decide it.
Configurations::Configurations() {
#define GLIMVALE_CONFIGURATION_DEFAULT(key, Name, Kind, builtInDefault)                    \
    _defaults.emplace(                                                                     \
        key, ConfigurationValue(                                                           \
                 std::in_place_type<ConfigurationField<ConfigurationKind::Kind>::Default>, \
                 builtInDefault));
    GLIMVALE_REMOTE_CONFIGURATION(GLIMVALE_CONFIGURATION_DEFAULT)
#undef GLIMVALE_CONFIGURATION_DEFAULT
    _defaults.emplace(UseVariantLevelsKey, false);
}

// The awaits in InitializeAsync go through WhileAlive with this flag. It is cleared first, so that
// a start-up still under way ends as cancelled instead of going on to write to a destroyed object.
Configurations::~Configurations() {
    *_alive = false;
    Dispose();
}

// Neither pointer is owned. Both may be null: without a remote configuration the defaults are
// used, without an authentication manager the wait for it is skipped. Objects that are given must
// stay alive while InitializeAsync runs.
void Configurations::InstallDependencies(IAuthenticationManager* authenticationManager,
                                         services::IRemoteConfig* remoteConfig) {
    _authenticationManager = authenticationManager;
    _remoteConfig = remoteConfig;
}

void Configurations::Initialize() {
    EventManager::OnLoadingSceneTimeOut.Subscribe(this, &Configurations::OnLoadingScreenTimeOut);
    // No await here: both steps run inside this call, and callbacks registered earlier are
    // released before it returns.
    if (!_remoteConfig) {
        OnDeviceValuesActivated(_defaults);
        OnFetchedValuesActivated(_defaults);
        return;
    }
    async::FireAndForget(InitializeAsync());
}

namespace {

void LogStepFailure(std::string_view step, const std::exception& failure) {
    engine::Debug::LogWarning(
        engine::Format("The remote configuration could not {0}: {1}", step, failure.what()));
}

}  // namespace

// Each of the three guarded steps logs its failure and lets the next one run, so a failed fetch
// still ends with the waiters released. Cancellation is caught ahead of other exceptions and
// rethrown: it must not be logged as a failed step and followed by more writes.
async::Task<void> Configurations::InitializeAsync() {
    services::IRemoteConfig& remote = *_remoteConfig;
    try {
        co_await async::WhileAlive(_alive, remote.SetDefaultsAsync(_defaults));
        co_await async::WhileAlive(_alive, remote.ActivateAsync());
        OnDeviceValuesActivated(remote.GetAll());
    } catch (const async::OperationCanceledError&) {
        throw;
    } catch (const std::exception& failure) {
        LogStepFailure("start from the values on the device", failure);
        OnDeviceValuesActivated(_defaults);
    }

    if (_authenticationManager) {
        async::Task<bool> started = _authenticationManager->WaitForFirebaseInitializationAsync();
        async::CancellationTokenSource stopLimit;
        async::Task<void> limit = async::Delay(CloudStartUpLimit, stopLimit.Token());
        // Goes on with whichever ends first; the outcome of started is not read. The Cancel that
        // follows ends the delay if it is still running.
        co_await async::WhileAlive(_alive, async::WhenAny(started, limit));
        stopLimit.Cancel();
    }
    // A fetch that fails is not inspected: the values active on the device apply.
    try {
        co_await async::WhileAlive(_alive, remote.FetchAsync(std::chrono::seconds(0)));
    } catch (const async::OperationCanceledError&) {
        throw;
    } catch (const std::exception& failure) {
        LogStepFailure("be fetched", failure);
    }
    try {
        co_await async::WhileAlive(_alive, remote.ActivateAsync());
    } catch (const async::OperationCanceledError&) {
        throw;
    } catch (const std::exception& failure) {
        LogStepFailure("be activated", failure);
    }
    OnFetchedValuesActivated(remote.GetAll());
}

void Configurations::Dispose() {
    EventManager::OnLoadingSceneTimeOut.Unsubscribe(this, &Configurations::OnLoadingScreenTimeOut);
}

void Configurations::WaitForInitializationAsync(std::function<void(bool)> onInitialized) {
    if (!onInitialized)
        return;
    if (_configurationInitialized)
        ReleaseWaiter(onInitialized);
    else
        _initializationWaiters.push_back(std::move(onInitialized));
}

// A waiter that fails does not keep the others from running.
void Configurations::ReleaseWaiter(const std::function<void(bool)>& waiter) {
    try {
        // The argument is true even when the fetch failed or the defaults were applied.
        waiter(true);
    } catch (...) {
        engine::Debug::LogException(std::current_exception());
    }
}

// Writes the field of every key in the list. A key absent from values goes to its default, not to
// what an earlier call left there.
void Configurations::SetValues(const ConfigurationValues& values) {
#define GLIMVALE_CONFIGURATION_APPLY(key, Name, Kind, builtInDefault) \
    ApplyValue<ConfigurationKind::Kind>(key, values, _defaults, _values.Name);
    GLIMVALE_REMOTE_CONFIGURATION(GLIMVALE_CONFIGURATION_APPLY)
#undef GLIMVALE_CONFIGURATION_APPLY
}

// Neither marks the configuration as initialized nor stops InitializeAsync, whose next applied
// values replace these defaults.
void Configurations::OnLoadingScreenTimeOut(const EventArgsBase&) {
    SetValues(_defaults);
}

void Configurations::OnDeviceValuesActivated(const ConfigurationValues& activeValues) {
    SetValues(activeValues);
    _defaultsInitialized = true;
}

// The order matters: fields first, then the flag, then the waiters, so that a callback finds both
// in place.
void Configurations::OnFetchedValuesActivated(const ConfigurationValues& activeValues) {
    SetValues(activeValues);
    _configurationInitialized = true;
    // A waiter may ask again while the list is released; it is then answered at once.
    auto waiters = std::move(_initializationWaiters);
    _initializationWaiters.clear();
    for (const auto& waiter : waiters)
        ReleaseWaiter(waiter);
}

}  // namespace glimvale
