/*
 * Checks the crash reporter against real files in a fresh temporary folder for each test. The
 * fatal path needs a process that really dies, so one test forks a child that crashes and then
 * opens a second reporter on the same folder, as the next start would. The other tests stay in one
 * process and cover nested errors, the collection switch and a file that cannot be parsed.
 */
#include "platform/services/CrashReports.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Debug.h"

namespace services {
namespace {

class CrashReportsTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X characters in place, so it gets the string's own writable buffer and
    // pattern then holds the real name. The reporter's folder is a level below and does not exist
    // yet; TearDown removes the parent and so takes both.
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "glimvale-crash-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _directory = std::filesystem::path(pattern) / "crash-reports";
    }
    void TearDown() override { std::filesystem::remove_all(_directory.parent_path()); }

    std::filesystem::path _directory;
};

// Runs only in the forked child and must never return, or the child would carry on as a second
// test runner. Exit code 3 means the handler was not installed and 4 that the signal did not kill
// the process; the parent prints the code when its WIFSIGNALED check fails.
[[noreturn]] void CrashInChild(const std::filesystem::path& directory) {
    FileCrashReporter reporter(directory);
    if (!reporter.InstallFatalSignalHandler())
        std::_Exit(3);
    reporter.SetUserId("player-3");
    reporter.SetCustomKey("MethodName", "LoadLevel");
    reporter.Log("about to fall over");
    std::raise(SIGSEGV);
    std::_Exit(4);  // the handler lets the signal end the process; never here
}

TEST_F(CrashReportsTest, AChildKilledByASignalLeavesAReportTheNextStartFindsAndUploads) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        CrashInChild(_directory);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // Opened only after waitpid has returned, so the child's raw file is complete.
    FileCrashReporter nextStart(_directory);
    std::vector<CrashReport> reports = nextStart.PendingReports();
    ASSERT_EQ(reports.size(), 1u);
    const nlohmann::ordered_json& report = reports[0].body;
    EXPECT_EQ(report["kind"], "fatal");
    EXPECT_EQ(report["signal"], SIGSEGV);
    EXPECT_EQ(report["signal_name"], "SIGSEGV");
    EXPECT_EQ(report["context"]["keys"]["MethodName"], "LoadLevel");
    EXPECT_EQ(report["context"]["user_id"], "player-3");
    EXPECT_EQ(report["context"]["log"].back(), "about to fall over");
    ASSERT_FALSE(report["frames"].empty());
    // The frames are named by the module they ran in: this test program among them.
    char self[4096] = {};
    // readlink writes no terminator; reading one byte less than the zeroed buffer holds keeps the
    // last byte zero.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    bool ownFrame = false;
    // rfind with position 0 can match only at the start, so this asks whether the frame's text
    // begins with this program's path.
    for (const auto& frame : report["frames"])
        ownFrame = ownFrame || frame.get<std::string>().rfind(self, 0) == 0;
    EXPECT_TRUE(ownFrame) << report["frames"].dump(1);
    EXPECT_FALSE(std::filesystem::exists(_directory / "fatal.raw"));

    RecordingAnalytics analytics;
    EXPECT_EQ(UploadPendingCrashReports(nextStart, analytics), 1u);
    ASSERT_EQ(analytics.EventNames(), std::vector<std::string>{"crash_report"});
    EXPECT_EQ(*analytics.events[0].Find("kind"), AnalyticsValue(std::string("fatal")));
    EXPECT_TRUE(nextStart.PendingReports().empty());
}

TEST_F(CrashReportsTest, ANonFatalErrorIsAReportWithItsNestedErrorsUnlessCollectionIsOff) {
    FileCrashReporter reporter(_directory);
    reporter.SetCustomKey("ClassName", "Progress");
    std::exception_ptr error;
    try {
        try {
            throw std::out_of_range("Life cannot be less than zero");
        } catch (...) {
            // Wraps the out_of_range in a runtime_error, so the report should list the outer error
            // at index 0 and its cause at index 1.
            std::throw_with_nested(std::runtime_error("this is a normal exception"));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The same error is recorded with collection off and then on; the single report expected below
    // shows that the first was dropped, not held back.
    reporter.SetCollectionEnabled(false);
    reporter.RecordException(error);
    EXPECT_TRUE(reporter.PendingReports().empty());
    reporter.SetCollectionEnabled(true);
    reporter.RecordException(error);

    const std::vector<CrashReport> reports = reporter.PendingReports();
    ASSERT_EQ(reports.size(), 1u);
    const nlohmann::ordered_json& errors = reports[0].body["errors"];
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0]["message"], "this is a normal exception");
    EXPECT_EQ(errors[1]["type"], "std::out_of_range");
    EXPECT_EQ(errors[1]["message"], "Life cannot be less than zero");
    EXPECT_EQ(reports[0].body["context"]["keys"]["ClassName"], "Progress");
    EXPECT_FALSE(reports[0].body["frames"].empty());
}

TEST_F(CrashReportsTest, AReportThatIsNotJsonIsLeftAloneWithAWarning) {
    std::filesystem::create_directories(_directory);
    std::ofstream(_directory / "broken.json") << "{not json";
    // The capture starts before PendingReports reads the folder, so the warning lands in it.
    engine::LogCapture log;
    FileCrashReporter reporter(_directory);
    EXPECT_TRUE(reporter.PendingReports().empty());
    EXPECT_TRUE(std::filesystem::exists(_directory / "broken.json"));
    EXPECT_TRUE(log.Contains("not JSON"));
}

}  // namespace
}  // namespace services
