/*
 * Checks pointer replay from text to touch: ReadPointerScript turns text into steps, or throws a
 * std::invalid_argument whose wording is compared, and a PointerScriptPlayer fires those steps at
 * a PointerDriver. The player tests call Advance once per frame with a number counted up from 0,
 * because steps are due by that number and not by elapsed time. Reading and step timing run
 * without an engine. The tap test builds an interface scene and follows a tap from player to
 * driver to engine step to button.
 */
#include "app/PointerScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/testing/InterfaceScene.h"

namespace glimvale {
namespace {

using ::testing::HasSubstr;
using Step = PointerScriptStep;

// The fixed source name lets the refusal cases expect prefixes such as "moves.script:4:" without a
// file on disk.
PointerScript Read(const std::string& text) {
    std::istringstream in(text);
    return ReadPointerScript(in, "moves.script");
}

TEST(PointerScriptTest, ReadsTimesActionsPointsAndTheSeedBesideCommentsAndBlankLines) {
    const PointerScript script = Read(
        "# a link of three\n"
        "seed 42\n"
        "\n"
        "still press 0 0   # the first red\n"
        "+2 drag 1.5 0\n"
        "30 drag -0.25 2\n"
        "+0 release\n"
        "still tap  \"Level Scene/Canvas/Skip Button\"  # the skip\n");
    EXPECT_EQ(script.seed, 42);
    // Eight lines give five steps, as the comment, the seed and the blank line make none. ASSERT
    // stops the test here on a wrong count, before the indexing below could run past the end.
    ASSERT_EQ(script.steps.size(), 5u);
    const Step& press = script.steps[0];
    EXPECT_EQ(press.when, Step::When::WhenStill);
    EXPECT_EQ(press.action, Step::Action::Press);
    EXPECT_EQ(press.line, 4);
    const Step& drag = script.steps[1];
    EXPECT_EQ(drag.when, Step::When::AfterFrames);
    EXPECT_EQ(drag.frames, 2);
    // 1.5 and 0.25 are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(drag.world, engine::Vector2(1.5f, 0.0f));
    EXPECT_EQ(script.steps[2].when, Step::When::AtFrame);
    EXPECT_EQ(script.steps[2].world, engine::Vector2(-0.25f, 2.0f));
    EXPECT_EQ(script.steps[3].action, Step::Action::Release);
    EXPECT_EQ(script.steps[4].action, Step::Action::Tap);
    EXPECT_EQ(script.steps[4].path, "Level Scene/Canvas/Skip Button");
    EXPECT_EQ(Read("0 release\n").seed, std::nullopt);
}

TEST(PointerScriptTest, RefusesALineItCannotReadNamingTheFileTheLineAndWhy) {
    struct Refused {
        std::string script;
        std::string message;
    };
    const Refused cases[] = {
        {"5 jump 1 2", "moves.script:1: \"jump\" is no action"},
        {"soon press 1 2", "moves.script:1: \"soon\" is no time"},
        {"-3 press 1 2", "\"-3\" is no time"},
        {"+x press 1 2", "\"+x\" is no time"},
        {"3", "expected an action"},
        {"3 press 1", "needs a point"},
        {"3 press 1 two", "\"two\" is no coordinate"},
        {"3 press 1 nan", "\"nan\" is no coordinate"},
        {"3 release now", "unexpected \"now\""},
        {"# fine\n10 press 0 0\n+5 drag 1 0\n12 release", "moves.script:4: frame 12 comes before frame 15"},
        {"seed", "\"seed\" needs a whole number"},
        {"3 tap Canvas/Play", "a tap needs an object path in double quotes"},
        {"3 tap \"Canvas/Play", "the tap's path has no closing"},
        {"3 tap \"\"", "the tap's path is empty"},
        {"3 tap \"Canvas/Play\" twice", "unexpected \"twice\""},
        {"seed 1\nseed 2", "moves.script:2: the script names its seed twice"},
    };
    for (const Refused& refused : cases) {
        SCOPED_TRACE(refused.script);
        try {
            Read(refused.script);
            // Reached only when the reader did not throw. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_THAT(error.what(), HasSubstr(refused.message));
        }
    }
    EXPECT_THROW(ReadPointerScriptFile("/nonexistent/moves.script"), std::invalid_argument);
}

TEST(PointerScriptTest, ThePlayerFiresEachStepOnItsFrameAndWaitsForAStillBoardWhenAsked) {
    const PointerScript script = Read(
        "2 press 1 1\n"
        "+3 drag 2 1\n"
        "+0 release\n"
        "still press 3 3\n");
    PointerDriver pointer;
    PointerScriptPlayer player(script.steps, pointer);
    // Per frame: whether the board is still, and the pointer after the player advanced.
    struct Frame {
        bool still;
        bool down;
        engine::Vector2 at;
    };
    // The press fires on frame 2 and the drag on 2 + 3 = 5, with the release on that same frame.
    // The "still" step must then wait for 5 + SettleFrames = 8: frame 6 is still but too early,
    // frame 7 is busy.
    const Frame frames[] = {
        {true, false, {}},
        {true, false, {}},
        {true, true, {1, 1}},
        {true, true, {1, 1}},
        {true, true, {1, 1}},
        {true, false, {2, 1}},  // dragged and released together
        {true, false, {2, 1}},  // still, but too soon after the release to have seen it
        {false, false, {2, 1}},
        {true, true, {3, 3}},
    };
    for (int frame = 0; frame < static_cast<int>(std::size(frames)); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        player.Advance(frame, frames[frame].still);
        EXPECT_EQ(pointer.IsDown(), frames[frame].down);
        EXPECT_EQ(pointer.Position(), frames[frame].at);
    }
    EXPECT_TRUE(player.Finished());
}

// A tap presses the element at its path and lifts the finger the frame after, so a button
// there clicks once; a path that names nothing is reported and the script goes on.
TEST(PointerScriptTest, ATapPressesTheElementAtItsPath) {
    engine::testing::InterfaceScene scene;
    engine::GameObject& play = scene.Element("Play", {200, -300}, {300, 120});
    int clicks = 0;
    play.AddComponent<engine::Button>().onClick.Subscribe([&] { ++clicks; });
    const PointerScript script = Read("1 tap \"Canvas/Play\"\n+5 tap \"Canvas/Gone\"\n");
    PointerDriver pointer;
    std::ostringstream log;
    PointerScriptPlayer player(script.steps, pointer, &log);
    // Twelve frames leave room for both taps: the first on frame 1, the second on 1 + 5 = 6.
    for (int frame = 0; frame < 12; ++frame) {
        // The player moves the pointer first, then the driver feeds it, then the engine steps. In
        // another order the engine would see a press a frame late.
        player.Advance(frame, true);
        pointer.FeedNextFrame();
        scene.engine.Step(engine::testing::InterfaceScene::FrameSeconds);
    }
    // The finger is down on frame 1 and lifts on frame 2; holding it for longer frames must not
    // add clicks.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(player.Finished());
    EXPECT_EQ(log.str(),
              "level frame 1: tap \"Canvas/Play\"\n"
              "level frame 6: tap \"Canvas/Gone\": no active object has that path\n");
}

}  // namespace
}  // namespace glimvale
