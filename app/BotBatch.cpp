/*
 * Plays levels with a bot and reports each play, then a summary for each level. RunBotBatch
 * chooses the levels and seeds, and PlayOnce runs a fresh game for each pair, turning exceptions
 * into a failed result so that one bad play doesn't stop the batch. Each result is added to its
 * level's LevelSummary, while failed, unsaved and unreached plays are counted for the whole run.
 * Those three counts decide the exit code.
 */
#include "app/BotBatch.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/BoardReport.h"
#include "app/BatchRun.h"
#include "app/BotGame.h"
#include "board/Board.h"
#include "core/level/LevelLibrary.h"
#include "level/LevelManagerComponent.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/Resources.h"

namespace glimvale {

namespace {

using engine::Format;

// What one level's plays came to.
class LevelSummary {
public:
    // Moves left are summed over wins and task items over losses, so each average in Write is
    // divided by its own count. Failed plays enter neither sum but still count as plays, which
    // lowers the win rate.
    void Add(const BotPlayResult& result) {
        ++_plays;
        if (result.outcome == BotPlayOutcome::Won) {
            ++_wins;
            _movesLeftOnWins += result.movesLeft;
        } else if (result.outcome == BotPlayOutcome::Lost) {
            ++_losses;
            _tasksLeftOnLosses += result.tasksLeft;
            if (result.taskLeftShort != Constants::ItemType::None)
                ++_lossesShortOfItems;
        } else {
            ++_failures;
        }
    }
    void Write(const LevelFormat& level, std::size_t index, std::ostream& out) const {
        // A level without a win or a loss has nothing to divide by, and its average is shown as
        // 0.0.
        const auto average = [](int sum, int count) {
            return count ? static_cast<double>(sum) / count : 0.0;
        };
        out << Format("Level \"{0}\" (entry {1}): {2} plays, win rate {3} %, {4} moves left on a "
                      "win, {5} task items left on a loss, {6} lost short of a task's items{7}\n",
                      level.name, index, _plays,
                      Fixed(100.0 * average(_wins, _plays)),
                      Fixed(average(_movesLeftOnWins, _wins)),
                      Fixed(average(_tasksLeftOnLosses, _losses)), _lossesShortOfItems,
                      _failures ? Format(", {0} failed", _failures) : std::string());
    }
    int Failures() const { return _failures; }

private:
    // Rounds to one decimal by adding a half before cutting off, which suits the values passed
    // here, none of them negative. Two wins in three plays give 66.67, then 667 tenths, then
    // "66.7".
    static std::string Fixed(double value) {
        const long tenths = static_cast<long>(value * 10.0 + 0.5);
        return Format("{0}.{1}", tenths / 10, tenths % 10);
    }

    int _plays = 0;
    int _wins = 0;
    int _losses = 0;
    int _failures = 0;
    int _lossesShortOfItems = 0;
    long _movesLeftOnWins = 0;
    long _tasksLeftOnLosses = 0;
};

// How one play ended, and whether what it left the player reached the profile and the cloud.
struct PlayReport {
    BotPlayResult result;
    std::optional<std::string> saveFailure;
    bool cloudReached = true;
};

// One play: the game started afresh, then the bot until the level ends. Its warnings and
// errors go on to the log's sink (the program writes them on standard error).
PlayReport PlayOnce(const HeadlessBatchOptions& options, std::shared_ptr<const LevelFormat> level,
                    int seed, std::ostream& out) {
    // Made before the game and outside the try block, so it also holds what was logged while the
    // game started and while it was destroyed.
    engine::LogCapture logged(false);
    PlayReport report;
    BotPlayResult& result = report.result;
    try {
        BotGame game(options, std::move(level), seed);
        // However the play ended, the player keeps what it left.
        const auto ended = [&] {
            Progress& progress = game.PlayerProgress();
            if (options.cloud.endpoint)
                report.cloudReached =
                    CloudReached(options.cloud, AwaitStartSync(progress, options.frameSeconds));
            report.saveFailure = SaveProgressAsTheRunEnds(progress);
        };
        // A null board means the level did not settle within the frame limit. The closing checks
        // still run, so the player's progress is saved for this play as well.
        Board* board = game.Start();
        if (!board) {
            result.outcome = BotPlayOutcome::Failed;
            result.failure = Format("the level's board was not still within {0} frames of the "
                                    "start",
                                    options.maxFrames);
            ended();
            return report;
        }
        BotPlayOptions botOptions;
        botOptions.kind = *options.bot;
        botOptions.seed = static_cast<std::uint32_t>(seed);
        botOptions.frameSeconds = options.frameSeconds;
        BotPlayer bot(*board, game.Engine(), botOptions, &game.Invariants());
        // The callback is set before Play begins, because the moves are made inside that call. It
        // refers to the board and the stream, both of which outlive the bot.
        if (!options.fast)
            bot.onMoveSettled = [&](int moves) {
                out << Format("after move {0}, {1} moves left:\n", moves,
                              board->LevelManager() ? board->LevelManager()->MoveCount() : 0);
                WriteBoard(*board->TileMatrix(), out);
            };
        result = bot.Play();
        if (!options.fast && result.outcome == BotPlayOutcome::Failed) {
            out << "the board as the play failed:\n";
            WriteBoard(*board->TileMatrix(), out);
        }
        ended();
    } catch (const std::exception& error) {
        result.outcome = BotPlayOutcome::Failed;
        result.failure = Format("the play threw: {0}", error.what());
    }
    // An exception that was logged and swallowed still fails the play, even one the bot has won.
    // The first such entry gives the reason; after it the outcome is Failed and later entries
    // change nothing.
    for (const engine::LogEntry& entry : logged.Entries())
        if (entry.type == engine::LogType::Exception && result.outcome != BotPlayOutcome::Failed) {
            result.outcome = BotPlayOutcome::Failed;
            result.failure = "an exception was logged: " + entry.message;
        }
    return report;
}

std::string DescribeResult(const BotPlayResult& result) {
    switch (result.outcome) {
    case BotPlayOutcome::Won:
        return Format("won with {0} moves left", result.movesLeft);
    case BotPlayOutcome::Lost:
        return Format("lost with {0} task items left{1}", result.tasksLeft,
                      result.taskLeftShort == Constants::ItemType::None
                          ? std::string()
                          : Format(", short of {0}", Constants::ToString(result.taskLeftShort)));
    // Takes the failed outcome, whose text comes from the failure reason that PlayOnce or the bot
    // has filled in.
    default:
        return Format("FAILED: {0}", result.failure);
    }
}

// A word the shell reads back as it stands: single-quoted unless it is plain.
std::string QuotedForShell(std::string_view word) {
    // An empty word is not plain, since without quotes the shell would drop it; it becomes ''.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("/._-:=+,@").find(c) != std::string_view::npos;
    });
    if (plain)
        return std::string(word);
    std::string quoted = "'";
    // A single quote can't stand inside single quotes, so the string is closed, an escaped quote
    // added and the string opened again: it's becomes 'it'\''s'.
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The options that replay one play: the level and seed, and whatever else shapes the play.
std::string ReplayArguments(const HeadlessBatchOptions& options, int index, int seed) {
    std::string arguments =
        Format("--bot {0} --level {1} --seed {2} --plays 1", ToString(*options.bot), index, seed);
    // Only a frame limit that differs from the default is written out, which keeps the usual
    // replay line short.
    if (options.maxFrames != HeadlessBatchOptions{}.maxFrames)
        arguments += Format(" --frames {0}", options.maxFrames);
    if (options.profileDirectory)
        arguments += " --profile " + QuotedForShell(options.profileDirectory->string());
    if (options.cloud.endpoint)
        arguments += " --cloud " + QuotedForShell(*options.cloud.endpoint);
    if (options.developer)
        arguments += " --developer";
    return arguments;
}

}  // namespace

