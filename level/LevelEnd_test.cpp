// The level's end on a real board played with a finger: the loss and its retries, the win
// with its closing run of tools and coins, the skip, and a bonus level.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardEventLog.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"
#include "level/ISceneMessageQueue.h"
#include "level/LevelManagerComponent.h"
#include "level/input/PointerDriver.h"
#include "platform/engine/Format.h"
#include "progress/records/Progress.h"
#include "store/gold/BuyManager.h"
#include "ui/popups/LevelPanelController.h"
#include "tools/Tool.h"
#include "ui/rewards/MegaSpinnerUI.h"

namespace glimvale {
namespace {

using testing::MakeLevel;

// A red task met, or not, by linking the bottom row with a finger.
class LevelEndOnBoardTest : public testing::BoardSceneTest {
protected:
    // No generation: what breaks is not replaced, so the closing run finds a known number of
    // still pieces.
    Board& Load(std::vector<std::string> rows, int redTask, int moves, bool bonus = false) {
        auto level = std::make_shared<LevelFormat>(*MakeLevel(
            rows, {}, {{{"itemType", "RedPiece"}, {"count", redTask}}}, moves));
        level->isBonusLevel = bonus;
        Board& loaded = LoadBoard(level);
        EXPECT_TRUE(StepUntilStill(loaded, 200));
        log.Start();
        return loaded;
    }
    Board& Load(int redTask, int moves) {
        return Load({"r r r", "r r r", "r r r"}, redTask, moves);
    }
    void Step(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            pointer.FeedNextFrame();
            engine.StepFrames(1, FrameSeconds);
        }
    }
    // The bottom row linked and released, then a few seconds of play.
    void LinkBottomRow() {
        pointer.Press({0.0f, 0.0f});
        Step(1);
        for (float x : {1.0f, 2.0f}) {
            pointer.DragTo({x, 0.0f});
            Step(1);
        }
        pointer.Release();
        Step(200);
    }
    // The win panel is done; the closing run starts.
    void WinPanelDone() {
        EventManager::LevelEndAnimationsComplete();
        Step(1);
    }
    // Frames until the level is booked as won and the board is still again; false when
    // that does not happen within `maxFrames`.
    bool StepUntilWonAndStill(const Board& board, int maxFrames = 3000) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            Step(1);
            if (!LevelEvents({"LevelWon"}).empty() && IsStill(board))
                return true;
        }
        return false;
    }
    std::vector<std::string> LevelEvents(
        std::initializer_list<std::string_view> only = {"LevelEndGame", "LevelEnded",
                                                         "LevelWon", "LevelLost"}) const {
        return log.Trace(only);
    }
    // The tools the closing run set off, the spinner of the run left out.
    std::vector<std::string> ToolsGoneOff() const {
        std::vector<std::string> tools;
        for (const std::string& entry : log.Trace({"ToolStartedDetonating"}))
            if (entry.find("Spinner") == std::string::npos)
                tools.push_back(entry);
        return tools;
    }
    int MovesSpentByTheClosingRun() const {
        int spent = 0;
        for (const std::string& entry : log.Trace({"MoveSpent"}))
            spent += entry == "MoveSpent(by the closing run)" ? 1 : 0;
        return spent;
    }

    PointerDriver pointer;
    BoardEventLog log;
};

TEST_F(LevelEndOnBoardTest, TheLinkThatMeetsTheLastTaskWinsOnceTheWinPanelIsDone) {
    Board& board = Load(3, 20);
    LinkBottomRow();
    EXPECT_EQ(LevelEvents(), std::vector<std::string>{"LevelEndGame(won)"})
        << "the win waits for the win panel";
    EXPECT_FALSE(board.GameStateController()->IsTouchEnabled());
    WinPanelDone();
    ASSERT_TRUE(StepUntilWonAndStill(board));
    // Six pieces are left for nineteen moves: each becomes a tool worth three coins.
    EXPECT_EQ(LevelEvents({"LevelEnded", "LevelWon"}),
              (std::vector<std::string>{
                  "LevelEnded(no identifier: won, moves left 19, tasks left , gold 2000, won "
                  "gold 28)",
                  "LevelWon(gold 28)"}));
}

