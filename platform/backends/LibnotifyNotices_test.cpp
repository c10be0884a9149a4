#include "platform/backends/LibnotifyNotices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/engine/Debug.h"

namespace backends {
namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (_old)
            setenv(_name, _old->c_str(), 1);
        else
            unsetenv(_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// CI has no desktop: notices are not shown, the log says why once, and nothing fails.
TEST(LibnotifyNoticesTest, WithoutASessionBusNoticesAreDroppedWithOneLogLine) {
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", "/nonexistent-runtime-dir");
    engine::LogCapture log;
    LibnotifyNotices notices("Glimvale test");
    EXPECT_FALSE(notices.Show("Dovra", "Come back and play!"));
    EXPECT_FALSE(notices.Show("Dovra", "Come back and play!"));
    const auto warnings = log.Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Desktop notifications are not shown: no session bus "
                           "(DBUS_SESSION_BUS_ADDRESS is not set)");
}

// A bus that does not answer is found out at the first notice and said once.
TEST(LibnotifyNoticesTest, ABusThatDoesNotAnswerIsSaidOnceAndNoticesAreDropped) {
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-glimvale-bus");
    engine::LogCapture log;
    LibnotifyNotices notices("Glimvale test");
    EXPECT_FALSE(notices.Show("Your lives are full!", "Come back and play!"));
    EXPECT_FALSE(notices.Show("Dovra", "Come back and play!"));
    EXPECT_FALSE(notices.Unavailable().empty());
    const auto warnings = log.Messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("Desktop notifications are not shown: ")) << warnings[0];
}

}  // namespace
}  // namespace backends
