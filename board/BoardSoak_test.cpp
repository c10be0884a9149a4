// The board under long play: on every shipped level, random pieces are broken round after
// round, and now and then a tool swiped onto a neighbouring tool, and the board refills by
// falling and generation; after every round the board must come to rest with its grid, its
// counts, its locks and the pools in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/BoardInvariants.h"
#include "board/BoardStateController.h"
#include "board/testing/BoardScene.h"
#include "board/ItemHandlerComponent.h"
#include "board/SpreadingBlockerManager.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "core/level/LevelLibrary.h"
#include "level/GameStateController.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "tools/Tool.h"
#include "tools/ToolKinds.h"
#include "items/NestedItem.h"
#include "items/blockers/ContainerBlocker.h"
#include "items/states/BasicItemStates.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/testing/AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "presentation/pool/PoolManager.h"
#include "tools/Tool.h"
#include "tools/MagicBall.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

constexpr int RoundsPerLevel = 150;  // 3000 rounds over the 20 levels shipped now
constexpr int MaxPiecesPerRound = 5;
constexpr int MaxFramesToRest = 600;
// One round in this many swipes a tool onto a neighbouring one instead of breaking pieces.
constexpr int SwipeEveryRounds = 10;
constexpr std::array SwipedToolKinds = {
    Constants::ItemType::Bomb,    Constants::ItemType::RocketHorizontal,
    Constants::ItemType::RocketVertical, Constants::ItemType::Spinner,
    Constants::ItemType::MegaSpinner, Constants::ItemType::MagicBall,
};

using testing::BoardScene;

// Random tools in place of a random piece and a piece beside it.
void PlaceToolPair(const TileMatrix& grid) {
    std::vector<Tile*> pieces = grid.GetAvailablePieceTiles();
    if (pieces.empty())
        return;
    Tile& first = *pieces[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(pieces.size())))];
    Tile* second = nullptr;
    for (Tile* neighbour : grid.GetNeighbours4(first))
        if (std::find(pieces.begin(), pieces.end(), neighbour) != pieces.end())
            second = neighbour;
    if (!second)
        return;
    for (Tile* tile : {&first, second}) {
        BoardScene::DestroyItem(*tile->GetTopDown());
        const auto kind = SwipedToolKinds[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(SwipedToolKinds.size())))];
        EventManager::CreateItem(kind, tile->xIndex, tile->yIndex, false, nullptr, 0);
    }
}

// What a link of the broken pieces would do beside and below them: the blockers around take a
// neighbour hit in the pieces' colours, once each, and the back items under them a hit.
void HitTheNeighboursOf(Board& board, const std::vector<Tile*>& broken) {
    TileMatrix& grid = *board.TileMatrix();
    std::vector<Constants::ItemColor> colours;
    for (const Tile* tile : broken)
        if (const Item* piece = tile->GetItemAtOrder(Constants::ItemOrder::Mid))
            colours.push_back(piece->color);
    std::vector<Tile*> neighbours;
    for (Tile* tile : broken) {
        tile->BelowLinkEffect();
        for (Tile* neighbour : grid.GetNeighbours4(*tile))
            if (neighbour && std::find(broken.begin(), broken.end(), neighbour) == broken.end() &&
                std::find(neighbours.begin(), neighbours.end(), neighbour) == neighbours.end())
                neighbours.push_back(neighbour);
    }
    for (Tile* neighbour : neighbours)
        neighbour->LinkNeighbourEffect(colours);
}

// Hits taken by blockers (kinds from 2000 up).
struct BlockerHits {
    BlockerHits() { EventManager::OnItemTookDamage.Subscribe(this, &BlockerHits::Took); }
    ~BlockerHits() { EventManager::OnItemTookDamage.Unsubscribe(this, &BlockerHits::Took); }
    BlockerHits(const BlockerHits&) = delete;
    BlockerHits& operator=(const BlockerHits&) = delete;
    void Took(const ItemTookDamageEventArgs& args) {
        if (const Item* item = args.item.Get();
            item && static_cast<int>(item->itemType) >= 2000)
            ++count;
    }
    int count = 0;
};

bool PlacesBlockers(const LevelFormat& level) {
    for (const auto& column : level.tileFormatMatrix)
        for (const TileFormat& tile : column.row)
            for (const ItemFormat* slot : {&tile.background, &tile.midground, &tile.foreground})
                if (static_cast<int>(slot->itemType) >= 2000)
                    return true;
    return false;
}