TEST_F(LevelEndOnBoardTest, FourMovesLeftTurnFourOfTenStillPiecesIntoToolsThatEachThrowThreeCoins) {
    Board& board = Load({"b g b g b", "g b g b g", "r r r - -"}, 3, 5);
    LevelManagerComponent& level = *board.LevelManager();
    LinkBottomRow();
    ASSERT_EQ(level.MoveCount(), 4);
    ASSERT_EQ(board.TileMatrix()->GetAvailablePieceCount(), 10);
    WinPanelDone();
    ASSERT_TRUE(StepUntilWonAndStill(board));

    EXPECT_EQ(MovesSpentByTheClosingRun(), 4);
    EXPECT_EQ(level.MoveCount(), 0);
    const std::vector<std::string> tools = ToolsGoneOff();
    ASSERT_EQ(tools.size(), 4u) << "every piece the run took went off as a tool";
    for (const std::string& tool : tools)
        EXPECT_TRUE(tool.find("Bomb") != std::string::npos ||
                    tool.find("Rocket") != std::string::npos)
            << tool;
    EXPECT_EQ(level.LevelWonGoldRewardAmount(), 10 + 4 * 3);
    EXPECT_EQ(LevelEvents({"LevelWon"}), std::vector<std::string>{"LevelWon(gold 22)"});
}

// Two bombs on the board and three moves left when the task is met.
class LevelEndSkipTest : public LevelEndOnBoardTest,
                         public ::testing::WithParamInterface<int> {
protected:
    Board& LoadTwoBombsThreeMoves() {
        Board& loaded = Load({"B g b g B", "g b g b g", "r r r b g"}, 3, 4);
        LinkBottomRow();
        EXPECT_EQ(loaded.LevelManager()->MoveCount(), 3);
        EXPECT_EQ(loaded.TileMatrix()->ToolCount(), 2);
        return loaded;
    }
};

// However far the run has got, a skip pays three gold for each of the two tools and each of
// the three moves: the moves already turned into tools, or on their way, are not lost.
TEST_P(LevelEndSkipTest, ASkipPaysTheRunOnceAndTheLevelStillEnds) {
    Board& board = LoadTwoBombsThreeMoves();
    LevelManagerComponent& level = *board.LevelManager();
    WinPanelDone();
    Step(GetParam());
    ASSERT_TRUE(level.IsClosingRunSkippable());
    EventManager::SkipLevelEndDetonations();
    EXPECT_EQ(level.LevelWonGoldRewardAmount(), 10 + (2 + 3) * 3);
    EXPECT_EQ(LevelEvents({"LevelWon"}), std::vector<std::string>{"LevelWon(gold 25)"})
        << "the skip books the win at once";

    EventManager::SkipLevelEndDetonations();
    EXPECT_EQ(level.LevelWonGoldRewardAmount(), 25) << "a second press adds nothing";

    ASSERT_TRUE(StepUntilStill(board, 500)) << "nothing is left waiting on the board";
    Step(100);
    EXPECT_TRUE(ToolsGoneOff().empty()) << "a skipped run sets nothing off";
    int bombs = 0;
    for (const Tool* tool : board.TileMatrix()->ToolIterate())
        bombs += tool && tool->itemType == Constants::ItemType::Bomb ? 1 : 0;
    EXPECT_GE(bombs, 2) << "the bombs the skip paid for stay on the board";
    EXPECT_EQ(LevelEvents({"LevelEnded", "LevelWon"}),
              (std::vector<std::string>{
                  "LevelWon(gold 25)",
                  "LevelEnded(no identifier: won, moves left 3, tasks left , gold 2000, won gold "
                  "25)"}))
        << "the level ends once, and the win is booked once";
}

// Frames into the run: at its start, with a beam on its way, with two tools made.
INSTANTIATE_TEST_SUITE_P(AtEveryStageOfTheRun, LevelEndSkipTest, ::testing::Values(0, 10, 30));

TEST_F(LevelEndSkipTest, ASkipOutsideTheRunChangesNothing) {
    Board& board = LoadTwoBombsThreeMoves();
    LevelManagerComponent& level = *board.LevelManager();
    EventManager::SkipLevelEndDetonations();
    EXPECT_EQ(level.LevelWonGoldRewardAmount(), 10) << "before the run";
    WinPanelDone();
    ASSERT_TRUE(StepUntilWonAndStill(board));
    const int paid = level.LevelWonGoldRewardAmount();
    EventManager::SkipLevelEndDetonations();
    EXPECT_EQ(level.LevelWonGoldRewardAmount(), paid) << "after the run";
    EXPECT_EQ(ToolsGoneOff().size(), 5u);
    EXPECT_EQ(LevelEvents({"LevelWon"}), std::vector<std::string>{"LevelWon(gold 25)"});
}