int RunBotBatch(const HeadlessBatchOptions& options, std::ostream& out) {
    std::shared_ptr<const LevelLibrary> library;
    try {
        library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    } catch (const std::exception& error) {
        out << "The level library could not be read: " << error.what() << '\n';
        return BatchFailed;
    }
    const int count = static_cast<int>(library->levelList.size());
    // Entries count from 0, so with 10 levels an index of 10 is already refused.
    if (options.levelIndex && *options.levelIndex >= count) {
        out << Format("The level library has no entry {0}: it holds entries 0 to {1}\n",
                      *options.levelIndex, count - 1);
        return BatchFailed;
    }
    const int firstSeed = options.seed.value_or(1);
    out << Format("Glimvale bot run: the {0} bot, {1} plays a level from seed {2}, frames of {3} "
                  "s\n",
                  ToString(*options.bot), options.plays, firstSeed, options.frameSeconds);
    std::vector<int> levels;
    // With a level given, the range holds that one index; otherwise it runs over the whole
    // library.
    for (int index = options.levelIndex.value_or(0);
         index < (options.levelIndex ? *options.levelIndex + 1 : count); ++index)
        levels.push_back(index);

    int failures = 0;
    int unsaved = 0;
    int unreached = 0;
    std::vector<std::pair<int, LevelSummary>> summaries;
    for (const int index : levels) {
        const auto& level = library->levelList[static_cast<std::size_t>(index)];
        LevelSummary summary;
        for (int play = 0; play < options.plays; ++play) {
            // Every level is played with the same seeds: from seed 5, three plays use 5, 6 and 7.
            // The replay line can therefore name a single seed and ask for one play.
            const int seed = firstSeed + play;
            const PlayReport report = PlayOnce(options, level, seed, out);
            const BotPlayResult& result = report.result;
            summary.Add(result);
            out << Format("play {0} of \"{1}\" (entry {2}), seed {3}: {4} moves, {5}, {6} frames",
                          play + 1, level->name, index, seed, result.movesMade,
                          DescribeResult(result), result.frames);
            if (result.outcome == BotPlayOutcome::Failed)
                out << "; replay: " << ReplayArguments(options, index, seed);
            if (report.saveFailure)
                out << Format("; the progress could not be saved: {0}", *report.saveFailure);
            if (!report.cloudReached)
                out << "; the cloud was not reached";
            // These are counted apart from failures, because a play can be won and still not be
            // saved or not reach the cloud.
            unsaved += report.saveFailure ? 1 : 0;
            unreached += report.cloudReached ? 0 : 1;
            out << '\n';
        }
        failures += summary.Failures();
        summaries.emplace_back(index, summary);
    }
    out << Format("Summary, the {0} bot:\n", ToString(*options.bot));
    for (const auto& [index, summary] : summaries)
        summary.Write(*library->levelList[static_cast<std::size_t>(index)], static_cast<std::size_t>(index), out);
    if (failures)
        out << Format("{0} plays failed\n", failures);
    if (unsaved)
        out << Format("{0} plays could not save the progress\n", unsaved);
    if (unreached)
        out << Format("{0} plays did not reach the cloud\n", unreached);
    // Unsaved progress is tested first, so its code is returned even when plays have failed too. A
    // lost level is not a failure and leaves the result at 0.
    if (unsaved)
        return BatchProgressNotSaved;
    return failures || unreached ? BatchFailed : 0;
}

}  // namespace glimvale