// One level: load, then break random pieces round after round, hitting what is beside them.
void SoakLevel(std::size_t levelIndex, int& swipes) {
    testing::BoardScene scene(testing::BoardScene::ShippedTemplates(),
                                  100 + static_cast<int>(levelIndex));
    BoardInvariants invariants;
    BlockerHits blockerHits;
    Board& board = scene.LoadBoard(scene.Library().levelList.at(levelIndex));

    const auto rest = [&]() {
        int frames = 0;
        while (!BoardScene::IsStill(board) && frames < MaxFramesToRest) {
            scene.engine.StepFrames(1, testing::BoardScene::FrameSeconds);
            ++frames;
        }
        return frames;
    };
    ASSERT_LT(rest(), MaxFramesToRest) << "the loaded board never came to rest";
    ASSERT_EQ(invariants.Check(board), "");

    for (int round = 0; round < RoundsPerLevel; ++round) {
        if (round % SwipeEveryRounds == SwipeEveryRounds - 1) {
            // The tools may fall apart before they rest; a pair that still touches is swiped.
            PlaceToolPair(*board.TileMatrix());
            ASSERT_LT(rest(), MaxFramesToRest) << "round " << round << " never came to rest";
            const std::vector<Tile*> pair = board.BoardChecker()->GetRandomTilesWithToolCombo();
            if (pair.size() == 2) {
                pair[0]->GetTopDown<Tool>()->SwipeToTile(*pair[0], *pair[1]);
                ++swipes;
            }
            const int frames = rest();
            ASSERT_LT(frames, MaxFramesToRest) << "the swipe of round " << round
                                               << " never came to rest";
            ASSERT_EQ(invariants.Check(board), "") << "swipe of round " << round;
            continue;
        }
        std::vector<Tile*> pieces = board.TileMatrix()->GetAvailablePieceTiles();
        ASSERT_FALSE(pieces.empty()) << "round " << round;
        const int count = engine::Random::Range(1, MaxPiecesPerRound + 1);
        std::vector<Tile*> broken;
        for (int i = 0; i < count && !pieces.empty(); ++i) {
            const auto pick =
                static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pieces.size())));
            broken.push_back(pieces[pick]);
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(pick));
        }
        HitTheNeighboursOf(board, broken);
        for (Tile* tile : broken)
            if (Item* piece = tile->GetItemAtOrder(Constants::ItemOrder::Mid))
                piece->Break();
        const int frames = rest();
        ASSERT_LT(frames, MaxFramesToRest) << "round " << round << " never came to rest";
        const std::string fault = invariants.Check(board);
        ASSERT_EQ(fault, "") << "round " << round << " after " << frames << " frames";
    }
    if (PlacesBlockers(*scene.Library().levelList.at(levelIndex))) {
        EXPECT_GT(blockerHits.count, 0) << "the rounds never reached a blocker";
    }
}

// Small boards that run dead often, with the shuffles they start counted.
class DeadBoardSoakTest : public ::testing::Test {
protected:
    DeadBoardSoakTest() {
        EventManager::OnShuffleMovementStarted.Subscribe(this, &DeadBoardSoakTest::Shuffled);
    }
    ~DeadBoardSoakTest() override {
        EventManager::OnShuffleMovementStarted.Unsubscribe(this, &DeadBoardSoakTest::Shuffled);
    }

    // The level of the rows, with a task the board never meets so the level plays on, loaded
    // and set falling: loading checks for no shuffle, the first settling after it does.
    Board& LoadLevelThatPlaysOn(const std::vector<std::string>& rows, int seed) {
        scene.emplace(BoardScene::ShippedTemplates(), seed);
        Board& board = scene->LoadBoard(
            testing::MakeLevel(rows, {}, {{{"itemType", "Statue"}, {"count", 1}}}));
        board.BoardStateController()->SetBoardStateFalling();
        return board;
    }

    // Brings the board to rest and checks it: in order, with touch on.
    void ExpectRestingWithTouchOn(Board& board, int round) {
        ASSERT_TRUE(BoardScene::IsStill(board) || scene->StepUntilStill(board, MaxFramesToRest))
            << "round " << round << " never came to rest";
        ASSERT_EQ(invariants.Check(board), "") << "round " << round;
        ASSERT_TRUE(board.GameStateController()->IsTouchEnabled()) << "round " << round;
    }

    std::optional<BoardScene> scene;
    BoardInvariants invariants;
    int shuffles = 0;

private:
    void Shuffled(const EventArgsBase&) { ++shuffles; }
};

