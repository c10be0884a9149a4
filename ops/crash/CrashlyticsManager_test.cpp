/*
 * Checks what the crash wrappers throw to their caller against what they hand to the reporter, and
 * what the manager does once sign-in has finished. The fixture keeps one manager alive, so the
 * static wrappers report to its recording reporter. Run turns a thrown error into values that can
 * be compared, including the error nested in it. The last two tests use no fixture, because one
 * builds its own managers and the other needs none alive.
 */
#include "ops/crash/CrashlyticsManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/services/CloudSettings.h"
#include "platform/services/CrashReports.h"
#include "platform/services/docdb/testing/TemporaryFolder.h"
#include "progress/auth/testing/StubAuthenticationManager.h"

namespace glimvale {
namespace {

// An error of a type of its own: a copy made as std::exception would lose it.
struct BoardCheckError : std::logic_error {
    using std::logic_error::logic_error;
};

// The manager is declared last, so it is built after the reporter and the authentication it refers
// to and destroyed before them.
class CrashlyticsManagerTest : public ::testing::Test {
protected:
    // What the caller caught, and whether the reporter saw that very error.
    struct Outcome {
        std::exception_ptr caught;
        std::string message;
        // Stays null when the caught error wraps no other.
        std::exception_ptr nested;
    };
    // When the call returns normally, all fields stay empty. Only errors derived from
    // std::exception are caught; others pass on to the test.
    template <class Call>
    Outcome Run(Call&& call) {
        Outcome outcome;
        try {
            call();
        } catch (const std::exception& error) {
            outcome.caught = std::current_exception();
            outcome.message = error.what();
            // throw_with_nested throws a type derived from both the given error and
            // std::nested_exception, so the cast across from std::exception finds the nested part.
            if (const auto* nested = dynamic_cast<const std::nested_exception*>(&error))
                outcome.nested = nested->nested_ptr();
        }
        return outcome;
    }
    // The type can be learned from an exception_ptr only by rethrowing it, so the pointer must not
    // be null.
    static bool IsBoardCheckError(std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const BoardCheckError&) {
            return true;
        } catch (...) {
            return false;
        }
    }
    // Returns bool although it never does return, so that it fits the wrapper for work with a
    // result.
    static bool Throws() { throw BoardCheckError("Tile (2, 3) was released more than it was locked"); }

