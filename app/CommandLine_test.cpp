/*
 * Feeds argument lists to ParseCommandLine and checks the options, the exit status and the text on
 * both streams, without playing a level. ParseArguments is the shared way in, and it returns all
 * three together. Two tables cover the plain accepted and refused command lines, one row per case.
 * The single tests after them follow particular options into the batch run's fields, the developer
 * flag in either kind of build, and the help.
 */
#include "app/CommandLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace glimvale {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

struct Parse {
    ParsedCommandLine parsed;
    std::string out;
    std::string errors;
};

// Takes the list by value because it puts the program's name in front. The pointers must stay
// valid during the call, which string literals do.
Parse ParseArguments(std::vector<const char*> arguments) {
    // The parser skips argv[0] as the program's name; without this entry the first argument of a
    // case would be lost.
    arguments.insert(arguments.begin(), "glimvale");
    std::ostringstream out;
    std::ostringstream errors;
    // The two texts start empty and are copied from the streams below, once the parse has written
    // to them.
    Parse result{
        ParseCommandLine(static_cast<int>(arguments.size()), arguments.data(), out, errors),
        {},
        {}};
    result.out = out.str();
    result.errors = errors.str();
    return result;
}

// What a row passes in and what it expects back. An empty levelIndex or profileDirectory means the
// option was left out, and the defaults of the last two fields let short rows omit them.
struct AcceptedCase {
    std::vector<const char*> arguments;
    int maxFrames;
    std::optional<int> levelIndex;
    std::optional<std::filesystem::path> profileDirectory = std::nullopt;
    bool window = false;
};

class AcceptedCommandLineTest : public ::testing::TestWithParam<AcceptedCase> {};

// An empty exit status is the sign to go on and run, and an accepted line must print nothing on
// either stream. The error text is added to a failure so that it shows why a row was refused.
TEST_P(AcceptedCommandLineTest, SetsTheOptionsAndRuns) {
    const Parse result = ParseArguments(GetParam().arguments);
    EXPECT_EQ(result.parsed.exitStatus, std::nullopt) << result.errors;
    EXPECT_EQ(result.parsed.options.batch.maxFrames, GetParam().maxFrames);
    EXPECT_EQ(result.parsed.options.batch.levelIndex, GetParam().levelIndex);
    EXPECT_EQ(result.parsed.options.batch.profileDirectory, GetParam().profileDirectory);
    EXPECT_EQ(result.parsed.options.window, GetParam().window);
    EXPECT_THAT(result.out, IsEmpty());
    EXPECT_THAT(result.errors, IsEmpty());
}

// The expected frame limit is read from HeadlessBatchOptions, so changing that default does not
// break the rows. They cover the lowest accepted values (frame limit 1, level 0), both "--level 0"
// and "--level=3" spellings, and a directory with a space, which stays one argument.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AcceptedCommandLineTest,
    ::testing::Values(AcceptedCase{{}, HeadlessBatchOptions{}.maxFrames, std::nullopt},
                      AcceptedCase{{"--frames", "1"}, 1, std::nullopt},
                      AcceptedCase{{"--level", "0"}, HeadlessBatchOptions{}.maxFrames, 0},
                      AcceptedCase{{"--level=3", "--frames=90"}, 90, 3},
                      AcceptedCase{{"--profile", "/tmp/player one"},
                                   HeadlessBatchOptions{}.maxFrames,
                                   std::nullopt,
                                   "/tmp/player one"},
                      AcceptedCase{{"--headless"}, HeadlessBatchOptions{}.maxFrames, std::nullopt},
                      AcceptedCase{{"--window", "--level", "2"},
                                   HeadlessBatchOptions{}.maxFrames,
                                   2,
                                   std::nullopt,
                                   true}));

struct RefusedCase {
    std::vector<const char*> arguments;
    const char* message;  // a part of what the error says
};

class RefusedCommandLineTest : public ::testing::TestWithParam<RefusedCase> {};

// The message must name the cause and point to --help, and it must go to the error stream, leaving
// the normal output empty.
TEST_P(RefusedCommandLineTest, EndsWithAUsageErrorAndSaysWhy) {
    const Parse result = ParseArguments(GetParam().arguments);
    EXPECT_EQ(result.parsed.exitStatus, 2);
    EXPECT_THAT(result.errors, HasSubstr(GetParam().message));
    EXPECT_THAT(result.errors, HasSubstr("--help"));
    EXPECT_THAT(result.out, IsEmpty());
}

// Each row holds one mistake, so the refusal can be traced to it. That is why "--plays 0" comes
// with a bot: alone it would be refused for the missing --bot, whatever the count. Likewise
// /dev/null exists and passes the file check, leaving the clash between --bot and --script as the
// only cause. 99999999999 is a whole number but does not fit an int, and "120,-4" has the right
// form but a negative bottom.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedCommandLineTest,
    ::testing::Values(
        RefusedCase{{"--levle", "3"}, "--levle"}, RefusedCase{{"3"}, "3"},
        RefusedCase{{"--level", "1", "--level", "2"}, "--level"},
        RefusedCase{{"--level"}, "--level"}, RefusedCase{{"--level", "three"}, "three"},
        RefusedCase{{"--level", "-1"}, "--level"}, RefusedCase{{"--frames", "0"}, "--frames"},
        RefusedCase{{"--frames", "-5"}, "--frames"}, RefusedCase{{"--frames", "2.5"}, "2.5"},
        RefusedCase{{"--frames", "99999999999"}, "99999999999"},
        RefusedCase{{"--profile"}, "--profile"}, RefusedCase{{"--profile", ""}, "directory"},
        RefusedCase{{"--profile", "a", "--profile", "b"}, "--profile"},
        RefusedCase{{"--window", "--headless"}, "excludes"},
        RefusedCase{{"--screenshot", "board.png"}, "--window"},
        RefusedCase{{"--seed", "x"}, "x"}, RefusedCase{{"--script", "/nonexistent/replay"},
                                                      "/nonexistent/replay"},
        RefusedCase{{"--bot", "clever"}, "clever"}, RefusedCase{{"--bot"}, "--bot"},
        RefusedCase{{"--plays", "3"}, "--bot"}, RefusedCase{{"--fast"}, "--bot"},
        RefusedCase{{"--bot", "random", "--plays", "0"}, "--plays"},
        RefusedCase{{"--bot", "random", "--script", "/dev/null"}, "excludes"},
        RefusedCase{{"--bot", "greedy", "--window"}, "excludes"},
        RefusedCase{{"--safe-area", "120"}, "TOP,BOTTOM"}, RefusedCase{{"--safe-area", "120,-4"}, "120,-4"},
        RefusedCase{{"--safe-area", "a,b"}, "a,b"}));

