#include "app/BotBatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/engine/Engine.h"

namespace glimvale {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string RunBots(HeadlessBatchOptions options, int& status) {
    std::ostringstream out;
    status = RunBotBatch(options, out);
    return out.str();
}

HeadlessBatchOptions FirstLevel(BotKind kind, int seed, int plays) {
    HeadlessBatchOptions options;
    options.levelIndex = 0;
    options.bot = kind;
    options.seed = seed;
    options.plays = plays;
    options.fast = true;
    return options;
}

// The line of the play, without the line's end.
std::string PlayLine(const std::string& printout, int play) {
    const std::string start = "play " + std::to_string(play) + " of ";
    const std::size_t from = printout.find(start);
    return from == std::string::npos ? std::string()
                                     : printout.substr(from, printout.find('\n', from) - from);
}

TEST(BotBatchTest, EachPlayIsReportedWithItsSeedAndTheLevelIsSummedUp) {
    int status = -1;
    const std::string printout = RunBots(FirstLevel(BotKind::Greedy, 5, 2), status);
    EXPECT_EQ(status, 0) << printout;
    EXPECT_THAT(PlayLine(printout, 1), HasSubstr("of \"Level 0\" (entry 0), seed 5: "));
    EXPECT_THAT(PlayLine(printout, 2), HasSubstr("seed 6: "));
    for (int play : {1, 2})
        EXPECT_THAT(PlayLine(printout, play), ::testing::ContainsRegex("(won|lost) .* frames$"));
    EXPECT_THAT(printout, HasSubstr("Level \"Level 0\" (entry 0): 2 plays, win rate "));
    EXPECT_THAT(printout, Not(HasSubstr("after move"))) << "--fast prints no boards";
}

// A play is named by its seed: the second play of a run is the first of a run from its seed,
// frame for frame.
TEST(BotBatchTest, APlayReplaysFromItsSeedAlone) {
    int status = -1;
    const std::string run = RunBots(FirstLevel(BotKind::Random, 11, 2), status);
    HeadlessBatchOptions replay = FirstLevel(BotKind::Random, 12, 1);
    replay.fast = false;
    const std::string replayed = RunBots(replay, status);
    const std::string second = PlayLine(run, 2);
    ASSERT_FALSE(second.empty()) << run;
    EXPECT_EQ(second.substr(second.find("seed 12")),
              PlayLine(replayed, 1).substr(PlayLine(replayed, 1).find("seed 12")));
    EXPECT_THAT(replayed, HasSubstr("after move 1, "));
}

TEST(BotBatchTest, AFailedPlayFailsTheRunAndSaysHowToReplayIt) {
    HeadlessBatchOptions options = FirstLevel(BotKind::Random, 3, 1);
    options.maxFrames = 1;  // the level's board cannot be still after one frame
    int status = -1;
    const std::string printout = RunBots(options, status);
    EXPECT_EQ(status, BatchFailed);
    EXPECT_THAT(PlayLine(printout, 1), HasSubstr("FAILED: the level's board was not still"));
    EXPECT_THAT(PlayLine(printout, 1), HasSubstr("replay: --bot random --level 0 --seed 3 --plays 1"));
    EXPECT_THAT(printout, HasSubstr("1 plays failed"));
}

}  // namespace
}  // namespace glimvale
