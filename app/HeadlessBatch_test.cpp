/*
 * Plays whole batch runs inside the test process and checks two things of each: the returned
 * status and the text report. The fixture points the static preferences and device identity at a
 * temporary directory, and its helper builds a fresh engine for each run, so only what is on disk
 * carries over from one run to the next. Reports are mostly checked as an ordered list of
 * fragments, and some text is checked for its absence, such as a scene load after a refusal. Tests
 * that need a lasting player pass a profile directory, and one of them opens the document store
 * left there once the run is over.
 */
#include "app/HeadlessBatch.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "core/level/LevelLibrary.h"
#include "platform/async/testing/AsyncTestSupport.h"
#include "platform/services/docdb/DocumentDatabase.h"
#include "platform/services/docdb/SqliteDocumentStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/physics/Physics2DWorld.h"
#include "platform/ui/EventSystem.h"

namespace glimvale {
namespace {

// A device of its own with preferences of its own, started as the program starts.
class HeadlessBatchTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes running side by side apart. The directory is
    // cleared here but not created, so a test that writes into it before a run has to create it
    // first.
    HeadlessBatchTest()
        : _dataDirectory(std::filesystem::temp_directory_path() /
                         ("glimvale-batch-" + std::to_string(::getpid()))) {
        // A process killed earlier under the same id may have left files behind, and an old
        // consent answer or level would change the run.
        std::filesystem::remove_all(_dataDirectory);
        engine::PlayerPrefs::SetDataDirectory(_dataDirectory);
        engine::SystemInfo::SetDeviceUniqueIdentifier("batch-device");
    }
    // The settings are static and outlive the fixture, so they are reset for the next test. The
    // preferences are pointed elsewhere before their directory is deleted.
    ~HeadlessBatchTest() override {
        engine::SystemInfo::SetDeviceUniqueIdentifier("");
        engine::PlayerPrefs::SetDataDirectory({});
        std::filesystem::remove_all(_dataDirectory);
    }

    // The status comes back through `result` and the report as the return value, so a test can
    // print the report when the status is wrong. Engine, physics and events are locals that end
    // with the call, so a second call starts the game anew and knows the player only through
    // `profile`.
    std::string Run(int maxFrames, int& result, std::optional<int> levelIndex = std::nullopt,
                    std::optional<std::filesystem::path> profile = std::nullopt,
                    std::optional<std::filesystem::path> script = std::nullopt,
                    std::optional<std::string> cloud = std::nullopt) {
        // As the program runs: the pointer reaches the board through physics and the
        // interface's event system.
        engine::Engine engine;
        engine::Physics2DWorld physics;
        engine::EventSystem events;
        std::ostringstream out;
        services::CloudSettings cloudSettings;
        cloudSettings.endpoint = std::move(cloud);
        // The values are positional and follow the field order of HeadlessBatchOptions: the two
        // std::nullopt are the seed and the bot, then come one play and `fast` off. A field
        // inserted among these ten shifts the ones after it; those further down keep their
        // defaults.
        HeadlessBatchOptions options{maxFrames, 1.0f / 60.0f, levelIndex, cloudSettings, profile,
                                     std::nullopt, script, std::nullopt, 1, false};
        // The golden scripts these runs replay play "Level 1" without its tutorial.
        options.tutorials = false;
        result = RunHeadlessBatch(options, out);
        return out.str();
    }

    // Every part appears, in this order.
    static ::testing::AssertionResult InOrder(const std::string& text,
                                              std::initializer_list<std::string_view> parts) {
        // The search resumes after the end of the last match, so a part listed twice needs two
        // occurrences. Other text may stand between parts: "a x b" passes for {"a", "b"} and fails
        // for {"b", "a"}, naming "a".
        std::size_t from = 0;
        for (std::string_view part : parts) {
            from = text.find(part, from);
            if (from == std::string::npos)
                return ::testing::AssertionFailure() << "missing or out of order: " << part;
            from += part.size();
        }
        return ::testing::AssertionSuccess();
    }

