#include "app/BotBatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/BatchRun.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemporaryDataDirectory.h"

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

// A play's warnings and errors reach the program's standard error as they come, each once:
// here a damaged document store, moved aside as the first play starts.
TEST(BotBatchTest, WhatAPlayLogsIsSaidOnStandardErrorOnce) {
    const engine::TemporaryDataDirectory profile("glimvale-bot-damaged");
    std::ofstream(profile.Path() / "documents.db", std::ios::binary) << "not a document store";
    HeadlessBatchOptions options = FirstLevel(BotKind::Greedy, 5, 2);
    options.profileDirectory = profile.Path();
    std::ostringstream errors;
    int status = -1;
    std::string printout;
    {
        const BatchLogEcho echo(errors);
        printout = RunBots(options, status);
    }
    EXPECT_EQ(status, 0) << printout;
    const std::string said = errors.str();
    const std::string damaged = "glimvale: error: The document store " +
                                (profile.Path() / "documents.db").string() + " is damaged";
    EXPECT_THAT(said, HasSubstr(damaged));
    EXPECT_EQ(said.find(damaged), said.rfind(damaged)) << said;
}

// The player's progress is saved as each play ends; a profile that cannot take it ends the
// run with its own status, and each play's line says why.
TEST(BotBatchTest, AProfileThatCannotBeWrittenEndsTheRunWithItsOwnStatus) {
    const engine::TemporaryDataDirectory parent("glimvale-bot-unwritable");
    std::ofstream(parent.Path() / "a file") << "a file where the profile's folder would go";
    HeadlessBatchOptions options = FirstLevel(BotKind::Greedy, 5, 1);
    options.profileDirectory = parent.Path() / "a file" / "profile";
    int status = -1;
    const std::string printout = RunBots(options, status);
    EXPECT_EQ(status, BatchProgressNotSaved) << printout;
    EXPECT_THAT(PlayLine(printout, 1), HasSubstr("; the progress could not be saved: "));
    EXPECT_THAT(printout, HasSubstr("1 plays could not save the progress"));
}

}  // namespace
}  // namespace glimvale
