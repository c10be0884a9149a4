/*
 * Keeps three sets of values: the defaults, the active ones and a fetched set that waits for
 * activation. A fetch fills only the waiting set; activation moves it over the active one and
 * writes it to a file, which the constructor reads at the next start. The server's answer and the
 * kept file pass through the same parser, which builds a new map and throws on the first bad
 * member, so a refused document changes no stored values.
 */
#include "platform/services/RemoteConfig.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/async/Combinators.h"
#include "platform/async/Dispatcher.h"
#include "platform/engine/AtomicFile.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace services {

using engine::Format;

namespace {

// A member of a configuration document as a value; none for one that is not a text, number
// or boolean.
std::optional<RemoteConfigValue> ValueOf(const nlohmann::json& member) {
    if (member.is_boolean())
        return member.get<bool>();
    // In nlohmann::json is_number_integer is true for unsigned numbers too, and the parser stores
    // a non-negative whole number as unsigned. This branch therefore takes the negative ones: -3
    // ends here, 9 in the next.
    if (member.is_number_integer() && !member.is_number_unsigned())
        return member.get<std::int64_t>();
    // A number above the int64 maximum, such as 9223372036854775808, would turn negative in the
    // cast. It falls through and is kept as text instead.
    if (member.is_number_unsigned() &&
        member.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return static_cast<std::int64_t>(member.get<std::uint64_t>());
    // The text is written anew from the parsed number, so 2.50 in the document becomes "2.5".
    if (member.is_number())
        return member.dump();  // a decimal: its text, read by whoever knows what it means
    if (member.is_string())
        return member.get<std::string>();
    return std::nullopt;
}

// Each alternative keeps its JSON type, so a kept file reads back as the same values: a decimal
// held as the text "3.25" is written as a string and returns as one.
nlohmann::json JsonOf(const RemoteConfigValue& value) {
    return std::visit([](const auto& held) { return nlohmann::json(held); }, value);
}

}  // namespace

RemoteConfigValues RemoteConfigService::ParseConfigDocument(std::string_view text) {
    nlohmann::json document;
    try {
        document = engine::ParseJson(text, engine::OutsideJsonLimits);
    } catch (const engine::JsonInputError& problem) {
        // Turned into the type the other refusals use, so LoadActivated has one exception to
        // catch.
        throw std::invalid_argument(
            Format("The remote configuration is not a JSON object: {0}", problem.what()));
    }
    if (!document.is_object())
        throw std::invalid_argument("The remote configuration is not a JSON object");
    RemoteConfigValues values;
    for (const auto& [key, member] : document.items()) {
        std::optional<RemoteConfigValue> value = ValueOf(member);
        if (!value)
            throw std::invalid_argument(
                Format("The remote configuration value \"{0}\" is not a text, number or boolean",
                       engine::Excerpt(key)));
        values.emplace(key, std::move(*value));
    }
    return values;
}

RemoteConfigService::RemoteConfigService(IHttpClient& http, std::optional<std::string> cloudAddress,
                                         std::filesystem::path activatedFile)
    : _http(http), _cloudAddress(std::move(cloudAddress)), _activatedFile(std::move(activatedFile)) {
    LoadActivated();
}

void RemoteConfigService::LoadActivated() {
    std::ifstream in(_activatedFile, std::ios::binary);
    if (!in)
        return;  // nothing activated yet
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // Assigned only after the whole text has parsed; on an exception _active stays empty and
        // reads fall back to the defaults.
        _active = ParseConfigDocument(text);
    } catch (const std::invalid_argument& problem) {
        engine::Debug::LogWarning(Format(
            "The remote configuration kept in {0} cannot be read ({1}); starting from the "
            "defaults",
            _activatedFile.string(), problem.what()));
    }
}

async::Task<void> RemoteConfigService::SetDefaultsAsync(RemoteConfigValues defaults) {
    // Replaces the earlier defaults as a whole, without merging. Active values still take
    // precedence over the new ones.
    _defaults = std::move(defaults);
    return async::CompletedTask();
}

async::Task<void> RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiration) {
    const async::TimePoint now = async::Dispatcher::Current().Now();
    // With an expiration of zero the comparison is never true, not even for a fetch made at this
    // same instant (0 < 0), so the cloud is asked.
    if (!_cloudAddress || (_lastSuccessfulFetch && now - *_lastSuccessfulFetch < cacheExpiration)) {
        _lastFetchStatus = LastFetchStatus::Success;  // nothing new to ask for
        co_return;
    }
    std::string url = *_cloudAddress + std::string(ConfigPath);
    try {
        const HttpResponse response =
            co_await async::WhileAlive(_alive, _http.GetAsync(std::move(url)));
        // The client reports an error status as an ordinary response. Throwing inside the try
        // block makes it count as a failed fetch.
        if (!response.IsSuccessStatusCode())
            throw HttpRequestError(
                Format("The remote configuration answered with status {0}", response.status));
        // If parsing throws, a set from an earlier fetch goes on waiting; if it succeeds, that set
        // is replaced.
        _fetched = ParseConfigDocument(response.body);
    } catch (const async::OperationCanceledError&) {
        // No member may be touched here: the wait ends this way when the service was destroyed
        // meanwhile. HttpCancelledError is a different type and is recorded as a failure below.
        throw;
    } catch (...) {
        _lastFetchStatus = LastFetchStatus::Failure;
        throw;
    }
    _lastFetchStatus = LastFetchStatus::Success;
    // The age counts from the start of the request, not from its answer. A failed fetch leaves the
    // earlier time standing.
    _lastSuccessfulFetch = now;
}

async::Task<bool> RemoteConfigService::ActivateAsync() {
    if (!_fetched)
        return async::FromResult(false);
    _active = std::move(*_fetched);
    // A moved-from optional still holds a value. Without the reset, the next call would activate
    // the emptied map and answer true.
    _fetched.reset();
    // A default-constructed json is null. With no values it would be written as "null", which the
    // parser refuses at the next start.
    nlohmann::json kept = nlohmann::json::object();
    for (const auto& [key, value] : _active)
        kept[key] = JsonOf(value);
    try {
        std::filesystem::create_directories(_activatedFile.parent_path());
        engine::WriteFileAtomically(_activatedFile, kept.dump());
    } catch (const std::exception& failure) {
        // The values still apply now; the next start begins from the defaults again.
        engine::Debug::LogWarning(Format(
            "The remote configuration cannot be kept in {0}: {1}", _activatedFile.string(),
            failure.what()));
    }
    return async::FromResult(true);
}

std::optional<RemoteConfigValue> RemoteConfigService::GetValue(std::string_view key) const {
    if (const auto active = _active.find(key); active != _active.end())
        return active->second;
    if (const auto fallback = _defaults.find(key); fallback != _defaults.end())
        return fallback->second;
    return std::nullopt;
}

RemoteConfigValues RemoteConfigService::GetAll() const {
    RemoteConfigValues values = _defaults;
    // insert_or_assign lets the active value win: defaults {a: 1, b: 2} with active {b: 3, c: 4}
    // give {a: 1, b: 3, c: 4}.
    for (const auto& [key, value] : _active)
        values.insert_or_assign(key, value);
    return values;
}

}  // namespace services
