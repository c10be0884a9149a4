// Tools going off on a shipped-template board: the tiles each area covers and locks, hits
// layer by layer and once per tool through chains, rockets from every edge, refused blasts,
// and a seeded soak of tools tapped and swiped on every shipped level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "items/Piece.h"
#include "items/states/testing/ItemStateTestSupport.h"
#include "level/GameStateController.h"
#include "level/input/PointerDriver.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "presentation/pool/PoolManager.h"
#include "tools/RocketPiece.h"
#include "tools/ToolKinds.h"
#include "tools/states/ToolStates.h"
#include "tools/testing/ToolBoardTest.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Cell = testing::GridCell;
using testing::DetonationRecord;
using ToolDetonationTest = testing::ToolBoardTest;

// --- Areas ---------------------------------------------------------------------------------

struct AreaCase {
    float radius;
    int reach;  // the square's half side in tiles
};

class BlastAreaTest : public ToolDetonationTest, public ::testing::WithParamInterface<AreaCase> {};

// The bomb radius and the two-bomb radius shipped, whole radii, and one reaching every tile.
TEST_P(BlastAreaTest, TheAreaHitsAndLocksTheSquareOfTheRadiusAndReleasesEachTileOnce) {
    const AreaCase& row = GetParam();
    Load(With(OpenBoard(), 4, 4, "B"));
    auto& bomb = dynamic_cast<Bomb&>(ToolAt(4, 4));
    bomb.radius = row.radius;
    DetonationRecord record;
    SetOff(bomb);
    engine.StepFrames(1, FrameSeconds);

    std::set<Cell> square;
    for (int x = 4 - row.reach; x <= 4 + row.reach; ++x)
        for (int y = 4 - row.reach; y <= 4 + row.reach; ++y)
            if (x >= 0 && y >= 0 && x < Grid().Width() && y < Grid().Height())
                square.emplace(x, y);
    const std::vector<Cell> locked = LockedCells();
    EXPECT_EQ(std::set<Cell>(locked.begin(), locked.end()), square);

    ASSERT_TRUE(StepUntilStill(*board, 600));
    std::set<Cell> damaged;
    for (const auto& [cell, hits] : record.damagedCells)
        damaged.insert(cell);
    std::set<Cell> expectedDamage = square;
    expectedDamage.erase({4, 4});  // the bomb itself
    EXPECT_EQ(damaged, expectedDamage);
    EXPECT_TRUE(LockedCells().empty());
    for (const Cell& cell : square)
        EXPECT_EQ(record.releases[cell], 1) << cell.first << ", " << cell.second;
}

INSTANTIATE_TEST_SUITE_P(Radii, BlastAreaTest,
                         ::testing::Values(AreaCase{2.5f, 2}, AreaCase{3.5f, 3},
                                           AreaCase{1.0f, 1}, AreaCase{3.0f, 3},
                                           AreaCase{5.66f, 5}));

TEST_F(ToolDetonationTest, TheTilesStayLockedUntilTheDelayAfterTheAreaIsFull) {
    Load(With(OpenBoard(), 4, 4, "B"));
    auto& bomb = dynamic_cast<Bomb&>(ToolAt(4, 4));
    SetOff(bomb);
    // 2.5 grows to a side of 5 at 40 per second: 7 physics steps, then 400 ms.
    const int framesToFull = static_cast<int>(std::ceil(5.0f / (40.0f * 0.02f)));
    const int framesOfDelay = static_cast<int>(std::ceil(0.4f / 0.02f));
    engine.StepFrames(framesToFull + framesOfDelay - 1, FrameSeconds);
    EXPECT_TRUE(At(2, 2).IsLocked());
    engine.StepFrames(3, FrameSeconds);
    EXPECT_FALSE(At(2, 2).IsLocked());
}