// A small board fed five colours runs dead often: every rest must leave the player a move,
// through a shuffle where needed, with touch on.
TEST_F(DeadBoardSoakTest, DeadBoardsAreShuffledIntoPlayableOnes) {
    Board& board = LoadLevelThatPlaysOn({"^ ^ ^", "* * *", "* * *"}, 77);
    for (int round = 0; round < 200 && !HasFatalFailure(); ++round) {
        ExpectRestingWithTouchOn(board, round);
        if (HasFatalFailure())
            return;
        const std::vector<Tile*> link = BoardScene::FindLink(*board.TileMatrix(), 3);
        ASSERT_EQ(link.size(), 3u) << "round " << round << " left the board without a move";
        // Break the three of a link, or one piece so the board may run dead.
        const int broken = engine::Random::Range(0, 2) == 0 ? 3 : 1;
        for (int i = 0; i < broken; ++i)
            link[static_cast<std::size_t>(i)]->GetItemAtOrder(Constants::ItemOrder::Mid)->Break();
    }
    EXPECT_GT(shuffles, 0) << "no dead board was reached";
}

// Columns a cell wide with gaps between them never hold three touching pieces: every dead
// board they come to stays as it is, still and with touch on, and nothing is ever moved.
TEST_F(DeadBoardSoakTest, DeadBoardsWithoutThreeTouchingPiecesStayStillWithTouchOn) {
    Board& board = LoadLevelThatPlaysOn({"^ . ^ . ^", "* . * . *"}, 78);
    for (int round = 0; round < 100 && !HasFatalFailure(); ++round) {
        ExpectRestingWithTouchOn(board, round);
        if (HasFatalFailure())
            return;
        const std::vector<Tile*> pieces = board.TileMatrix()->GetAvailablePieceTiles();
        ASSERT_EQ(pieces.size(), 6u) << "round " << round;
        const auto pick =
            static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pieces.size())));
        pieces[pick]->GetItemAtOrder(Constants::ItemOrder::Mid)->Break();
    }
    EXPECT_EQ(shuffles, 0);
}

TEST(BoardSoakTest, EveryShippedLevelRefillsAndComesToRestRoundAfterRound) {
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    ASSERT_FALSE(library->levelList.empty());
    int swipes = 0;
    for (std::size_t index = 0; index < library->levelList.size(); ++index) {
        SCOPED_TRACE(library->levelList[index]->name);
        SoakLevel(index, swipes);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(swipes, 0) << "no tool was swiped onto another";
}

// The shipped levels that start with blockers, played move after move: pieces break, a
// blocker takes a hit on every other move (a resin its damage, a container a tool hit that
// takes out a nested item or its own health), the spreading blockers grow after the moves that
// left them unhurt, and every move must end with the board at rest and in order.
TEST(BoardSoakTest, BlockerLevelsComeToRestMoveAfterMoveAsBlockersBreakAndSpread) {
    constexpr int Moves = 120;
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    int levelsWithBlockers = 0;
    for (std::size_t index = 0; index < library->levelList.size(); ++index) {
        SCOPED_TRACE(library->levelList[index]->name);
        testing::BoardScene scene(testing::BoardScene::ShippedTemplates(),
                                  300 + static_cast<int>(index));
        BoardInvariants invariants;
        Board& board = scene.LoadBoard(scene.Library().levelList.at(index));
        const auto blockers = [&] {
            std::vector<Item*> found;
            for (Item* item : board.TileMatrix()->ItemIterate())
                if (static_cast<int>(item->itemType) >= 2000 &&
                    std::find(found.begin(), found.end(), item) == found.end())
                    found.push_back(item);
            return found;
        };
        if (blockers().empty())
            continue;
        ++levelsWithBlockers;
        int spreads = 0;
        struct SpreadCounter {
            int& count;
            void Spread(const SpreadingBlockerSpreadEventArgs&) { ++count; }
        } counter{spreads};
        EventManager::OnSpreadingBlockerSpread.Subscribe(&counter, &SpreadCounter::Spread);
        // Every hit comes from a tool identity of its own, as from a new move. The tool is off
        // the board and never switched on: nothing tracks it.
        engine::GameObject& toolObject = engine::GameObject::Create("Soak Bomb");
        toolObject.SetActive(false);
        Tool& tool = toolObject.AddComponent<Bomb>();
        for (int move = 0; move < Moves && !HasFatalFailure(); ++move) {
            ASSERT_TRUE(BoardScene::IsStill(board) || scene.StepUntilStill(board, MaxFramesToRest))
                << "move " << move << " never came to rest";
            ASSERT_EQ(invariants.Check(board, true), "") << "move " << move;
            // The level is not played to its end: the move count is told directly.
            EventManager::MoveCountChanged(Moves - move);
            std::vector<Tile*> pieces = board.TileMatrix()->GetAvailablePieceTiles();
            const int count = engine::Random::Range(1, MaxPiecesPerRound + 1);
            for (int i = 0; i < count && !pieces.empty(); ++i) {
                const auto pick = static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(pieces.size())));
                pieces[pick]->GetItemAtOrder(Constants::ItemOrder::Mid)->Break();
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(pick));
            }
            const std::vector<Item*> standing = blockers();
            if (move % 2 == 1 && !standing.empty()) {
                Item* blocker = standing[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(standing.size())))];
                tool.SetToolID(Item::ToolIDMinimumValue + move);
                if (dynamic_cast<ContainerBlocker*>(blocker))
                    blocker->ToolEffect(&tool);
                else
                    blocker->TakeDamage();
            }
            board.BoardStateController()->SetBoardStateFalling();
        }
        EventManager::OnSpreadingBlockerSpread.Unsubscribe(&counter, &SpreadCounter::Spread);
        if (board.SpreadingBlockerManager()->SpreadingEnabled()) {
            EXPECT_GT(spreads, 0) << "nothing ever spread";
        }
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(levelsWithBlockers, 0);
}