// A player's run never has the developer features; only a development build offers them.
TEST(CommandLineTest, ADeveloperRunIsAskedForAndOnlyADevelopmentBuildOffersIt) {
    EXPECT_FALSE(ParseArguments({}).parsed.options.batch.developer);
    const Parse developer = ParseArguments({"--developer", "--level", "1"});
    // The expectation follows the build under test: either the flag is accepted and reaches the
    // batch options, or it is unknown and the error names it.
    if (DeveloperRunsOffered()) {
        EXPECT_EQ(developer.parsed.exitStatus, std::nullopt) << developer.errors;
        EXPECT_TRUE(developer.parsed.options.batch.developer);
    } else {
        EXPECT_EQ(developer.parsed.exitStatus, 2);
        EXPECT_THAT(developer.errors, HasSubstr("--developer"));
    }
}

// The minus in "-7" must be read as part of a value, not as the start of an option. /dev/null
// serves as a script file that exists without the test creating one.
TEST(CommandLineTest, TheSeedAndTheScriptReachTheBatchRun) {
    const Parse result = ParseArguments({"--seed", "-7", "--script", "/dev/null"});
    EXPECT_EQ(result.parsed.exitStatus, std::nullopt) << result.errors;
    EXPECT_EQ(result.parsed.options.batch.seed, -7);
    EXPECT_EQ(result.parsed.options.batch.script, std::filesystem::path("/dev/null"));
}

TEST(CommandLineTest, ThePrintedInterfaceAndTheSafeAreaReachTheBatchRun) {
    EXPECT_FALSE(ParseArguments({}).parsed.options.batch.printInterface);
    // Left out, the insets are empty rather than zero, so the run can tell "not given" from "0,0".
    EXPECT_EQ(ParseArguments({}).parsed.options.batch.safeAreaInsets, std::nullopt);
    const Parse result = ParseArguments({"--print-interface", "--safe-area", "120,80.5"});
    EXPECT_EQ(result.parsed.exitStatus, std::nullopt) << result.errors;
    EXPECT_TRUE(result.parsed.options.batch.printInterface);
    // An ASSERT, because the lines below dereference the optional and must not run when it is
    // empty.
    ASSERT_TRUE(result.parsed.options.batch.safeAreaInsets);
    EXPECT_FLOAT_EQ(result.parsed.options.batch.safeAreaInsets->top, 120.0f);
    EXPECT_FLOAT_EQ(result.parsed.options.batch.safeAreaInsets->bottom, 80.5f);
}

TEST(CommandLineTest, TheBotItsPlaysAndFastReachTheBatchRun) {
    // A bot alone is enough: it gets one play per level and the full output, the defaults of the
    // two options that depend on it.
    const Parse plain = ParseArguments({"--bot", "random"});
    EXPECT_EQ(plain.parsed.exitStatus, std::nullopt) << plain.errors;
    EXPECT_EQ(plain.parsed.options.batch.bot, BotKind::Random);
    EXPECT_EQ(plain.parsed.options.batch.plays, 1);
    EXPECT_FALSE(plain.parsed.options.batch.fast);

    const Parse result = ParseArguments({"--bot", "greedy", "--plays", "500", "--fast", "--seed", "9"});
    EXPECT_EQ(result.parsed.exitStatus, std::nullopt) << result.errors;
    EXPECT_EQ(result.parsed.options.batch.bot, BotKind::Greedy);
    EXPECT_EQ(result.parsed.options.batch.plays, 500);
    EXPECT_TRUE(result.parsed.options.batch.fast);
    EXPECT_EQ(result.parsed.options.batch.seed, 9);
}

// Both spellings of help end the program with status 0, with the usage on the normal output and
// nothing on the error stream.
TEST(CommandLineTest, HelpPrintsTheUsageOfEveryOptionAndEndsTheProgram) {
    for (const char* help : {"--help", "-h"}) {
        // A valid option comes first to show that help still wins over running the level.
        const Parse result = ParseArguments({"--level", "2", help});
        EXPECT_EQ(result.parsed.exitStatus, 0) << help;
        EXPECT_THAT(result.out, HasSubstr("Usage: glimvale"));
        EXPECT_THAT(result.out, HasSubstr("--frames"));
        EXPECT_THAT(result.out, HasSubstr("--level"));
        EXPECT_THAT(result.out, HasSubstr("--profile"));
        EXPECT_THAT(result.out, HasSubstr("--window"));
        EXPECT_THAT(result.out, HasSubstr("--bot"));
        EXPECT_THAT(result.errors, IsEmpty());
    }
}

}  // namespace
}  // namespace glimvale
