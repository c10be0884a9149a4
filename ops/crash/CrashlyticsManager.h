#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/async/Task.h"
#include "platform/di/Container.h"
#include "platform/di/Lifecycle.h"
#include "platform/services/Telemetry.h"

namespace glimvale {

class IAuthenticationManager;

}  // namespace glimvale

namespace services {
class FileCrashReporter;
struct CloudSettings;
}  // namespace services

namespace glimvale {

// Switches crash-report collection on once sign-in has initialised, names the player to the
// reporter and, with a cloud, uploads the reports earlier runs left (without one they stay in
// the profile). Its static wrappers run a piece of work and send what it throws to the crash
// reporter as one non-fatal report; the caller always gets an error back:
//
//   bool still = CrashlyticsManager::RunWithCrashlyticsLogger([&] { return IsStill(); },
//                                                             std::nullopt);
//
// The wrappers report to the reporter of the live manager (none before one is made: they
// still run the work and throw on). Main thread.
class CrashlyticsManager final : public di::IInitializable {
public:
    using Inject = di::Inject<IAuthenticationManager&, services::ICrashReporter&,
                              services::FileCrashReporter*, services::IAnalytics*,
                              const services::CloudSettings*>;
    CrashlyticsManager(IAuthenticationManager& authenticationManager,
                       services::ICrashReporter& crashReporter,
                       services::FileCrashReporter* reportFiles = nullptr,
                       services::IAnalytics* analytics = nullptr,
                       const services::CloudSettings* cloud = nullptr);
    ~CrashlyticsManager() override;
    CrashlyticsManager(const CrashlyticsManager&) = delete;
    CrashlyticsManager& operator=(const CrashlyticsManager&) = delete;

    // Returns at once; collection goes on after the sign-in's start. A failed wait leaves it
    // as the reporter's default.
    void Initialize() override;

    // With a message, the error is wrapped in a new one of that text (the caught one nested
    // in it); the result is reported and thrown. Without one, the very same error object is.
    [[noreturn]] static void ExtendAndRethrowException(std::exception_ptr innerException,
                                                       std::optional<std::string> message);

    // Work without a result: an error is reported, then "this is a normal exception" is
    // thrown around it.
    static void RunWithCrashlyticsLogger(const std::function<void()>& task);

    // Work with a result: ExtendAndRethrowException on an error.
    template <class Work>
    static auto RunWithCrashlyticsLogger(Work&& task, std::optional<std::string> message)
        -> std::invoke_result_t<Work&> {
        try {
            return std::forward<Work>(task)();
        } catch (...) {
            ExtendAndRethrowException(std::current_exception(), std::move(message));
        }
    }

    // Asynchronous work: an error is reported and the task fails with "async task exception"
    // (no result) or "this is an async exception" (a result) around it.
    template <class T>
    static async::Task<T> RunWithCrashlyticsLoggerAsync(std::function<async::Task<T>()> task) {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task();
                co_return;
            } else {
                co_return co_await task();
            }
        } catch (...) {
            error = std::current_exception();
        }
        Report(error);
        ThrowAround(error, std::is_void_v<T> ? "async task exception" : "this is an async exception");
    }

    // The reporter the wrappers use; none while no manager lives.
    static services::ICrashReporter* Reporter() { return _reporter; }

private:
    static void Report(std::exception_ptr error);
    [[noreturn]] static void ThrowAround(std::exception_ptr inner, const char* message);
    async::Task<void> InitializeAsync();

    static inline services::ICrashReporter* _reporter = nullptr;

    IAuthenticationManager& _authenticationManager;
    services::ICrashReporter& _crashReporter;
    services::FileCrashReporter* _reportFiles;
    services::IAnalytics* _analytics;
    bool _uploadsReports;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace glimvale
