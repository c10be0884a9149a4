/*
 * Checks that an address reaches the installed opener, and that without one it is still logged.
 */
#include "platform/engine/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace engine {
namespace {

TEST(ApplicationTest, OpenUrlGoesToTheInstalledOpenerAndTheLog) {
    LogCapture log;
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
    Application::OpenURL("https://example.org/terms");
    // The opener holds a reference to the local list, so it must be gone before the test returns.
    Application::SetUrlOpener({});
    Application::OpenURL("https://example.org/ignored");

    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
    EXPECT_TRUE(log.Contains("https://example.org/ignored"));
}

}  // namespace
}  // namespace engine