// A bomb lights its fuse once it has grown in, and bursts into its explosion as it goes off.
TEST_F(ToolDetonationTest, ABombsFuseIsLitOnceItHasGrownInAndItsExplosionBurstsAsItGoesOff) {
    Load(With(OpenBoard(), 4, 4, "B"));
    auto& bomb = dynamic_cast<Bomb&>(ToolAt(4, 4));
    auto* fuse = dynamic_cast<ParticleSystemGroup*>(bomb.fuseParticles.Get());
    auto* blast = dynamic_cast<ParticleSystemGroup*>(bomb.blastParticles.Get());
    ASSERT_TRUE(fuse && blast);
    engine.StepFrames(30, FrameSeconds);  // past the growing in of its first life
    // As a pooled bomb is used again.
    bomb.ResetToDefaultState();
    EXPECT_FALSE(fuse->gameObject().activeSelf());
    bomb.PlayCreationAndIdleAnimations();
    engine.StepFrames(15, FrameSeconds);
    EXPECT_FALSE(fuse->gameObject().activeSelf()) << "still growing in";
    engine.StepFrames(6, FrameSeconds);
    EXPECT_TRUE(fuse->gameObject().activeSelf());
    EXPECT_FALSE(fuse->AllParticlesComplete()) << "the fuse sparkles";

    SetOff(bomb);
    engine.StepFrames(1, FrameSeconds);
    EXPECT_FALSE(blast->AllParticlesComplete());
    EXPECT_EQ(blast->transform().parent(), nullptr) << "the explosion stays where the bomb stood";
}

// --- Hits ----------------------------------------------------------------------------------

// Three bombs in a row each set off the next; the crate lies in all three areas and takes
// one hit from each, however many contacts each area makes.
TEST_F(ToolDetonationTest, AChainOfThreeToolsHitsWhatTheyShareOncePerTool) {
    auto rows = With(With(With(OpenBoard(), 2, 4, "B"), 4, 4, "B"), 6, 4, "B");
    Load(With(rows, 4, 6, "C"));
    Item& crate = RequireMidAt(4, 6);
    DetonationRecord record;
    SetOff(ToolAt(2, 4));
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(record.hitsByItem[&crate], 3);
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
}

TEST_F(ToolDetonationTest, APieceLetsTheHitThroughToTheBackLayerAndABlockerShieldsIt) {
    const nlohmann::json legend = {
        {"P", {{"type", "Fillable"}, {"midground", "RedPiece"}, {"background", "Grass"}}},
        {"S", {{"type", "Fillable"}, {"midground", "NeutralWoodCrate"}, {"background", "Grass"}}},
        {"g", {{"type", "Fillable"}, {"background", "Grass"}}},
    };
    std::vector<std::string> rows = {"^ ^ ^ ^ ^", "# # # # #", "P B S # #", "# # # # #"};
    Board& loaded = LoadBoard(testing::MakeLevel(rows, legend));
    ASSERT_TRUE(StepUntilStill(loaded, 600));
    Item* grassUnderPiece = At(0, 1).GetItemAtOrder(Constants::ItemOrder::Back);
    Item* grassUnderCrate = At(2, 1).GetItemAtOrder(Constants::ItemOrder::Back);
    ASSERT_TRUE(grassUnderPiece && grassUnderCrate);
    DetonationRecord record;
    SetOff(ToolAt(1, 1));
    ASSERT_TRUE(StepUntilStill(loaded, 600));
    EXPECT_EQ(record.hitsByItem[grassUnderPiece], 1);
    EXPECT_EQ(record.hitsByItem[grassUnderCrate], 0);
}

// --- Rockets -------------------------------------------------------------------------------

// A rocket's pieces leave only once its own detonation has played, its tile locked meanwhile.
TEST_F(ToolDetonationTest, ARocketsPiecesWaitForItsDetonationToPlay) {
    Load(With(OpenBoard(), 4, 3, "H"));
    Tool& rocket = ToolAt(4, 3);
    auto& look = engine::GameObject::Create("Detonation");
    look.transform().SetParent(&rocket.transform(), false);
    auto& skeleton = look.AddComponent<testing::RecordingSkeletonController>();
    skeleton.detonationFrames = 12;
    rocket.SetSkeletonAnimationController(&skeleton);
    DetonationRecord record;
    SetOff(rocket);
    engine.StepFrames(11, FrameSeconds);
    EXPECT_EQ(skeleton.played.back(), "detonate");
    record.damagedCells.erase({4, 3});  // the rocket's own tile, hit as it starts
    EXPECT_TRUE(record.damagedCells.empty()) << "no piece has left yet";
    EXPECT_TRUE(At(4, 3).IsLocked());
    ASSERT_TRUE(StepUntilStill(*board, 900));
    record.damagedCells.erase({4, 3});
    EXPECT_EQ(record.damagedCells.size(), 8u) << "then the row is swept";
    EXPECT_TRUE(LockedCells().empty());
}

struct RocketCase {
    const char* key;
    int x, y;
};

class RocketEdgeTest : public ToolDetonationTest, public ::testing::WithParamInterface<RocketCase> {
};