// The meter on: on every shipped level, tools made by the player are set off round after
// round, feeding the magic-ball meter, and every ball it throws is set off as well; each round
// must bring the board to rest, with no mini left and the grid, counts and pools in order.
TEST(BoardSoakTest, WithTheMagicBallMeterOnNoBoardStaysBusy) {
    constexpr int RoundsPerLevelWithMeter = 12;
    constexpr std::array Kinds = {Constants::ItemType::Bomb, Constants::ItemType::RocketHorizontal,
                                  Constants::ItemType::RocketVertical};
    const auto library = engine::Resources::Load<LevelLibrary>(LevelLibrary::MainResourceName);
    int stuck = 0, thrown = 0, setOff = 0;
    for (std::size_t index = 0; index < library->levelList.size(); ++index) {
        SCOPED_TRACE(library->levelList[index]->name);
        BoardScene scene(BoardScene::ShippedTemplates(), 300 + static_cast<int>(index));
        BoardInvariants invariants;
        int balls = 0;
        struct BallCounter {
            int& count;
            void Created(const ItemCreatedEventArgs& args) {
                if (dynamic_cast<const MagicBall*>(args.item.Get()))
                    ++count;
            }
        } counter{balls};
        EventManager::OnItemCreated.Subscribe(&counter, &BallCounter::Created);
        Board& board = scene.LoadBoard(library->levelList[index]);
        scene.AddMagicBallPanel();
        const auto rest = [&] {
            return scene.engine.StepUntil([&] { return BoardScene::IsStill(board); },
                                          MaxFramesToRest * 3, BoardScene::FrameSeconds) >= 0;
        };
        bool settled = rest();
        for (int round = 0; settled && round < RoundsPerLevelWithMeter; ++round) {
            // A thrown ball on the board goes off first; otherwise a new tool of the player's.
            Tool* tool = nullptr;
            for (Tool* onBoard : board.TileMatrix()->ToolIterate())
                if (dynamic_cast<MagicBall*>(onBoard))
                    tool = onBoard;
            if (!tool) {
                std::vector<Tile*> pieces = board.TileMatrix()->GetAvailablePieceTiles();
                if (pieces.empty())
                    break;
                Tile& tile = *pieces[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(pieces.size())))];
                BoardScene::DestroyItem(*tile.GetTopDown());
                const auto kind = Kinds[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(Kinds.size())))];
                EventManager::CreateItem(kind, tile.xIndex, tile.yIndex, true, nullptr, 0);
                tool = tile.GetTopDown<Tool>();
            }
            if (tool) {
                tool->ChangeState<StateToolDetonating>();
                ++setOff;
            }
            settled = rest();
            // A full meter throws once the board is still: give it the time to.
            scene.engine.StepFrames(150, BoardScene::FrameSeconds);
            settled = settled && rest();
            if (settled) {
                ASSERT_EQ(board.MagicBallController()->LiveMagicBallJrCount(), 0);
                ASSERT_EQ(invariants.Check(board), "") << "round " << round;
            }
        }
        EventManager::OnItemCreated.Unsubscribe(&counter, &BallCounter::Created);
        thrown += balls;
        if (!settled) {
            ADD_FAILURE() << "the board stays busy";
            ++stuck;
        }
    }
    EXPECT_EQ(stuck, 0);
    EXPECT_GT(setOff, 0);
    EXPECT_GT(thrown, 0) << "the meter never threw a ball";
}

