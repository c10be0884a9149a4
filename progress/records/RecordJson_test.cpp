/*
 * Checks both stored forms through ProgressData: what is written, what survives a round trip, and
 * the exact message for values that do not fit. FullRecord supplies the filled record and Read
 * loads local JSON over a fresh one, so the tests share no changing state. Most expectations
 * compare JSON, which covers nested records without comparing them member by member.
 */
#include "progress/records/RecordJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "core/extensions/VersionUtility.h"
#include "progress/records/ProgressData.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::PrizeType;

const Timestamp CreatedAt(1'700'000'000, 0);  // 2023-11-14T22:13:20Z
// Later than every time in FullRecord, so a timestamp that came from the fresh record can be told
// from a stored one.
const Timestamp ReadAt(1'800'000'000, 0);

// A record with something in every kind of field.
ProgressData FullRecord() {
    // The constructor's time becomes LifeCountdownStartTimestamp: 100.5 seconds after CreatedAt,
    // written as 22:15:00.5. The half second shows that fractions are kept.
    ProgressData record(Timestamp(1'700'000'100, 500'000'000));
    record.UserID = "user-1";
    record.Username = "Tarn";
    record.PlayerLevel = 12;
    record.Gold = 340;
    record.Life = 3;
    record.StarDust = 75;
    record.MegaSpinnerWinsCount = 10;
    record.CurrentDifficultyModifier = 0.85f;
    record.LastPlayTimestamp = CreatedAt;
    record.InfiniteBombBoosterBonus = BonusData(CreatedAt, Timestamp(1'700'003'600, 0));
    record.Preferences.HintsOff = true;
    record.TutorialCompletionData.MegaSpinnerTutorialCompleted = true;
    // No emplace is needed: a new record already holds a theme, which the test with a null theme
    // relies on.
    record.CurrentThemeData->ThemeIndex = 2;
    record.CurrentThemeData->CompletedInteractions = {4, 7};
    record.DeviceID = "device-7";
    PrizeBarData bar;
    bar.PrizeBarEventId = "ZuzidUvuzRed";
    bar.TaskType = ItemType::Grass;
    bar.CurrentStep = 1;
    auto& step = bar.TasksAndPrizePackages.emplace_back();
    step.TaskAmount = 20;
    step.name = "first";
    auto& prize = step.Prizes.emplace_back();
    prize.Prize = PrizeType::Gold;
    prize.Amount = 150;
    prize.PrizeDurationInMinutes = 30;
    // Copies the bar, so it has to be filled in completely before this line.
    record.PrizeBarData = bar;
    record.VerarudIvadodiEventData.emplace().RewardIndex = 4;
    return record;
}

// A list inside a list, `depth` deep, as outside text may hold it.
nlohmann::json Nested(std::size_t depth) {
    // A depth of 2 gives [[]]: at any depth above 1 the outermost array holds exactly one value.
    return nlohmann::json::parse(std::string(depth, '[') + std::string(depth, ']'));
}

ProgressData Read(const nlohmann::json& json) {
    ProgressData record(ReadAt);
    ReadRecordJson(json, record, "");
    return record;
}

TEST(RecordJsonTest, TheLocalFormHoldsEveryFieldWithTimesAsUtcTexts) {
    const nlohmann::json json = WriteRecordJson(FullRecord());

    EXPECT_EQ(json["Gold"], 340);
    EXPECT_EQ(json["CurrentDifficultyModifier"].dump(), "0.85");
    EXPECT_EQ(json["LastPlayTimestamp"], "2023-11-14T22:13:20Z");
    EXPECT_EQ(json["LifeCountdownStartTimestamp"], "2023-11-14T22:15:00.5Z");
    // Never set in FullRecord, so it shows the zero timestamp, which is the epoch.
    EXPECT_EQ(json["ModificationTimestamp"], "1970-01-01T00:00:00Z");
    EXPECT_EQ(json["InfiniteBombBoosterBonus"]["EndTimestamp"], "2023-11-14T23:13:20Z");
    // Empty optionals are present as null, not missing.
    EXPECT_TRUE(json["InfiniteLifeBonus"].is_null());
    EXPECT_TRUE(json["DovrasTreasureEventData"].is_null());
    EXPECT_EQ(json["Preferences"]["HintsOff"], true);
    EXPECT_EQ(json["CurrentThemeData"]["CompletedInteractions"], nlohmann::json({4, 7}));
    EXPECT_EQ(json["PrizeBarData"]["TaskType"], 3001);
    const nlohmann::json& prize = json["PrizeBarData"]["TasksAndPrizePackages"][0]["Prizes"][0];
    EXPECT_EQ(prize["Prize"], 1);
    // Written for whoever reads the file, never read back.
    EXPECT_EQ(prize["IsGoldPrize"], true);
    EXPECT_EQ(prize["IsDurationPrize"], true);
    EXPECT_EQ(json["DeviceID"], "device-7");
    EXPECT_EQ(json["Version"], Orvek::VersionUtility::ApplicationVersion());
    // Pictures are never written.
    EXPECT_FALSE(json["PrizeBarData"].contains("TaskSprite"));
    EXPECT_FALSE(prize.contains("PrizeSprite"));
    // Catches a field added to or dropped from the form that no expectation above names.
    EXPECT_EQ(json.size(), 34u);  // 32 fields with Version and ModificationTimestamp
}

TEST(RecordJsonTest, AWrittenRecordReadsBackTheSameExceptTheDeviceIdentifier) {
    const ProgressData written = FullRecord();
    const ProgressData read = Read(WriteRecordJson(written));

    nlohmann::json expected = WriteRecordJson(written);
    // The device identifier is written but not read, so the second write has null in its place.
    // Everything else, derived flags included, must match.
    expected["DeviceID"] = nullptr;
    EXPECT_EQ(WriteRecordJson(read), expected);
    EXPECT_EQ(read.DeviceID, std::nullopt);
    EXPECT_EQ(read.CurrentDifficultyModifier, 0.85f);
    EXPECT_EQ(read.PrizeBarData->TasksAndPrizePackages[0].Prizes[0].Prize, PrizeType::Gold);
    EXPECT_EQ(read.PrizeBarData->TasksAndPrizePackages[0].name, "first");
}

TEST(RecordJsonTest, MembersTheTextLacksKeepTheirDefaultsAndUnknownOnesAreSkipped) {
    // A null clears the optional theme but leaves the plain TutorialCompletionData record at its
    // defaults. Preferences2 and a top-level IsGoldPrize match no field that is read, so their
    // kinds do not matter.
    const ProgressData read = Read({{"Gold", 10},
                                    {"Preferences", {{"MusicOff", true}}},
                                    {"CurrentThemeData", nullptr},
                                    {"Preferences2", 1},
                                    {"TutorialCompletionData", nullptr},
                                    {"IsGoldPrize", "anything"}});

    EXPECT_EQ(read.Gold, 10);
    EXPECT_EQ(read.Life, 5);
    EXPECT_TRUE(read.Preferences.MusicOff);
    EXPECT_FALSE(read.Preferences.SoundsOff);
    EXPECT_EQ(read.CurrentThemeData, std::nullopt);
    EXPECT_EQ(read.DeviceName, "default");
    // No countdown start stored: it starts when the record is read.
    EXPECT_EQ(read.LifeCountdownStartTimestamp, ReadAt);
    // Loading a record must not count as changing it.
    EXPECT_FALSE(read.IsDirty());
}

TEST(RecordJsonTest, AMemberOfTheWrongKindNamesItsPathAndWhatWasExpected) {
    // nlohmann takes a braced list as an object when every element is a pair starting with a text,
    // and as an array otherwise. So {{"Gold", 1.5}} is an object and {1, "two"} a list, and the
    // extra braces around "Prizes" make a list of one object. 4294967296 is 2 to the power 32,
    // which cut to 32 bits would pass as 0.
    const struct {
        nlohmann::json json;
        const char* message;
    } cases[] = {
        {{{"Gold", "lots"}}, "'Gold' holds \"lots\"; expected a whole number of 32 bits"},
        {{{"Gold", 4294967296}}, "'Gold' holds 4294967296; expected a whole number of 32 bits"},
        {{{"Gold", 1.5}}, "'Gold' holds 1.5; expected a whole number of 32 bits"},
        {{{"Life", nullptr}}, "'Life' holds null; expected a whole number of 32 bits"},
        {{{"Preferences", {{"MusicOff", 1}}}}, "'Preferences.MusicOff' holds 1; expected true or false"},
        {{{"LastPlayTimestamp", "yesterday"}},
         "'LastPlayTimestamp' holds \"yesterday\"; expected an ISO 8601 date-time text"},
        {{{"CurrentDifficultyModifier", 1e300}},
         "'CurrentDifficultyModifier' holds 1e+300; expected a finite number"},
        {{{"CurrentThemeData", {{"CompletedInteractions", {1, "two"}}}}},
         "'CurrentThemeData.CompletedInteractions[1]' holds \"two\"; expected a whole number of 32 bits"},
        {{{"PrizeBarData", {{"TasksAndPrizePackages", {{{"Prizes", 5}}}}}}},
         "'PrizeBarData.TasksAndPrizePackages[0].Prizes' holds 5; expected a list"},
        {nlohmann::json::array(),
         "'ProgressData' holds an empty array; expected an object of ProgressData"},
        // The message describes a value without walking it, however deep it nests.
        {{{"Gold", Nested(100'000)}},
         "'Gold' holds an array of 1 values; expected a whole number of 32 bits"},
        {{{"CurrentThemeData", "theme"}},
         "'CurrentThemeData' holds \"theme\"; expected an object of ThemeData"},
    };
    for (const auto& [json, message] : cases) {
        try {
            Read(json);
            // ADD_FAILURE notes the case and goes on, where FAIL would end the test and hide the
            // cases after it.
            ADD_FAILURE() << "read " << json.dump();
        } catch (const StoredRecordError& error) {
            EXPECT_STREQ(error.what(), message);
        }
    }
}

TEST(RecordJsonTest, LongValuesAreCutShortInTheMessage) {
    try {
        Read({{"Gold", std::string(100, 'g')}});
        FAIL();
    } catch (const StoredRecordError& error) {
        const std::string message = error.what();
        // 37 letters and three dots make 40 characters between the quotes.
        EXPECT_NE(message.find("\"" + std::string(37, 'g') + "...\""), std::string::npos) << message;
        // The message comes to 91 characters: 13 before the value, 42 for the quoted excerpt and
        // 36 after it. The uncut value alone would break the limit.
        EXPECT_LT(message.size(), 100u);
    }
}

// The cloud document holds the fields kept in the cloud: the prizes' derived flags, the
// steps' editor labels and the device are the local save's alone, and the server sets the
// time of each write.
TEST(RecordJsonTest, TheCloudFormHoldsOnlyTheCloudFieldsWithTheDatabasesTimes) {
    const nlohmann::json document = WriteRecordDocument(FullRecord());

    EXPECT_EQ(document["Gold"], 340);
    EXPECT_EQ(document["Version"], Orvek::VersionUtility::ApplicationVersion());
    // The placeholder stands here although the record holds the zero timestamp.
    EXPECT_EQ(document["ModificationTimestamp"], docdb::ServerTimestamp());
    EXPECT_EQ(document["LastPlayTimestamp"], docdb::TimeValue({1'700'000'000, 0}));
    EXPECT_FALSE(document.contains("DeviceID"));
    const nlohmann::json& step = document["PrizeBarData"]["TasksAndPrizePackages"][0];
    EXPECT_FALSE(step.contains("name"));
    const nlohmann::json& prize = step["Prizes"][0];
    // Compared as a whole, so a derived flag such as IsGoldPrize slipping into the cloud form
    // would fail.
    EXPECT_EQ(prize, (nlohmann::json{{"Amount", 150}, {"Prize", 1}, {"PrizeDurationInMinutes", 30}}));
    EXPECT_EQ(document.size(), 33u);  // the local form's 34 members without DeviceID

    // The document still holds the placeholder, so this also shows that reading one does not fail.
    // Writing sends the placeholder again whatever time was read, so the two documents can be
    // equal.
    ProgressData read(ReadAt);
    ReadRecordDocument(document, read, "");
    EXPECT_EQ(WriteRecordDocument(read), document);
}

}  // namespace
}  // namespace glimvale