TEST_P(RocketEdgeTest, ARocketFromAnyEdgeClearsItsLineFinishesAndReleasesEveryLock) {
    const RocketCase& row = GetParam();
    Load(With(OpenBoard(), row.x, row.y, row.key));
    const bool horizontal = std::string(row.key) == "H";
    DetonationRecord record;
    SetOff(ToolAt(row.x, row.y));
    ASSERT_TRUE(StepUntilStill(*board, 900));
    for (int i = 0; i < 9; ++i) {
        const Cell cell = horizontal ? Cell{i, row.y} : Cell{row.x, i};
        if (cell != Cell{row.x, row.y}) {
            EXPECT_EQ(record.damagedCells[cell], 1) << cell.first << ", " << cell.second;
        }
    }
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Edges, RocketEdgeTest,
                         ::testing::Values(RocketCase{"H", 0, 3}, RocketCase{"H", 8, 3},
                                           RocketCase{"H", 0, 0}, RocketCase{"H", 8, 7},
                                           RocketCase{"V", 4, 0}, RocketCase{"V", 4, 7},
                                           RocketCase{"V", 0, 0}, RocketCase{"V", 8, 7}));

// A combo may leave a rocket beside the grid. A piece flying into the grid crosses it and
// clears its line; one flying away, or along a line beside the grid, is out at once; either
// way the rocket finishes and lets go of every lock.
struct OffGridRocketCase {
    const char* key;
    float x, y;
    bool crossesTheGrid;
};

class OffGridRocketTest : public ToolDetonationTest,
                          public ::testing::WithParamInterface<OffGridRocketCase> {};

