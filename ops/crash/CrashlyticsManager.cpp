/*
 * Connects the static error wrappers to the crash reporter of the live manager and turns
 * collection on after sign-in. The constructor publishes the reporter in a static pointer that
 * Report reads, and the destructor withdraws it. Initialize starts a coroutine that may still be
 * waiting when the manager is destroyed, so the two share a flag telling whether the manager
 * lives.
 */
#include "ops/crash/CrashlyticsManager.h"

#include "platform/async/Combinators.h"
#include "platform/services/CloudSettings.h"
#include "platform/services/CrashReports.h"
#include "progress/auth/IAuthenticationManager.h"

namespace glimvale {

// The cloud settings are read only here, so they need not outlive the constructor. A manager made
// later takes over the static reporter.
CrashlyticsManager::CrashlyticsManager(IAuthenticationManager& authenticationManager,
                                       services::ICrashReporter& crashReporter,
                                       services::FileCrashReporter* reportFiles,
                                       services::IAnalytics* analytics,
                                       const services::CloudSettings* cloud)
    : _authenticationManager(authenticationManager),
      _crashReporter(crashReporter),
      _reportFiles(reportFiles),
      _analytics(analytics),
      _uploadsReports(cloud && cloud->endpoint) {
    _reporter = &_crashReporter;
}

CrashlyticsManager::~CrashlyticsManager() {
    *_alive = false;
    // If a later manager has published another reporter, that one stays in place.
    if (_reporter == &_crashReporter)
        _reporter = nullptr;
}

void CrashlyticsManager::Initialize() { async::FireAndForget(InitializeAsync()); }

async::Task<void> CrashlyticsManager::InitializeAsync() {
    // The copy lives in the coroutine's frame, so it can be read after the wait even when the
    // manager, and its member with it, is gone.
    const std::shared_ptr<bool> alive = _alive;
    try {
        co_await _authenticationManager.WaitForAuthenticationInitializationAsync();
    } catch (...) {
        co_return;  // collection stays as the reporter's default
    }
    if (!*alive)
        co_return;
    // No member may be touched before the check above. Collection goes on even when no user is
    // signed in; only the user id is then left unset.
    _crashReporter.SetCollectionEnabled(true);
    if (const services::IAuthenticationService* auth = _authenticationManager.auth())
        if (const auto user = auth->CurrentUser())
            _crashReporter.SetUserId(user->UserId());
    // Signed in by now, so the server takes them.
    if (_uploadsReports && _reportFiles && _analytics)
        services::UploadPendingCrashReports(*_reportFiles, *_analytics);
}

void CrashlyticsManager::Report(std::exception_ptr error) {
    if (_reporter)
        _reporter->RecordException(error);
}

// Rethrowing makes the inner error the current one, which is what throw_with_nested captures;
// outside a handler the new error would carry nothing. The inner pointer must not be null.
void CrashlyticsManager::ThrowAround(std::exception_ptr inner, const char* message) {
    try {
        std::rethrow_exception(inner);
    } catch (...) {
        std::throw_with_nested(std::runtime_error(message));
    }
}

void CrashlyticsManager::ExtendAndRethrowException(std::exception_ptr innerException,
                                                   std::optional<std::string> message) {
    if (!message) {
        Report(innerException);
        std::rethrow_exception(innerException);  // the same object, not a sliced copy
    }
    std::exception_ptr wrapped;
    // Thrown and caught at once to get a pointer to the wrapper, so that the report and the caller
    // share one object.
    try {
        ThrowAround(innerException, message->c_str());
    } catch (...) {
        wrapped = std::current_exception();
    }
    Report(wrapped);
    std::rethrow_exception(wrapped);
}

void CrashlyticsManager::RunWithCrashlyticsLogger(const std::function<void()>& task) {
    try {
        task();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The original error is reported here, not the wrapper the caller receives.
        Report(error);
        ThrowAround(error, "this is a normal exception");
    }
}

}  // namespace glimvale
