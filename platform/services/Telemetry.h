#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

// The crash reporter: custom keys, log lines and the user go with every later report;
// a non-fatal error is a report of its own.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void Log(std::string_view message) = 0;
    virtual void RecordException(std::exception_ptr error) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    // Off, nothing is written: the reports of this run stay unmade.
    virtual void SetCollectionEnabled(bool enabled) = 0;
};

// No crash-reporting service here: what it was asked is kept, for tests and support.
class RecordingCrashReporter final : public ICrashReporter {
public:
    void SetCustomKey(std::string_view key, std::string_view value) override {
        customKeys[std::string(key)] = std::string(value);
    }
    void Log(std::string_view message) override { lines.emplace_back(message); }
    void RecordException(std::exception_ptr error) override { exceptions.push_back(error); }
    void SetUserId(std::string_view id) override { userId = std::string(id); }
    void SetCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }

    std::map<std::string, std::string, std::less<>> customKeys;
    std::string userId;
    std::optional<bool> collectionEnabled;
    std::vector<std::string> lines;
    std::vector<std::exception_ptr> exceptions;
};

// One value of an analytics parameter: integers, decimals and texts are kept apart, so a
// backend writes each in its own type.
using AnalyticsValue = std::variant<std::int64_t, double, std::string>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;

    bool operator==(const AnalyticsParameter&) const = default;
};

// A named event with its parameters in the order they were given. The service stamps the
// rest as it takes the event.
struct AnalyticsEvent {
    AnalyticsEvent() = default;
    explicit AnalyticsEvent(std::string eventName, std::vector<AnalyticsParameter> eventParameters = {})
        : name(std::move(eventName)), parameters(std::move(eventParameters)) {}

    std::string name;
    std::vector<AnalyticsParameter> parameters;
    std::int64_t sessionId = 0;
    std::int64_t unixSeconds = 0;                 // UTC
    std::shared_ptr<const std::string> userId;  // none: nobody signed in

    // The parameter of that name, or none.
    const AnalyticsValue* Find(std::string_view parameterName) const {
        for (const AnalyticsParameter& parameter : parameters)
            if (parameter.name == parameterName)
                return &parameter.value;
        return nullptr;
    }
};

// The analytics service: who plays, and the events of this run of the application.
// LogEvent never blocks its caller; the service decides when events leave.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // Nothing: no user.
    virtual void SetUserId(std::optional<std::string> userId) = 0;
    virtual void LogEvent(AnalyticsEvent event) = 0;
    // Asks for what is waiting to be sent now (a level end, the application leaving) without
    // waiting for it.
    virtual void Flush() = 0;
    // This run's session: one random 64-bit number, drawn when the service is made.
    virtual std::int64_t SessionId() const = 0;
};

// What it was asked is kept, for tests.
class RecordingAnalytics final : public IAnalytics {
public:
    void SetUserId(std::optional<std::string> id) override {
        userId = std::move(id);
        userIdSet = true;
    }
    void LogEvent(AnalyticsEvent event) override { events.push_back(std::move(event)); }
    void Flush() override { ++flushes; }
    std::int64_t SessionId() const override { return sessionId; }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const AnalyticsEvent& event : events)
            names.push_back(event.name);
        return names;
    }

    std::optional<std::string> userId;
    bool userIdSet = false;
    std::vector<AnalyticsEvent> events;
    int flushes = 0;
    std::int64_t sessionId = 0x1234'5678'9abc'def0;
};

}  // namespace services