// What a long session must not pile up: routine records of the work monitors, scene objects and
// heap blocks.
struct Footprint {
    std::size_t monitorRecords = 0;
    std::size_t sceneObjects = 0;
    long liveHeapBlocks = 0;
};

Footprint MeasureFootprint() {
    Footprint footprint;
    std::vector<WorkMonitorableBehaviour*> monitored;
    for (const auto& scene : engine::Engine::Instance().Scenes()) {
        footprint.sceneObjects += scene->objectCount();
        for (const engine::GameObject* root : scene->GetRootGameObjects())
            root->GetComponentsInChildren(monitored, true);
    }
    for (const WorkMonitorableBehaviour* component : monitored)
        footprint.monitorRecords += component->MonitoredRoutineRecordCount();
    monitored = {};
    footprint.liveHeapBlocks = engine::testing::LiveAllocationCount();
    return footprint;
}

// A pool grows to the most it is ever asked for at once: long sessions start with the piece
// pools full.
Board& LoadLargestLevelWithFullPiecePools(BoardScene& scene) {
    Board& board = scene.LoadBoard(scene.LargestShippedLevel());
    for (Constants::ItemType piece : Constants::Pieces)
        BoardScene::Pools().InstantiateAndPoolItems(piece, PoolManager::MaxPoolSize);
    return board;
}

// A long session on one board: once the pools and buffers have grown to what a refill needs,
// refill after refill leaves no routine on record, no object more and the heap where it was.
// Reused buffers may still reach a new high now and then, while a leak adds blocks at every
// refill.
TEST(BoardSoakTest, RefillAfterRefillLeavesTheMonitorsTheSceneAndTheHeapAsTheyWere) {
    constexpr int WarmUpRefills = 5;
    constexpr int Refills = 20;
    BoardScene scene;
    Board& board = LoadLargestLevelWithFullPiecePools(scene);
    const auto refill = [&] {
        BoardScene::BreakEveryPiece(board);
        return scene.engine.StepUntil([&] { return BoardScene::IsStill(board); },
                                      MaxFramesToRest, BoardScene::FrameSeconds);
    };
    for (int i = 0; i < WarmUpRefills; ++i)
        ASSERT_GT(refill(), 0) << "warm-up refill " << i << " never came to rest";
    const Footprint warm = MeasureFootprint();
    EXPECT_EQ(warm.monitorRecords, 0u) << "a resting board runs no work";
    for (int i = 0; i < Refills; ++i)
        ASSERT_GT(refill(), 0) << "refill " << i << " never came to rest";

    const Footprint after = MeasureFootprint();
    EXPECT_EQ(after.monitorRecords, 0u);
    EXPECT_LE(after.sceneObjects, warm.sceneObjects);
    EXPECT_LT(after.liveHeapBlocks - warm.liveHeapBlocks, Refills);
}

// Once a level runs and its pools and buffers have grown to what play asks of them, its frames
// allocate nothing: a refill's, until the board is still, and the still frames after it.
TEST(BoardSoakTest, WarmRefillAndStillFramesAllocateNothing) {
    constexpr int WarmUpRefills = 4;
    constexpr int MeasuredRefills = 3;
    constexpr int StillFrames = 30;
    BoardScene scene;
    Board& board = LoadLargestLevelWithFullPiecePools(scene);
    ASSERT_TRUE(scene.StepUntilStill(board, MaxFramesToRest));
    // Every frame of a refill until the board is still, then StillFrames more; the frames
    // that allocated, as "frame: count".
    const auto refill = [&] {
        std::string allocating;
        BoardScene::BreakEveryPiece(board);
        bool still = false;
        for (int frame = 0, stillFor = 0; frame < MaxFramesToRest && stillFor < StillFrames;
             ++frame) {
            const long before = engine::testing::AllocationCount();
            scene.engine.StepFrames(1, BoardScene::FrameSeconds);
            if (const long allocated = engine::testing::AllocationCount() - before; allocated > 0)
                allocating += engine::Format("{0}: {1}  ", frame, allocated);
            still = BoardScene::IsStill(board);
            stillFor = still ? stillFor + 1 : 0;
        }
        EXPECT_TRUE(still) << "the board never came to rest";
        return allocating;
    };
    for (int i = 0; i < WarmUpRefills; ++i)
        refill();
    for (int i = 0; i < MeasuredRefills && !HasFailure(); ++i)
        EXPECT_EQ(refill(), "") << "refill " << i;
}

}  // namespace
}  // namespace glimvale
