/*
 * Boots the game under a fixture that points preferences and the device identity at a scratch
 * directory, then checks the returned code and the text report. Each test gives Run a frame limit,
 * and Run creates an engine for that one call. Expected fragments are looked up in order, so the
 * report's wording is part of what these tests hold fixed.
 */
#include "core/app/HeadlessBatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"

namespace glimvale {
namespace {

// A device of its own with preferences of its own, started as the program starts.
class HeadlessBatchTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run side by side out of each other's directory.
    // Leftovers under a reused id are deleted before preferences are pointed there.
    HeadlessBatchTest()
        : _dataDirectory(std::filesystem::temp_directory_path() /
                         ("glimvale-batch-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_dataDirectory);
        engine::PlayerPrefs::SetDataDirectory(_dataDirectory);
        engine::SystemInfo::SetDeviceUniqueIdentifier("batch-device");
    }
    // These settings are made through static calls and would outlast the fixture, so they are
    // replaced before the directory goes.
    ~HeadlessBatchTest() override {
        engine::SystemInfo::SetDeviceUniqueIdentifier("");
        engine::PlayerPrefs::SetDataDirectory({});
        std::filesystem::remove_all(_dataDirectory);
    }

    std::string Run(int maxFrames, int& result) {
        engine::Engine engine;
        std::ostringstream out;
        result = RunHeadlessBatch({maxFrames, 1.0f / 60.0f}, out);
        return out.str();
    }

    // Every part appears, in this order.
    static ::testing::AssertionResult InOrder(const std::string& text,
                                              std::initializer_list<std::string_view> parts) {
        std::size_t from = 0;
        for (std::string_view part : parts) {
            from = text.find(part, from);
            if (from == std::string::npos)
                return ::testing::AssertionFailure() << "missing or out of order: " << part;
            // Resuming after the match keeps matches from overlapping: the parts "ab" and "b" fail
            // on the text "ab".
            from += part.size();
        }
        return ::testing::AssertionSuccess();
    }

    std::filesystem::path _dataDirectory;
};

TEST_F(HeadlessBatchTest, ANewPlayerBootsThroughConsentAndTheLoadingSceneIntoTheLevelScene) {
    // -1 is neither return code, so a result that was never assigned fails.
    int result = -1;
    const std::string first = Run(120, result);
    EXPECT_EQ(result, 0) << first;
    EXPECT_TRUE(InOrder(
        first,
        {"\"Consent Scene\" loaded", "the consent dialog is up", "\"Consent Scene\" unloaded",
         "\"Loading Scene\" loaded", "\"Level Scene\" loaded",
         "Active scene: \"Loading Scene\"; loaded: \"Loading Scene\" \"Level Scene\"",
         "Player level 0: next level \"Level 1\", entry 1 of", "The board is not built yet"}))
        << first;

    // The run played on a profile of its own: the player's saved data is untouched.
    EXPECT_FALSE(std::filesystem::exists(engine::PlayerPrefs::FilePath()));
    // The run must put the previous data directory back, or later preference access would go to
    // its removed profile.
    EXPECT_EQ(engine::PlayerPrefs::DataDirectory(), _dataDirectory);
}

TEST_F(HeadlessBatchTest, AFrameLimitReachedFirstIsReportedAsAFailure) {
    int result = -1;
    const std::string report = Run(2, result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(InOrder(report, {"No playing scene loaded within 2 frames"})) << report;
}

}  // namespace
}  // namespace glimvale
