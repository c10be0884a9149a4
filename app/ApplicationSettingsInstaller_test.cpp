/*
 * Checks the choice of frame rate twice: as a table over lists of display modes, and through
 * Initialize with modes set on the screen.
 */
#include "app/ApplicationSettingsInstaller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"

namespace glimvale {
namespace {

engine::Resolution Mode(std::uint32_t numerator, std::uint32_t denominator = 1) {
    return {1080, 1920, {numerator, denominator}};
}

TEST(ApplicationSettingsInstallerTest, RefreshRateTable) {
    struct Case {
        std::string what;
        std::vector<engine::Resolution> modes;
        int frameRate;
    };
    // The rows sit on both sides of each limit: 89 and 91 themselves fall outside, while 179/2 =
    // 89.5 falls inside. The row with a zero denominator expects the default rate, so such a mode
    // must not count as 90 Hz.
    const Case cases[] = {
        {"no display modes", {}, 60},
        {"60 Hz", {Mode(60)}, 60},
        {"90 Hz", {Mode(90)}, 45},
        {"90 Hz as a fraction", {Mode(90000, 1001), Mode(60)}, 45},
        {"60 and 120 Hz", {Mode(60), Mode(120)}, 60},
        {"90 and 120 Hz: the highest counts", {Mode(90), Mode(120)}, 60},
        {"exactly 89 Hz", {Mode(89)}, 60},
        {"exactly 91 Hz", {Mode(91)}, 60},
        {"89.5 Hz", {Mode(179, 2)}, 45},
        {"a ratio without denominator", {Mode(90, 0)}, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplicationSettingsInstaller::GetRefreshRate(c.modes), c.frameRate) << c.what;
}

TEST(ApplicationSettingsInstallerTest, StartUpAimsForTheScreensFrameRate) {
    engine::Engine engine;
    engine::Screen::SetResolutions({Mode(60), Mode(90)});
    ApplicationSettingsInstaller installer;
    installer.Initialize();
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    // Modes and frame rate are set through static functions, so the test replaces its own values
    // before it ends rather than leaving them to the next test.
    engine::Screen::SetResolutions({});
    engine::Application::SetTargetFrameRate(-1);
}

}  // namespace
}  // namespace glimvale