TEST_F(LevelEndOnBoardTest, ABonusLevelWinsWhenItsMovesRunOutAndKeepsItsTaskPanel) {
    Board& board = Load({"B g b", "g b g", "r r r"}, 9, 1, true);
    LinkBottomRow();
    WinPanelDone();
    ASSERT_TRUE(StepUntilWonAndStill(board));
    EXPECT_EQ(LevelEvents({"LevelEndGame", "LevelWon"}),
              (std::vector<std::string>{"LevelEndGame(won)", "LevelWon(gold 3)"}))
        << "no level gold; the bomb's three coins";
    EXPECT_TRUE(LevelEvents({"LevelTasksSet"}).empty()) << "the panel does not turn to gold";
}

TEST_F(LevelEndOnBoardTest, RunningOutOfMovesLosesAndASecondLossCountsTwoRetries) {
    Board& board = Load(9, 1);
    LevelManagerComponent& level = *board.LevelManager();
    LinkBottomRow();
    EventManager::ReturnedToLevel("Test Level", 1);
    EXPECT_EQ(level.MoveCount(), LevelManagerComponent::ExtraMoveCount);
    EXPECT_TRUE(board.GameStateController()->IsTouchEnabled()) << "extra moves reopen touch";
    level.SetMoveCount(1);
    LinkBottomRow();
    const std::string lost =
        "LevelEnded(no identifier: lost, moves left 0, tasks left 3 x RedPiece, gold 2000, won "
        "gold 0)";
    EXPECT_EQ(LevelEvents(),
              (std::vector<std::string>{
                  "LevelEnded(no identifier: lost, moves left 0, tasks left 6 x RedPiece, gold "
                  "2000, won gold 0)",
                  "LevelLost(retry 1)", lost, "LevelLost(retry 2)"}));
}

// The loss opens the extra-moves offer; its warnings weigh the streaks the level started with,
// which the level-start charge has already taken from the record.
TEST_F(LevelEndOnBoardTest, ALostLevelOffersExtraMovesWithTheStreaksItStartedWithAndBuyingThemPlaysOn) {
    Progress& progress = container.Resolve<Progress>();
    progress.SetPlayerLevel(50);
    progress.SetConsecutiveDovrasWinsCount(2);
    progress.SetMegaSpinnerWinsCount(10);
    container.Bind<Utils::BuyManager>();
    LevelPanelController& popUps = AddLevelPopUps();
    Board& board = Load(9, 1);
    EXPECT_EQ(progress.ConsecutiveDovrasWinsCount(), 0) << "charged at the level start";
    LinkBottomRow();
    Step(100);
    ASSERT_TRUE(popUps.addExtraMovePanel->gameObject().activeInHierarchy());
    const LossStakes stakes = popUps.CurrentLossStakes();
    EXPECT_EQ(stakes.consecutiveDovrasWinsCount, 2);
    EXPECT_TRUE(stakes.MegaSpinnerAtStake());
    EXPECT_FALSE(board.GameStateController()->IsTouchEnabled());

    const int gold = progress.Gold();
    EventManager::ButtonClicked(Constants::ButtonClick::BuyMovesButton, false);
    Step(2);
    EXPECT_EQ(progress.Gold(), gold - 900);
    EXPECT_EQ(board.LevelManager()->MoveCount(), LevelManagerComponent::ExtraMoveCount);
    EXPECT_FALSE(popUps.levelPopUpContainer->activeSelf());
    EXPECT_TRUE(board.GameStateController()->IsTouchEnabled()) << "the board is the player's again";
}

}  // namespace
}  // namespace glimvale

namespace glimvale {
namespace {

// Keeps what the level leaves for other scenes until the test runs it.
struct RecordingSceneQueue final : ISceneMessageQueue {
    void AddMessageToSceneQueue(std::string_view sceneName, Message message) override {
        scenes.emplace_back(sceneName);
        messages.push_back(std::move(message));
    }
    void RunAll() {
        for (const Message& message : messages)
            message();
    }
    std::vector<std::string> scenes;
    std::vector<Message> messages;
};

// The progress record as a win leaves it, next to the one before the level.
struct ProgressFigures {
    int gold, playerLevel, winStreak, stardust;
    bool operator==(const ProgressFigures&) const = default;
};
ProgressFigures FiguresOf(const Progress& progress) {
    return {progress.Gold(), progress.PlayerLevel(), progress.ConsecutiveWinsCount(),
            progress.StarDust()};
}

class LevelWinBookkeepingTest : public LevelEndOnBoardTest {
protected:
    // Three red pieces linked, nineteen moves left for six pieces: a reward of 28 gold.
    Board& WinWithReward28() {
        container.Bind<ISceneMessageQueue>().FromInstance(queue);
        Board& board = Load(3, 20);
        before = FiguresOf(progress());
        LinkBottomRow();
        WinPanelDone();
        EXPECT_TRUE(StepUntilWonAndStill(board));
        EXPECT_EQ(board.LevelManager()->LevelWonGoldRewardAmount(), 28);
        return board;
    }
    Progress& progress() { return container.Resolve<Progress>(); }

