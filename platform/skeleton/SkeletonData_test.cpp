/*
 * Checks what SkeletonData makes of its JSON, good and broken. The good cases parse a literal and
 * compare the resulting lists and indices with it; the broken ones run from a table that pairs a
 * faulty text with a piece of the message SkeletonDataError has to carry. The last test takes the
 * same route through files on disk, where the message must also name the file.
 */
#include "platform/skeleton/SkeletonData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace skeleton {
namespace {

// Mixes forms the reader has to accept: events out of time order, an animation without events, a
// whole-number duration, a duration of 0 and a top-level key it does not know. Expectations below
// count and index these lists, so an entry added here changes them.
constexpr const char* Mascot = R"({
  "bones": ["root", "body", "hand"],
  "skins": ["default", "hard", "nightmare"],
  "animations": [
    {"name": "idle1", "duration": 1.5, "events": [{"name": "blink", "time": 1.0}, {"name": "look", "time": 0.25}]},
    {"name": "happy", "duration": 2},
    {"name": "pose", "duration": 0, "events": []}
  ],
  "editor": {"ignored": true}
})";

TEST(SkeletonDataTest, ReadsBonesSkinsAndAnimationsInTheAssetsOrder) {
    SkeletonData data = SkeletonData::FromJson(Mascot);
    ASSERT_EQ(data.animations().size(), 3u);
    EXPECT_EQ(data.animations()[0].name(), "idle1");
    EXPECT_EQ(data.animations()[2].name(), "pose");
    const Animation* idle = data.FindAnimation("idle1");
    ASSERT_NE(idle, nullptr);
    EXPECT_FLOAT_EQ(idle->duration(), 1.5f);
    ASSERT_EQ(idle->events().size(), 2u);
    // The text lists blink at 1.0 before look at 0.25, so finding look first shows that the events
    // were sorted on reading.
    EXPECT_EQ(idle->events()[0].name, "look") << "events are kept in time order";
    EXPECT_FLOAT_EQ(idle->events()[1].time, 1.0f);
    EXPECT_EQ(data.FindAnimation("Idle1"), nullptr);
    EXPECT_TRUE(data.Owns(*idle));
    // A second reading of the same text holds an equal animation at another address, so ownership
    // goes by identity and not by name or content.
    EXPECT_FALSE(SkeletonData::FromJson(Mascot).Owns(*idle));

    EXPECT_TRUE(data.HasSkin("hard"));
    EXPECT_FALSE(data.HasSkin("easy"));
    EXPECT_EQ(data.skins().size(), 3u);
    // Indices follow the list, root 0, body 1, hand 2, and -1 means no such bone; test for it
    // before indexing.
    EXPECT_EQ(data.FindBone("hand"), 2);
    EXPECT_EQ(data.FindBone("foot"), -1);

    // Bones and skins may be left out; the animations list may be empty but not absent, as the
    // NoAnimations row shows.
    SkeletonData bare = SkeletonData::FromJson(R"({"animations": []})");
    EXPECT_TRUE(bare.animations().empty());
    EXPECT_TRUE(bare.skins().empty());
}

// One row of the table. `name` becomes the test's suffix, so googletest needs it unique and free
// of spaces and punctuation. `message` is a fragment, which leaves the wording around it free to
// change.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* message;
};

class BrokenSkeletonDataTest : public ::testing::TestWithParam<BrokenCase> {};

// If nothing is thrown, FAIL() ends the test; an exception of another type is not caught here and
// makes googletest report a failure.
TEST_P(BrokenSkeletonDataTest, IsRefusedWithAMessageSayingWhy) {
    try {
        SkeletonData::FromJson(GetParam().json);
        FAIL() << "accepted";
    } catch (const SkeletonDataError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos)
            << error.what();
    }
}

