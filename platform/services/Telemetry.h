#pragma once

#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The crash reporter: custom keys, log lines and non-fatal errors sent with the next
// report.
class ICrashReporter {
public:
    virtual ~ICrashReporter() = default;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void Log(std::string_view message) = 0;
    virtual void RecordException(std::exception_ptr error) = 0;
};

// No crash-reporting service here: what it was asked is kept, for tests and support.
class RecordingCrashReporter final : public ICrashReporter {
public:
    void SetCustomKey(std::string_view key, std::string_view value) override {
        customKeys[std::string(key)] = std::string(value);
    }
    void Log(std::string_view message) override { lines.emplace_back(message); }
    void RecordException(std::exception_ptr error) override { exceptions.push_back(error); }

    std::map<std::string, std::string, std::less<>> customKeys;
    std::vector<std::string> lines;
    std::vector<std::exception_ptr> exceptions;
};

// The analytics service, as far as sign-in tells it who plays.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    // Nothing: no user.
    virtual void SetUserId(std::optional<std::string> userId) = 0;
};

class RecordingAnalytics final : public IAnalytics {
public:
    void SetUserId(std::optional<std::string> id) override {
        userId = std::move(id);
        userIdSet = true;
    }

    std::optional<std::string> userId;
    bool userIdSet = false;
};

}  // namespace services