    RecordingSceneQueue queue;
    ProgressFigures before{};
};

TEST_F(LevelWinBookkeepingTest, AWinInASessionBooksTheRewardAndTheStreakAndQueuesTheCoinFlight) {
    AddSession();
    WinWithReward28();
    EXPECT_EQ(FiguresOf(progress()),
              (ProgressFigures{before.gold + 28, before.playerLevel + 1, before.winStreak + 1,
                               before.stardust + 1}));
    EXPECT_EQ(LevelEvents({"LevelWon"}), std::vector<std::string>{"LevelWon(gold 28)"});
    ASSERT_EQ(queue.scenes, std::vector<std::string>{"Main Menu"});

    // The menu reads the record when it runs the message: gold earned meanwhile counts.
    progress().SetGold(progress().Gold() + 50);
    queue.RunAll();
    EXPECT_EQ(LevelEvents({"GoldAndStardustEarned"}),
              std::vector<std::string>{
                  engine::Format("GoldAndStardustEarned(previous gold {0})", before.gold + 50)});
}

// From the mega spinner's unlock a win adds a step, which the menu shows one lower and
// animates in.
TEST_F(LevelWinBookkeepingTest, AWinPastTheMegaSpinnerUnlockAddsAStepForTheMenuToAnimate) {
    MegaSpinnerUI::showExactMegaSpinnerWinCount = true;
    AddSession();
    progress().SetPlayerLevel(Constants::MegaSpinnerUnlockLevel + 5);
    progress().SetMegaSpinnerWinsCount(6);
    WinWithReward28();
    EXPECT_EQ(progress().MegaSpinnerWinsCount(), 7);
    EXPECT_FALSE(MegaSpinnerUI::showExactMegaSpinnerWinCount);
    EXPECT_EQ(queue.scenes, (std::vector<std::string>{"Main Menu", "Main Menu"})) << "the coins and the step";
    MegaSpinnerUI::showExactMegaSpinnerWinCount = true;
}

// Purses and the streak at the most a count holds, or past it as a record read unchecked may
// be: the win still ends the level and books the level up, and no count goes past where it was.
class FullPurseWinTest : public LevelWinBookkeepingTest,
                         public ::testing::WithParamInterface<int> {};

TEST_P(FullPurseWinTest, StillEndsAndBooksTheLevel) {
    const int full = GetParam();
    AddSession();
    progress().SetGold(full);
    progress().SetStarDust(full);
    progress().SetConsecutiveWinsCount(full);
    WinWithReward28();
    EXPECT_EQ(FiguresOf(progress()), (ProgressFigures{full, before.playerLevel + 1, full, full}));
    EXPECT_EQ(LevelEvents({"LevelWon"}), std::vector<std::string>{"LevelWon(gold 28)"});
    // No gold was added, so the coins fly from the purse as it stands.
    queue.RunAll();
    EXPECT_EQ(LevelEvents({"GoldAndStardustEarned"}),
              std::vector<std::string>{
                  engine::Format("GoldAndStardustEarned(previous gold {0})", full)});
}

INSTANTIATE_TEST_SUITE_P(Counts, FullPurseWinTest,
                         ::testing::Values(ProgressData::MaxCounterValue, 2'147'483'600));

// The level editor and test scenes have no session: the win is announced, nothing is booked.
TEST_F(LevelWinBookkeepingTest, AWinWithoutASessionLeavesTheProgressRecordAlone) {
    WinWithReward28();
    EXPECT_EQ(FiguresOf(progress()), before);
    EXPECT_EQ(LevelEvents({"LevelWon"}), std::vector<std::string>{"LevelWon(gold 28)"});
    EXPECT_TRUE(queue.scenes.empty());
}

}  // namespace
}  // namespace glimvale