// The rows mark the limits of the format. Times are held against the duration: an event at 1.5 s
// or a key at 2 s is refused in an animation of 1 s. Keys at 0.5 s and then 0.2 s are refused as
// well, whereas events out of order are sorted. A bone's parent has to stand earlier in the list.
INSTANTIATE_TEST_SUITE_P(
    Assets, BrokenSkeletonDataTest,
    ::testing::Values(
        BrokenCase{"NotJson", R"({"animations": [)", "not valid JSON"},
        BrokenCase{"NotAnObject", R"([1, 2])", "not an object"},
        BrokenCase{"NoAnimations", R"({"skins": []})", "no \"animations\" list"},
        BrokenCase{"AnimationsNotAList", R"({"animations": {"idle": 1}})",
                   "no \"animations\" list"},
        BrokenCase{"AnimationWithoutName", R"({"animations": [{"duration": 1}]})",
                   "animation 0 has no name"},
        BrokenCase{"EmptyName", R"({"animations": [{"name": "", "duration": 1}]})",
                   "animation 0 has no name"},
        BrokenCase{
            "TwiceTheSameName",
            R"({"animations": [{"name": "a", "duration": 1}, {"name": "a", "duration": 2}]})",
            "animation \"a\" appears twice"},
        BrokenCase{"NoDuration", R"({"animations": [{"name": "a"}]})", "no \"duration\" number"},
        BrokenCase{"TextDuration", R"({"animations": [{"name": "a", "duration": "1"}]})",
                   "no \"duration\" number"},
        BrokenCase{"NegativeDuration", R"({"animations": [{"name": "a", "duration": -1}]})",
                   "not 0 to 1000000 seconds"},
        BrokenCase{
            "EventAfterTheEnd",
            R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e", "time": 1.5}]}]})",
            "after the animation's end"},
        BrokenCase{"EventWithoutTime",
                   R"({"animations": [{"name": "a", "duration": 1, "events": [{"name": "e"}]}]})",
                   "event 0 of animation \"a\" has no \"time\" number"},
        BrokenCase{"EventsNotAList",
                   R"({"animations": [{"name": "a", "duration": 1, "events": 3}]})", "not a list"},
        BrokenCase{"SkinTwice", R"({"skins": ["a", "a"], "animations": []})", "names \"a\" twice"},
        BrokenCase{"BoneNotAName", R"({"bones": [1], "animations": []})", "not a name"},
        BrokenCase{"ParentListedLater",
                   R"({"bones": [{"name": "arm", "parent": "body"}, "body"], "animations": []})",
                   "parent \"body\" not listed before it"},
        BrokenCase{"SlotOnAMissingBone", R"({"bones": ["root"], "slots": [{"name": "s", "bone": "hip"}],
                   "animations": []})", "bone \"hip\" the skeleton lacks"},
        BrokenCase{"SkinDressesNoSlot", R"({"skins": [{"name": "hard", "attachments": {"hat": "X"}}],
                   "animations": []})", "dresses \"hat\""},
        BrokenCase{"KeysAMissingBone", R"({"animations": [{"name": "a", "duration": 1,
                   "bones": {"tail": {"rotate": [[0, 1]]}}}]})", "bone \"tail\" the skeleton lacks"},
        BrokenCase{"KeyAfterTheEnd", R"({"bones": ["root"], "animations": [{"name": "a", "duration": 1,
                   "bones": {"root": {"rotate": [[2, 1]]}}}]})", "key at 2 s outside the animation"},
        BrokenCase{"KeysOutOfOrder", R"({"bones": ["root"], "animations": [{"name": "a", "duration": 1,
                   "bones": {"root": {"rotate": [[0.5, 1], [0.2, 0]]}}}]})", "out of time order"},
        BrokenCase{"ShortTranslateKey", R"({"bones": ["root"], "animations": [{"name": "a", "duration": 1,
                   "bones": {"root": {"translate": [[0, 1]]}}}]})", "not 3 numbers"},
        BrokenCase{"UnknownBoneTimeline", R"({"bones": ["root"], "animations": [{"name": "a", "duration": 1,
                   "bones": {"root": {"shear": [[0, 1]]}}}]})", "not rotate, translate or scale"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkeletonDataTest, ReadsBonesSlotsAndSkinsWithTheirPictures) {
    const SkeletonData data = SkeletonData::FromJson(R"({
      "bones": ["root", {"name": "body", "parent": "root", "y": 0.5, "scaleX": 2}],
      "slots": [{"name": "shape", "bone": "body", "attachment": "Pieces/Blue", "width": 0.8},
                {"name": "shine", "bone": "root"}],
      "skins": ["default", {"name": "red", "attachments": {"shape": "Pieces/Red"}}],
      "animations": []})");
    ASSERT_EQ(data.bones().size(), 2u);
    // A bone given as a bare string has no parent, written -1; body finds root at index 0, and the
    // scaleY it leaves out becomes 1, not 0.
    EXPECT_EQ(data.bones()[0].parent, -1);
    EXPECT_EQ(data.bones()[1].parent, 0);
    EXPECT_FLOAT_EQ(data.bones()[1].setup.y, 0.5f);
    EXPECT_FLOAT_EQ(data.bones()[1].setup.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(data.bones()[1].setup.scaleY, 1.0f);
    ASSERT_EQ(data.FindSlot("shine"), 1);
    EXPECT_EQ(data.slots()[0].bone, 1);
    EXPECT_EQ(data.Attachment(0, data.FindSkin("red")), "Pieces/Red");
    EXPECT_EQ(data.Attachment(0, data.FindSkin("default")), "Pieces/Blue") << "a skin without its own keeps the slot's";
    // -1 lies outside the list of skins, so the call has to cope with no skin and with a slot that
    // names no attachment.
    EXPECT_EQ(data.Attachment(1, -1), "");
}

TEST(SkeletonDataTest, ReadsAFileAndNamesItWhenBroken) {
    std::filesystem::path folder = testing::TempDir();
    std::filesystem::path good = folder / "skeleton_good.json";
    std::filesystem::path bad = folder / "skeleton_bad.json";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before FromFile opens it.
    std::ofstream(good) << Mascot;
    std::ofstream(bad) << R"({"animations": [{"name": "a", "duration": -2}]})";

    EXPECT_EQ(SkeletonData::FromFile(good).animations().size(), 3u);
    try {
        SkeletonData::FromFile(bad);
        FAIL() << "accepted";
    } catch (const SkeletonDataError& error) {
        EXPECT_NE(std::string(error.what()).find("skeleton_bad.json"), std::string::npos)
            << error.what();
    }
    // A file that is not there ends in the same exception type as a broken one, so callers need
    // one catch.
    EXPECT_THROW(SkeletonData::FromFile(folder / "missing.json"), SkeletonDataError);
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

}  // namespace
}  // namespace skeleton
