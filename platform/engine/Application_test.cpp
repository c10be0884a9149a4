#include "platform/engine/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace engine {
namespace {

TEST(SystemInfoTest, DeviceIdentifierIsStableHexAndCanBeReplaced) {
    const std::string own = SystemInfo::deviceUniqueIdentifier();
    ASSERT_EQ(own.size(), 32u);
    EXPECT_EQ(own.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), own);

    SystemInfo::SetDeviceUniqueIdentifier("test-device");
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "test-device");
    SystemInfo::SetDeviceUniqueIdentifier("");
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), own);
}

TEST(ApplicationTest, OpenUrlGoesToTheInstalledOpenerAndTheLog) {
    LogCapture log;
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](std::string_view url) { opened.emplace_back(url); });
    Application::OpenURL("https://example.org/terms");
    Application::SetUrlOpener({});
    Application::OpenURL("https://example.org/ignored");

    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/terms"});
    EXPECT_TRUE(log.Contains("https://example.org/ignored"));
}

}  // namespace
}  // namespace engine