    std::filesystem::path _dataDirectory;
};

TEST_F(HeadlessBatchTest, ANewPlayerBootsIntoTheLevelSceneAndPlaysTheNextLevelOntoTheBoard) {
    int result = -1;
    // 600 frames of 1/60 s are ten seconds of game time, which has to cover the consent dialog,
    // the loading scene and the board coming to rest.
    const std::string report = Run(600, result);
    EXPECT_EQ(result, 0) << report;
    EXPECT_TRUE(
        InOrder(report, {"Level \"Level 1\", entry 1 of",
                         "\"Consent Scene\" loaded",
                         "the consent dialog is up",
                         "\"Consent Scene\" unloaded",
                         "\"Loading Scene\" loaded",
                         "\"Level Scene\" loaded",
                         "\"Loading Scene\" unloaded",
                         "the board is still",
                         "Active scene: \"Level Scene\"; loaded: \"Level Scene\"",
                         "Board 6 x 7",
                         "Mid layer:",
                         "Legend:",
                         "RedPiece x ",
                         "Events of the load, in order:",
                         "BoardCreated",
                         "DisableTouch",
                         "LevelGoldRewardAmountChanged 10",
                         "LevelTasksSet 10 x RedPiece",
                         "MoveCountChanged 9",
                         "ItemCreated x ",
                         "StillStateStarted",
                         "EnableTouch",
                         "LevelStarted level 1, 9 moves, 6 x 7 tiles, tasks 10 x RedPiece"}))
        << report;
    EXPECT_EQ(report.find("FallTriggered"), std::string::npos) << report;
    EXPECT_EQ(report.find("Logged"), std::string::npos) << "a clean load logs no error" << report;

    // The run played on a profile of its own: the player's saved data is untouched.
    EXPECT_FALSE(std::filesystem::exists(engine::PlayerPrefs::FilePath()));
    // The run switches to its temporary profile while it plays, so the fixture's directory must be
    // the current one again afterwards.
    EXPECT_EQ(engine::PlayerPrefs::DataDirectory(), _dataDirectory);
}

TEST_F(HeadlessBatchTest, ASecondRunOnTheSameProfileContinuesTheSamePlayer) {
    const std::filesystem::path profile = _dataDirectory / "player";
    int result = -1;
    const std::string first = Run(600, result, std::nullopt, profile);
    EXPECT_EQ(result, 0) << first;
    // The level start is charged as a loss and saved at once.
    EXPECT_TRUE(InOrder(first, {"Player at the start: level 0, lives 5, gold 2000, stardust 0, "
                                "wins in a row 0, losses in a row 0",
                                "Player now: level 0, lives 4, gold 2000, stardust 0, wins in a "
                                "row 0, losses in a row 1",
                                "LevelStarted"}))
        << first;
    EXPECT_TRUE(std::filesystem::exists(profile / "PlayerPrefs.json"));

    // Without a script no move is made and the level is not won, so the charge stands: the lives
    // go from 5 to 4 in the first run and from 4 to 3 in this one.
    const std::string second = Run(600, result, std::nullopt, profile);
    EXPECT_EQ(result, 0) << second;
    EXPECT_TRUE(InOrder(second, {"Player at the start: level 0, lives 4, gold 2000, stardust 0, "
                                 "wins in a row 0, losses in a row 1",
                                 "Player now: level 0, lives 3"}))
        << second;
    // The consent answer was kept too: the dialog does not show again.
    EXPECT_EQ(second.find("the consent dialog is up"), std::string::npos) << second;
    EXPECT_EQ(engine::PlayerPrefs::DataDirectory(), _dataDirectory);
}

TEST_F(HeadlessBatchTest, TheLevelOptionPicksTheLibraryEntry) {
    int result = -1;
    const std::string report = Run(600, result, 4);
    EXPECT_EQ(result, 0) << report;
    EXPECT_TRUE(InOrder(report, {"Level \"Level 4\", entry 4 of", "the board is still",
                                 "Board 7 x 9", "LevelStarted level 4"}))
        << report;
}

TEST_F(HeadlessBatchTest, AWonLevelLeavesItsPlayRecordInTheProfilesDocumentStore) {
    const std::filesystem::path profile = _dataDirectory / "player";
    int result = -1;
    // The golden win: links of four, four and three on "Level 1".
    const std::filesystem::path script =
        engine::Resources::AssetsRoot().parent_path() / "tests/golden/win.script";
    const std::string report = Run(3000, result, 1, profile, script);
    // Stops the test here, since a level that was not won has no winning record to look at.
    ASSERT_EQ(result, 0) << report;

    async::testing::MainThread main;
    docdb::DocumentDatabase store(
        std::make_unique<docdb::SqliteDocumentStore>(profile / "documents.db"));
    const async::Task<docdb::QuerySnapshot> query =
        store.GetAsync(docdb::Query("plays_from_desktop"));
    // The query completes only while this thread pumps, and its result is read after that.
    ASSERT_TRUE(main.PumpUntilCompleted(query));
    const docdb::QuerySnapshot plays = query.Result();
    // One play must leave exactly one record; the check also guards the index into the documents
    // below.
    ASSERT_EQ(plays.size(), 1u) << report;
    const nlohmann::json& record = plays.documents[0].Data();
    // Each link adds a comma and its length, so links of 4, 4 and 3 read ",4,4,3" with a leading
    // comma.
    EXPECT_EQ(record["tilePathLengthsString"], ",4,4,3");
    EXPECT_EQ(record["IsSuccessful"], true);
    // The two links of four each left a rocket.
    EXPECT_EQ(record["RocketCreated"], 2);
    EXPECT_EQ(record["PlayerID"], "batch-device");
    EXPECT_EQ(record["TasksLeft"], nlohmann::json::object());
}

TEST_F(HeadlessBatchTest, AnEntryTheLibraryLacksIsRefused) {
    int result = -1;
    const std::string report = Run(600, result, 99);
    EXPECT_EQ(result, 1);
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    // The last entry is worked out from the library itself, so adding levels does not break the
    // expected text.
    const std::string refusal = "The run failed: The level library has no entry 99: it holds "
                                "entries 0 to " +
                                std::to_string(library->levelList.size() - 1);
    EXPECT_TRUE(InOrder(report, {refusal})) << report;
    EXPECT_EQ(report.find("loaded"), std::string::npos) << "nothing starts" << report;
}

TEST_F(HeadlessBatchTest, AFrameLimitReachedFirstIsReportedAsAFailure) {
    int result = -1;
    // Two frames are a thirtieth of a second, too short to get past the consent dialog and the
    // loading scene to a board.
    const std::string report = Run(2, result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(InOrder(report, {"No board was loaded within 2 frames"})) << report;
}

TEST_F(HeadlessBatchTest, AScriptThatCannotBeReadIsRefusedBeforeAnythingRuns) {
    // Placed beside the fixture's directory, which does not exist yet; an ofstream creates a file
    // but not its folder.
    const std::filesystem::path script = _dataDirectory.parent_path() /
                                         ("glimvale-batch-script-" + std::to_string(::getpid()));
    std::ofstream(script) << "still press 0 0\n+1 hop 1 0\n";
    int result = -1;
    const std::string report = Run(600, result, 1, std::nullopt, script);
    // The fixture deletes only its own directory, so this file is removed by hand.
    std::filesystem::remove(script);
    EXPECT_EQ(result, BatchScriptRefused);
    EXPECT_TRUE(InOrder(report, {"The script is refused: ", ":2: \"hop\" is no action"}))
        << report;
    EXPECT_EQ(report.find("loaded"), std::string::npos) << "nothing starts" << report;
}

// --play-level: a level record's cloud text, as a dump is stored, plays in the level editor's
// level scene, past consent and the loading scene; a file that is no level is refused before
// anything runs.
TEST_F(HeadlessBatchTest, ALevelFilePlaysBesideTheLevelEditorAndABrokenOneIsRefused) {
    if (!DeveloperRunsOffered())
        GTEST_SKIP() << "a release build has no level editor";
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    const std::filesystem::path good = _dataDirectory.parent_path() /
                                       ("glimvale-play-level-" + std::to_string(::getpid()) + ".json");
    const std::filesystem::path broken = _dataDirectory.parent_path() /
                                         ("glimvale-broken-level-" + std::to_string(::getpid()) + ".json");
    // The same entry 4 that the level option test plays, hence the same 7 x 9 board below.
    std::ofstream(good) << library->levelList[4]->ToJson();
    // Well-formed JSON with a number where the matrix belongs, so the refusal comes from reading
    // it as a level and not from parsing the text.
    std::ofstream(broken) << R"({"tileFormatMatrix": 3})";
    // The fixture's helper takes no level file, so the run is set up here, with the other options
    // at their defaults.
    const auto run = [](const std::filesystem::path& file, int& result) {
        engine::Engine engine;
        engine::Physics2DWorld physics;
        engine::EventSystem events;
        std::ostringstream out;
        HeadlessBatchOptions options;
        options.playLevel = file;
        result = RunHeadlessBatch(options, out);
        return out.str();
    };
    int result = -1;
    const std::string played = run(good, result);
    EXPECT_EQ(result, 0) << played;
    // A level played from a file is reported under the file's name without its extension, not
    // under its name in the library.
    EXPECT_TRUE(InOrder(played, {"Level \"" + good.stem().string() + "\", from the file",
                                 "\"Level Editor\" loaded in place of the scenes before it",
                                 "\"Level Scene\" loaded", "the board is still",
                                 "Active scene: \"Level Editor\"; loaded: \"Level Editor\" \"Level Scene\"",
                                 "Board 7 x 9"}))
        << played;
    EXPECT_EQ(played.find("Consent"), std::string::npos) << played;

    const std::string refused = run(broken, result);
    // A level file that cannot be read shares status 2 with a refused script.
    EXPECT_EQ(result, BatchScriptRefused);
    EXPECT_TRUE(InOrder(refused, {"The level file \"" + broken.string() + "\" is refused: "})) << refused;
    EXPECT_EQ(refused.find("loaded"), std::string::npos) << "nothing starts" << refused;
    std::filesystem::remove(good);
    std::filesystem::remove(broken);
}

// The player's progress is saved as the run ends; a profile that cannot take it ends the run
// with its own status and says why, however well the level went.
TEST_F(HeadlessBatchTest, AProfileThatCannotBeWrittenEndsTheRunWithItsOwnStatusAndSaysWhy) {
    std::filesystem::create_directories(_dataDirectory);
    // A regular file stands where a parent folder is needed, so the profile cannot be created
    // whatever the user's permissions, even for root.
    std::ofstream(_dataDirectory / "a file") << "a file where the profile's folder would go";
    int result = -1;
    const std::string report = Run(600, result, std::nullopt, _dataDirectory / "a file" / "profile");
    // The board still comes to rest, which alone would give 0; the failed save takes precedence.
    EXPECT_EQ(result, BatchProgressNotSaved) << report;
    EXPECT_TRUE(InOrder(report, {"the board is still", "Player now: ",
                                 "Logged error: The player's progress could not be saved: "}))
        << report;
}

// A cloud that cannot be reached fails the run, which says so, and the player's progress is
// still saved on the device.
TEST_F(HeadlessBatchTest, ACloudThatCannotBeReachedFailsTheRunAndSaysSo) {
    int result = -1;
    // The profile is the fixture's own directory, and the loopback address keeps the attempt on
    // this machine.
    const std::string report =
        Run(600, result, std::nullopt, _dataDirectory, std::nullopt, "http://127.0.0.1:1");
    EXPECT_EQ(result, BatchFailed) << report;
    EXPECT_TRUE(InOrder(report, {"the board is still", "Player now: ",
                                 "Logged error: The cloud at http://127.0.0.1:1 could not be "
                                 "reached"}))
        << report;
    // A failed save would outrank the cloud's failure in the status, so both the status and the
    // missing message show that the progress was written.
    EXPECT_EQ(report.find("could not be saved"), std::string::npos) << report;
}

}  // namespace
}  // namespace glimvale