TEST_P(OffGridRocketTest, ARocketBesideTheGridFinishesAndReleasesEveryLock) {
    const OffGridRocketCase& row = GetParam();
    Load(With(OpenBoard(), 4, 4, row.key));
    Tool& rocket = ToolAt(4, 4);
    At(4, 4).RemoveItem(&rocket);
    rocket.PlaceItem(static_cast<int>(row.x), static_cast<int>(row.y));
    rocket.SetItemPosition(engine::Vector3(row.x, row.y, 0.0f));
    const bool horizontal = std::string(row.key) == "H";
    DetonationRecord record;
    SetOff(rocket);
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_TRUE(LockedCells().empty());
    EXPECT_EQ(Grid().ToolCount(), 0);
    if (row.crossesTheGrid) {
        for (int i = 0; i < 9; ++i) {
            const Cell cell = horizontal ? Cell{i, static_cast<int>(row.y)}
                                         : Cell{static_cast<int>(row.x), i};
            EXPECT_EQ(record.damagedCells[cell], 1) << cell.first << ", " << cell.second;
        }
    } else {
        EXPECT_TRUE(record.damagedCells.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, OffGridRocketTest,
                         ::testing::Values(OffGridRocketCase{"H", -3.0f, 5.0f, true},
                                           OffGridRocketCase{"H", 11.0f, 2.0f, true},
                                           OffGridRocketCase{"V", 6.0f, -3.0f, true},
                                           OffGridRocketCase{"H", 4.0f, 12.0f, false},
                                           OffGridRocketCase{"V", -3.0f, 4.0f, false}));

TEST_F(ToolDetonationTest, APieceRefusesADiagonalOrNoDirectionAndDoesNotFly) {
    Load();
    for (const auto direction : {Direction::Point::upRight, Direction::Point::downLeft,
                                 Direction::Point::zero}) {
        auto& object = Pools().GetObjectFromPool(
            Constants::ObjectType::RocketPieceUp, nullptr, true);
        auto& piece = *object.GetComponent<RocketPiece>();
        try {
            piece.Configure(direction, &Grid());
            ADD_FAILURE() << "no error";
        } catch (const std::out_of_range& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid direction"), std::string::npos);
        }
        EXPECT_FALSE(piece.IsConfigured());
        const engine::Vector3 start = object.transform().position();
        engine.StepFrames(3, FrameSeconds);
        EXPECT_EQ(object.transform().position(), start);
        Pools().ReturnObjectToPool(object, Constants::ObjectType::RocketPieceUp);
    }
}

// --- Refused blasts ------------------------------------------------------------------------

TEST_F(ToolDetonationTest, ABlastThatCouldClearNothingOrNeverEndIsNotSetOff) {
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float radius : {0.0f, -1.0f, std::nanf(""), infinity}) {
        Load(With(OpenBoard(), 4, 4, "B"));
        auto& bomb = dynamic_cast<Bomb&>(ToolAt(4, 4));
        bomb.radius = radius;
        engine::LogCapture log;
        SetOff(bomb);
        engine.StepFrames(1, FrameSeconds);
        EXPECT_TRUE(LockedCells().empty()) << radius;
        EXPECT_TRUE(StepUntilStill(*board, 300)) << radius;
        EXPECT_TRUE(log.Contains("is not set off")) << radius;
    }
}

TEST_F(ToolDetonationTest, ABlastOffTheBoardIsNotSetOff) {
    Load(With(OpenBoard(), 4, 4, "B"));
    Tool& bomb = ToolAt(4, 4);
    bomb.transform().SetPosition(engine::Vector3(40.0f, 40.0f, 0.0f));
    engine::LogCapture log;
    EventManager::CreateBlast(2.5f, &bomb, Bomb::DefaultDelayBeforeReleasingTiles);
    EXPECT_TRUE(log.Contains("reaches no tile of the board"));
    EXPECT_TRUE(LockedCells().empty());
}

// --- Soak ----------------------------------------------------------------------------------

// On every shipped level, random tools are put in place of random pieces and worked by the
// finger through the touch states, one at a time, each until the board is still: mostly
// tapped, sometimes swiped along a random axis (into a piece, a blocker, a tool or off the
// board). No board may stay busy and no tile locked.
TEST_F(ToolDetonationTest, ToolsWorkedByTouchOnEveryShippedLevelAlwaysLetTheBoardComeToRest) {
    constexpr int ToolsPerLevel = 12;
    constexpr std::array Kinds = {ItemType::Bomb, ItemType::RocketHorizontal,
                                  ItemType::RocketVertical, ItemType::Spinner,
                                  ItemType::MegaSpinner};
    constexpr std::array<engine::Vector2, 4> Axes = {
        engine::Vector2::right(), engine::Vector2::left(), engine::Vector2::up(),
        engine::Vector2::down()};
    PointerDriver pointer;
    const auto stepWith = [&](engine::Vector2 at, bool held) {
        if (held)
            pointer.Press(at);
        else
            pointer.Release();
        pointer.FeedNextFrame();
        engine.StepFrames(1, FrameSeconds);
    };
    int stuck = 0, leftLocked = 0, worked = 0, swiped = 0;
    for (const auto& level : Library().levelList) {
        Board& loaded = LoadBoard(level);
        if (!StepUntilStill(loaded, 900)) {
            ADD_FAILURE() << level->name << " does not settle after loading";
            continue;
        }
        for (int round = 0; round < ToolsPerLevel; ++round) {
            std::vector<Tile*> pieces = Grid().GetAvailablePieceTiles();
            if (pieces.empty() || !loaded.GameStateController()->IsTouchEnabled())
                break;  // out of moves, or nothing to put a tool in place of
            Tile& tile = *pieces[engine::Random::Range(0, static_cast<int>(pieces.size()))];
            Item& piece = *tile.GetTopDown();
            DestroyItem(piece);
            const ItemType kind = Kinds[engine::Random::Range(0, static_cast<int>(Kinds.size()))];
            EventManager::CreateItem(kind, tile.xIndex, tile.yIndex, false, nullptr, 0);
            if (!StepUntilStill(loaded, 900)) {
                ++stuck;
                break;
            }
            if (!dynamic_cast<Tool*>(tile.GetTopDown()))
                continue;  // it fell on: tools fall like pieces
            const engine::Vector2 at(static_cast<float>(tile.xIndex),
                                     static_cast<float>(tile.yIndex));
            stepWith(at, true);
            if (engine::Random::Range(0, 4) == 0) {
                const engine::Vector2 axis =
                    Axes[static_cast<std::size_t>(engine::Random::Range(0, 4))];
                stepWith(at + axis * 0.6f, true);
                ++swiped;
            }
            stepWith(at, false);
            ++worked;
            if (!StepUntilStill(loaded, 1500)) {
                ADD_FAILURE() << level->name << ": the board stays busy after a "
                              << Constants::ToString(kind);
                ++stuck;
                break;
            }
            leftLocked += static_cast<int>(LockedCells().size());
        }
        loaded.gameObject().SetActive(false);
        engine::Destroy(loaded.gameObject());
        engine.StepFrames(1, FrameSeconds);
    }
    EXPECT_GT(worked, 0);
    EXPECT_GT(swiped, 0);
    EXPECT_EQ(stuck, 0);
    EXPECT_EQ(leftLocked, 0);
}

}  // namespace
}  // namespace glimvale