    testing::StubAuthenticationManager authentication;
    services::RecordingCrashReporter reporter;
    CrashlyticsManager manager{authentication, reporter};
};

// A message given beside work that succeeds has no effect, and the result comes back unchanged,
// false as well as true.
TEST_F(CrashlyticsManagerTest, AConditionThatAnswersPassesThroughAndNothingIsReported) {
    EXPECT_FALSE(CrashlyticsManager::RunWithCrashlyticsLogger([] { return false; }, std::nullopt));
    EXPECT_TRUE(CrashlyticsManager::RunWithCrashlyticsLogger([] { return true; }, "unused"));
    CrashlyticsManager::RunWithCrashlyticsLogger([] {});
    EXPECT_TRUE(reporter.exceptions.empty());
}

TEST_F(CrashlyticsManagerTest, WithoutAMessageTheSameErrorObjectReachesTheCallerAndIsReportedOnce) {
    const Outcome outcome =
        Run([] { CrashlyticsManager::RunWithCrashlyticsLogger(&Throws, std::nullopt); });
    ASSERT_TRUE(outcome.caught);
    EXPECT_TRUE(IsBoardCheckError(outcome.caught));
    ASSERT_EQ(reporter.exceptions.size(), 1u);
    EXPECT_EQ(reporter.exceptions[0], outcome.caught);  // one object, never a sliced copy
}

// All four ways nest the caught error, but they differ in what they report: with a message it is
// the wrapper the caller also gets, in the other three the original error. The branch at the end
// of the loop follows that difference.
TEST_F(CrashlyticsManagerTest, AWrappingErrorCarriesTheCaughtOneAndIsWhatTheReportCarries) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"with a message",
         [] { CrashlyticsManager::RunWithCrashlyticsLogger(&Throws, "the level end failed"); },
         "the level end failed"},
        {"work without a result", [] { CrashlyticsManager::RunWithCrashlyticsLogger([] { Throws(); }); },
         "this is a normal exception"},
        {"asynchronous work without a result",
         [] {
             // The wrapper's task holds the error until Result is called, which throws it inside
             // Run.
             CrashlyticsManager::RunWithCrashlyticsLoggerAsync<void>([]() -> async::Task<void> {
                 return async::Task<void>::FromException(
                     std::make_exception_ptr(BoardCheckError("late")));
             }).Result();
         },
         "async task exception"},
        {"asynchronous work with a result",
         [] {
             (void)CrashlyticsManager::RunWithCrashlyticsLoggerAsync<int>([]() -> async::Task<int> {
                 return async::Task<int>::FromException(
                     std::make_exception_ptr(BoardCheckError("late")));
             }).Result();
         },
         "this is an async exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reporter is shared by all cases, so it is emptied to let the size of 1 stand for
        // this case only.
        reporter.exceptions.clear();
        const Outcome outcome = Run(c.call);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_TRUE(IsBoardCheckError(outcome.nested));
        ASSERT_EQ(reporter.exceptions.size(), 1u);
        if (std::string(c.name) == "with a message")
            EXPECT_EQ(reporter.exceptions[0], outcome.caught);
        else
            EXPECT_TRUE(IsBoardCheckError(reporter.exceptions[0]));
    }
    // A task that succeeds hands its value through.
    EXPECT_EQ(CrashlyticsManager::RunWithCrashlyticsLoggerAsync<int>(
                  [] { return async::FromResult(7); })
                  .Result(),
              7);
}

// Both rounds pass a settings object and differ only in its endpoint, so it is the missing
// endpoint, not a null pointer, that prevents the upload. The report left beforehand then stays
// pending; with an endpoint it becomes one analytics event and leaves the folder.
TEST(CrashlyticsManagerStartTest, AfterSignInCollectionIsOnAndWithACloudTheLeftReportsAreUploaded) {
    for (const bool withCloud : {false, true}) {
        SCOPED_TRACE(withCloud ? "with a cloud" : "without one");
        docdb::testing::TemporaryFolder folder;
        services::FileCrashReporter reports(folder.Path() / "crash-reports");
        reports.RecordException(std::make_exception_ptr(std::runtime_error("an earlier run's")));
        testing::StubAuthenticationManager authentication;
        // With sign-in already initialised the wait does not suspend, so the results can be
        // checked right after Initialize returns.
        authentication.firebaseInitialized = true;
        authentication.user = std::make_shared<const CloudUser>("player-5", "Eve");
        services::RecordingCrashReporter reporter;
        services::RecordingAnalytics analytics;
        const services::CloudSettings cloud{withCloud ? std::optional<std::string>("https://example.org")
                                                      : std::nullopt,
                                            std::nullopt};
        CrashlyticsManager manager(authentication, reporter, &reports, &analytics, &cloud);
        manager.Initialize();
        EXPECT_EQ(reporter.collectionEnabled, std::optional<bool>(true));
        EXPECT_EQ(reporter.userId, "player-5");
        EXPECT_EQ(analytics.EventNames().size(), withCloud ? 1u : 0u);
        EXPECT_EQ(reports.PendingReports().size(), withCloud ? 0u : 1u);
    }
}

// Relies on each earlier manager having cleared the static reporter when it was destroyed. The
// error caught is the wrapper, which is itself derived from std::runtime_error.
TEST(CrashlyticsManagerLifetimeTest, WithNoManagerTheWrappersStillThrowAndReportNowhere) {
    EXPECT_EQ(CrashlyticsManager::Reporter(), nullptr);
    EXPECT_THROW(CrashlyticsManager::RunWithCrashlyticsLogger([] { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

}  // namespace
}  // namespace glimvale
