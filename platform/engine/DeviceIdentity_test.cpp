/*
 * Checks the stored device identity against real files in a temporary data directory: how it is
 * made and reread, how simultaneous starts agree, what becomes of a damaged file, and how
 * SystemInfo exposes it. The tests call DeviceIdentity::Kept repeatedly on one folder, each call
 * standing for another start of the game.
 */
#include "platform/engine/DeviceIdentity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <future>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/TemporaryDataDirectory.h"

namespace engine {
namespace {

bool IsHex(const std::string& text, std::size_t digits) {
    return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// A path that cannot be examined gives 0, which matches none of the expected modes, so a missing
// file fails the test too.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

class DeviceIdentityTest : public ::testing::Test {
protected:
    // Must stay declared before folder: members are initialised in this order, and folder asks for
    // the data directory as it is built.
    TemporaryDataDirectory user{"glimvale-user"};
    std::filesystem::path folder = PlayerPrefs::DataDirectory() / "new";
};

TEST_F(DeviceIdentityTest, IsMadeAtRandomOnFirstUseAndKeptOwnerOnly) {
    const DeviceIdentity made = DeviceIdentity::Kept(folder);
    EXPECT_TRUE(IsHex(made.id, 32));
    EXPECT_TRUE(IsHex(made.secret, 64));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder / DeviceIdentity::FileName), 0600u);

    const DeviceIdentity again = DeviceIdentity::Kept(folder);  // the next start
    EXPECT_EQ(again.id, made.id);
    EXPECT_EQ(again.secret, made.secret);
    const DeviceIdentity elsewhere = DeviceIdentity::Kept(PlayerPrefs::DataDirectory() / "other-user");
    EXPECT_NE(elsewhere.id, made.id);
    EXPECT_NE(elsewhere.secret, made.secret);
}

TEST_F(DeviceIdentityTest, StartsMakingItAtOnceAgreeOnOne) {
    std::vector<std::future<DeviceIdentity>> starts;
    // The async policy gives each call a thread of its own; with the default policy the calls
    // might be deferred and run one after another, with no race to test.
    for (int i = 0; i < 8; ++i)
        starts.push_back(std::async(std::launch::async, [this] { return DeviceIdentity::Kept(folder); }));
    const std::string first = starts.front().get().id;
    // Starts at 1 because a future's result can be taken only once, and the first was taken above.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_EQ(starts[i].get().id, first);
}

TEST_F(DeviceIdentityTest, AnUnreadableFileIsKeptAsideAndReplaced) {
    std::filesystem::create_directories(folder);
    // Each content fails a different check: an identifier that is no string, text that is no JSON,
    // 5000 bytes against the limit of 4096, and strings of the wrong length.
    for (const std::string& content : {std::string("{\"id\": 7}"), std::string("not json"),
                                       std::string(5000, 'x'),
                                       std::string(R"({"id":"ABC","secret":"x"})")}) {
        // The pass before left a valid identity here, which has to go before the next damaged one
        // is written.
        std::filesystem::remove(folder / DeviceIdentity::FileName);
        std::ofstream(folder / DeviceIdentity::FileName) << content;
        LogCapture log;
        const DeviceIdentity made = DeviceIdentity::Kept(folder);
        EXPECT_TRUE(IsHex(made.id, 32)) << content.substr(0, 20);
        EXPECT_TRUE(log.Contains("cannot be read")) << content.substr(0, 20);
    }
    std::size_t asides = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        asides += entry.path().filename().string().find(".unreadable-") != std::string::npos;
    // One for each content, so a later file moved aside must not replace an earlier one.
    EXPECT_EQ(asides, 4u);
}

TEST_F(DeviceIdentityTest, TheDeviceIdentifierIsTheKeptIdentitysAndCanBeReplaced) {
    SystemInfo::SetDeviceIdentityDirectory(folder);
    const std::string own = SystemInfo::deviceUniqueIdentifier();
    EXPECT_EQ(own, DeviceIdentity::Kept(folder).id);
    EXPECT_EQ(SystemInfo::deviceIdentity().secret, DeviceIdentity::Kept(folder).secret);

    SystemInfo::SetDeviceUniqueIdentifier("test-device");
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "test-device");
    EXPECT_EQ(SystemInfo::deviceIdentity().secret, "");
    SystemInfo::SetDeviceUniqueIdentifier("");
    EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), own);
    // The directory is set through a static call and would outlast this test, so it is cleared for
    // those that follow.
    SystemInfo::SetDeviceIdentityDirectory({});
}

}  // namespace
}  // namespace engine
