// The magic ball on a shipped-template board: where its minis aim (task values, the single
// hit's preference, bomb and rocket areas, ties, claims, fewer tiles than minis, no tile at
// all), and a ball set off hitting exactly its lift-off neighbours and its minis' targets
// before the board turns still.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/ItemHandlerComponent.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "tools/MagicBall.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/states/MagicBallStates.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Mode = MagicBall::Mode;
using Cell = std::pair<int, int>;

// Hits by cell, and where each mini was when it went off.
class HitRecord {
public:
    HitRecord() {
        EventManager::OnItemTookDamage.Subscribe(this, &HitRecord::TookDamage);
        EventManager::OnToolStartedDetonating.Subscribe(this, &HitRecord::Detonating);
    }
    ~HitRecord() {
        EventManager::OnItemTookDamage.Unsubscribe(this, &HitRecord::TookDamage);
        EventManager::OnToolStartedDetonating.Unsubscribe(this, &HitRecord::Detonating);
    }
    HitRecord(const HitRecord&) = delete;
    HitRecord& operator=(const HitRecord&) = delete;

    std::map<Cell, int> hits;
    std::vector<Cell> miniArrivals;

private:
    void TookDamage(const ItemTookDamageEventArgs& args) {
        if (const Item* item = args.item.Get())
            ++hits[{item->xIndex, item->yIndex}];
    }
    void Detonating(const ToolStartedDetonatingEventArgs& args) {
        if (const auto* mini = dynamic_cast<const MagicBallJr*>(args.tool.Get()))
            miniArrivals.emplace_back(static_cast<int>(mini->TargetCoord().x),
                                      static_cast<int>(mini->TargetCoord().y));
    }
};

// A 9 x 4 board of random pieces under a generating row; crates (C) and mail boxes (M) are
// the only things worth hitting unless a case's tasks say otherwise.
class MagicBallTest : public testing::BoardSceneTest {
protected:
    Board& Load(const std::vector<std::string>& rows, nlohmann::json tasks) {
        const nlohmann::json legend = {
            {"C", testing::Cell("Fillable", "NeutralWoodCrate")},
            {"M", testing::Cell("Fillable", "MailBox")},
            {"Q", testing::Cell("Fillable", "MagicBall")},
        };
        Board& loaded = LoadBoard(testing::MakeLevel(rows, legend, std::move(tasks)));
        EXPECT_TRUE(StepUntilStill(loaded, 600));
        return loaded;
    }

    void SetHealth(Cell cell, int health) {
        RequireMidAt(cell.first, cell.second).health = health;
    }

    // A mini released above the board in `mode`, aimed at once.
    MagicBallJr& Launch(Mode mode) {
        auto* mini = dynamic_cast<MagicBallJr*>(Items().CreateItem(
            ItemType::MagicBallJr, ItemActivation::Active, {.maker = ItemMaker::Player}));
        EXPECT_NE(mini, nullptr);
        mini->SetItemPosition(engine::Vector3(4.0f, 6.0f, 0.0f));
        mini->SetMode(mode);
        mini->ChangeState<StateMagicBallJrFlying>();
        return *mini;
    }

    static Cell TargetOf(const MagicBallJr& mini) {
        return {static_cast<int>(mini.TargetCoord().x), static_cast<int>(mini.TargetCoord().y)};
    }

    MagicBallControllerComponent& Targeting() const { return *board->MagicBallController(); }

    // Each gain grid made, and a single rocket's orientations, read as making them afresh from
    // the values as they stand would.
    void ExpectGainsAsMadeAfresh(bool singleRocket) {
        MagicBallControllerComponent& targeting = Targeting();
        const auto orientations = [&] {
            std::vector<bool> rows;
            for (int x = 0; x < Grid().Width(); ++x)
                for (int y = 0; y < Grid().Height(); ++y)
                    rows.push_back(targeting.RowIsBetterThanColumn({x, y}));
            return rows;
        };
        for (const Mode mode : {Mode::None, Mode::Bomb, Mode::Rocket}) {
            SCOPED_TRACE(static_cast<int>(mode));
            const MagicBallControllerComponent::Matrix kept = targeting.GainMatrix(mode);
            const std::vector<bool> keptOrientations = orientations();
            targeting.CalculateGainMatrix(mode);
            EXPECT_EQ(targeting.GainMatrix(mode), kept);
            if (mode == Mode::Rocket && singleRocket) {
                EXPECT_EQ(orientations(), keptOrientations);
            }
        }
    }
};

const std::vector<std::string> OpenRows = {
    "^ ^ ^ ^ ^ ^ ^ ^ ^",
    "* * * * * * * * *",
    "* * * * * * * * *",
    "* * * * * * * * *",
};

std::vector<std::string> With(std::vector<std::string> rows,
                              const std::vector<std::pair<Cell, char>>& keys) {
    for (const auto& [cell, key] : keys)
        rows[rows.size() - 1 - static_cast<std::size_t>(cell.second)]
            [static_cast<std::size_t>(2 * cell.first)] = key;
    return rows;
}

// --- Where one mini aims --------------------------------------------------------------------

struct AimCase {
    const char* name;
    std::vector<std::pair<Cell, int>> crates;  // cell and health
    Mode mode;
    std::set<Cell> targets;  // any of these
    int gain;
};

const nlohmann::json CrateTask = nlohmann::json::array({{{"itemType", "NeutralWoodCrate"},
                                                         {"count", 30}}});

TEST_F(MagicBallTest, AMiniAimsAtTheTileItsKindOfHitServesBest) {
    const std::vector<AimCase> cases = {
        // A single hit takes the least tile worth more than 5 and leaves the richer one.
        {"single hit, 9 7 2", {{{1, 0}, 9}, {{4, 1}, 7}, {{7, 2}, 2}}, Mode::None, {{4, 1}}, 7},
        {"single hit, richest 5", {{{1, 0}, 5}, {{4, 1}, 2}}, Mode::None, {{1, 0}}, 5},
        {"spinner mode hits singly", {{{1, 0}, 9}, {{4, 1}, 6}}, Mode::Spinner, {{4, 1}}, 6},
        // The bomb's disc of 2.5 takes both crates on the left (4 + 4) over the lone 7, from
        // any tile within 2.5 of both.
        {"bomb, cluster over lone",
         {{{0, 0}, 4}, {{1, 0}, 4}, {{8, 2}, 7}},
         Mode::Bomb,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}},
         8},
        // Single rockets: a row of 3 + 3 beats a column.
        {"rocket, the better line", {{{2, 1}, 3}, {{6, 1}, 3}}, Mode::Rocket,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}, 6},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Cell, char>> keys;
        for (const auto& [cell, health] : c.crates)
            keys.emplace_back(cell, 'C');
        Load(With(OpenRows, keys), CrateTask);
        for (const auto& [cell, health] : c.crates)
            SetHealth(cell, health);
        MagicBallJr& mini = Launch(c.mode);
        ASSERT_TRUE(mini.HasTarget());
        EXPECT_TRUE(c.targets.contains(TargetOf(mini)))
            << TargetOf(mini).first << ", " << TargetOf(mini).second;
        EXPECT_EQ(mini.targetValue, c.gain);
        EXPECT_TRUE(StepUntilStill(*board, 600));
        // One board at a time: the next case's board is the only one aiming.
        engine::Destroy(board->gameObject());
        engine.StepFrames(1, FrameSeconds);
    }
}

// The crate's row and column are worth 3 each: every tile of them ties at 3, the row's tiles
// firing along the row, the column's along the column, and the crate's own tile, where the two
// lines tie, along the row.
TEST_F(MagicBallTest, ASingleRocketFiresAlongTheRowWhenRowAndColumnTie) {
    Load(With(OpenRows, {{{4, 1}, 'C'}}), CrateTask);
    MagicBallJr& mini = Launch(Mode::Rocket);
    EXPECT_EQ(mini.targetValue, 3);
    EXPECT_TRUE(mini.singleRocket);
    const Cell target = TargetOf(mini);
    EXPECT_TRUE(target.first == 4 || target.second == 1);
    EXPECT_EQ(mini.rocketIsHorizontal, target.second == 1);
    EXPECT_TRUE(Targeting().RowIsBetterThanColumn({4, 1}));
    EXPECT_FALSE(Targeting().RowIsBetterThanColumn({4, 2}));
}

// A mail box serves the mail task: its points times the mail still to collect.
TEST_F(MagicBallTest, ATaskFlyItemIsWorthItsPointsTimesItsTaskRemainingCount) {
    Load(With(OpenRows, {{{3, 2}, 'M'}}),
         nlohmann::json::array({{{"itemType", "Mail"}, {"count", 4}}}));
    MagicBallJr& mini = Launch(Mode::None);
    EXPECT_EQ(TargetOf(mini), (Cell{3, 2}));
    EXPECT_EQ(mini.targetValue, 3 * 4);
    // A claim on it does not lower it: the next mini still sees it whole.
    EXPECT_EQ(Targeting().ValuePointMatrix()[3][2], 12);
    EXPECT_TRUE(Targeting().PointSet().contains(ItemType::MailBox));
}

TEST_F(MagicBallTest, WithNoMiniNothingIsComputedAndTheTargetingIsNotBusy) {
    Load(With(OpenRows, {{{4, 1}, 'C'}}), CrateTask);
    BreakEveryPiece(*board);
    ASSERT_TRUE(StepUntilStill(*board, 600));
    EXPECT_TRUE(Targeting().PointSet().empty());
    EXPECT_FALSE(Targeting().HasWorkInProgress());
}

// --- Several minis ---------------------------------------------------------------------------

TEST_F(MagicBallTest, TheFirstMinisClaimSendsTheNextOneElsewhere) {
    // Bombs: the left pair (4 + 4) first; its claim leaves it 3 + 3, below the right pair.
    Load(With(OpenRows, {{{0, 0}, 'C'}, {{1, 0}, 'C'}, {{7, 0}, 'C'}, {{8, 0}, 'C'}}),
         CrateTask);
    for (const Cell& cell : {Cell{0, 0}, Cell{1, 0}, Cell{7, 0}})
        SetHealth(cell, 4);
    SetHealth({8, 0}, 3);
    MagicBallJr& first = Launch(Mode::Bomb);
    MagicBallJr& second = Launch(Mode::Bomb);
    EXPECT_EQ(first.targetValue, 8);
    EXPECT_LE(TargetOf(first).first, 3);
    EXPECT_GE(TargetOf(second).first, 5);
    EXPECT_EQ(second.targetValue, 7);
}

// Gains are made once an assignment and then changed claim by claim: after claims of every
// kind of hit (on crates, on a task-fly item, across the board's lines) each grid, and a
// single rocket's orientations, read as making them afresh from the values would.
TEST_F(MagicBallTest, ClaimsChangeTheGainsMadeAsMakingThemAfreshWould) {
    Load(With(OpenRows, {{{0, 0}, 'C'}, {{1, 0}, 'C'}, {{4, 1}, 'C'}, {{7, 2}, 'C'}, {{3, 2}, 'M'}}),
         nlohmann::json::array({{{"itemType", "NeutralWoodCrate"}, {"count", 30}},
                                {{"itemType", "Mail"}, {"count", 4}}}));
    SetHealth({0, 0}, 4);
    SetHealth({4, 1}, 2);
    SetHealth({7, 2}, 3);
    const Mode modes[] = {Mode::None, Mode::Bomb, Mode::Rocket};
    const std::pair<engine::Vector2Int, Mode> claims[] = {
        {{0, 0}, Mode::Bomb},  {{4, 1}, Mode::Rocket}, {{3, 2}, Mode::None},
        {{7, 2}, Mode::Bomb},  {{1, 0}, Mode::Rocket}, {{4, 1}, Mode::None},
        {{8, 2}, Mode::Rocket}, {{3, 2}, Mode::Bomb},
    };
    MagicBallControllerComponent& targeting = Targeting();
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single rockets" : "rocket pairs");
        targeting.SetSingleRocket(single);
        targeting.ArrangePointForTasks();
        targeting.CalculateValuePointMatrix();
        for (const Mode mode : modes)
            ASSERT_TRUE(targeting.FindMaxGain(mode));
        for (const auto& [cell, mode] : claims)
            targeting.UpdateMagicBallValuePointMatrix(cell, mode);
        ExpectGainsAsMadeAfresh(single);
    }
}

// The gains are kept from one assignment to the next as the values stood before the claims:
// as the board changes between assignments (hits taking health here and there, one on the
// task-fly item, one emptying a crate's worth), each new assignment's gains, before its claims
// and after them, read as making them afresh would.
TEST_F(MagicBallTest, GainsKeptBetweenAssignmentsFollowTheBoardAsMakingThemAfreshWould) {
    Load(With(OpenRows, {{{0, 0}, 'C'}, {{1, 0}, 'C'}, {{4, 1}, 'C'}, {{7, 2}, 'C'}, {{3, 2}, 'M'}}),
         nlohmann::json::array({{{"itemType", "NeutralWoodCrate"}, {"count", 30}},
                                {{"itemType", "Mail"}, {"count", 4}}}));
    const std::vector<std::vector<std::pair<Cell, int>>> changes = {
        {{{0, 0}, 4}, {{7, 2}, 3}},
        {{{4, 1}, 2}},
        {{{3, 2}, 1}, {{1, 0}, 5}},
        {{{0, 0}, 1}, {{4, 1}, 1}, {{7, 2}, 1}},
        {},
    };
    const std::pair<engine::Vector2Int, Mode> claims[] = {
        {{0, 0}, Mode::Bomb}, {{4, 1}, Mode::Rocket}, {{3, 2}, Mode::None}};
    MagicBallControllerComponent& targeting = Targeting();
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single rockets" : "rocket pairs");
        targeting.SetSingleRocket(single);
        targeting.ArrangePointForTasks();
        targeting.CalculateValuePointMatrix();
        for (const Mode mode : {Mode::None, Mode::Bomb, Mode::Rocket})
            ASSERT_TRUE(targeting.FindMaxGain(mode));
        for (std::size_t step = 0; step < changes.size(); ++step) {
            SCOPED_TRACE(step);
            for (const auto& [cell, health] : changes[step])
                SetHealth(cell, health);
            targeting.CalculateValuePointMatrix();
            ExpectGainsAsMadeAfresh(single);
            for (const auto& [cell, mode] : claims)
                targeting.UpdateMagicBallValuePointMatrix(cell, mode);
            ExpectGainsAsMadeAfresh(single);
        }
    }
}

// Mended: with fewer tiles than minis every mini still lands and goes off; the board turns
// still with nothing locked.
TEST_F(MagicBallTest, MoreMinisThanTilesAllLandAndTheBoardTurnsStill) {
    Load({"^ ^"}, CrateTask);
    HitRecord record;
    std::vector<MagicBallJr*> minis;
    for (int i = 0; i < MagicBall::MagicBallJrCount; ++i)
        minis.push_back(&Launch(Mode::None));
    for (MagicBallJr* mini : minis)
        EXPECT_TRUE(mini->HasTarget());
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(record.miniArrivals.size(), 3u);
    EXPECT_EQ(Targeting().LiveMagicBallJrCount(), 0);
    for (const Tile* tile : Grid().TileIterate())
        EXPECT_FALSE(tile->IsLocked());
}

// --- A ball going off ------------------------------------------------------------------------

TEST_F(MagicBallTest, ABallHitsItsNeighboursAndItsMinisTargetsExactlyAndTheBoardTurnsStill) {
    Load(With(OpenRows, {{{4, 1}, 'Q'}, {{0, 0}, 'C'}, {{8, 2}, 'C'}, {{6, 0}, 'C'}}),
         CrateTask);
    for (const Cell& cell : {Cell{0, 0}, Cell{8, 2}, Cell{6, 0}})
        SetHealth(cell, 9);
    auto* ball = At(4, 1).GetTopDown<MagicBall>();
    ASSERT_NE(ball, nullptr);
    HitRecord record;
    ball->ChangeState<StateToolDetonating>();
    // The lift-off: the four straight neighbours are hit and held with the ball's own tile.
    for (const Cell& cell : {Cell{3, 1}, Cell{5, 1}, Cell{4, 0}, Cell{4, 2}, Cell{4, 1}})
        EXPECT_TRUE(At(cell.first, cell.second).IsLocked()) << cell.first << ", " << cell.second;
    std::map<Cell, int> expected = record.hits;
    EXPECT_EQ(expected.size(), 4u);

    ASSERT_TRUE(StepUntilStill(*board, 900));
    ASSERT_EQ(record.miniArrivals.size(), 3u);
    for (const Cell& arrival : record.miniArrivals)
        ++expected[arrival];
    EXPECT_EQ(record.hits, expected);
    // The single hits went to crates, the only tiles worth anything.
    for (const Cell& arrival : record.miniArrivals)
        EXPECT_TRUE(arrival == Cell(0, 0) || arrival == Cell(8, 2) || arrival == Cell(6, 0));
    EXPECT_TRUE(IsStill(*board));
    EXPECT_EQ(Targeting().LiveMagicBallJrCount(), 0);
    for (const Tile* tile : Grid().TileIterate())
        EXPECT_FALSE(tile->IsLocked());
    EXPECT_EQ(Grid().ToolCount(), 0);
}

TEST_F(MagicBallTest, ASubsequentBallHitsNothingAtLiftOffButStillReleasesThreeMinis) {
    Load(With(OpenRows, {{{4, 1}, 'Q'}, {{0, 0}, 'C'}}), CrateTask);
    auto* ball = At(4, 1).GetTopDown<MagicBall>();
    ASSERT_NE(ball, nullptr);
    ball->SetMode(Mode::MagicBallSubsequent);
    HitRecord record;
    ball->ChangeState<StateToolDetonating>();
    EXPECT_TRUE(record.hits.empty());
    ASSERT_TRUE(StepUntilStill(*board, 900));
    EXPECT_EQ(record.miniArrivals.size(), 3u);
}

TEST(MagicBallNames, TheTakeOffFlipsRightOfTheBoardsMiddle) {
    MagicBall ball;
    EXPECT_EQ(ball.DestroyAnimationNameAt(6.8f), "damage");
    EXPECT_EQ(ball.DestroyAnimationNameAt(6.81f), "damageFlipped");
}

// Mended: a mini nothing aims (a level has at least one playing tile, so this is a board
// without its targeting) ends at once instead of flying nowhere for ever.
TEST_F(MagicBallTest, AMiniThatGetsNoTargetEndsAtOnce) {
    Load(OpenRows, CrateTask);
    engine::Destroy(*board->MagicBallController());
    engine.StepFrames(1, FrameSeconds);
    HitRecord record;
    MagicBallJr& mini = Launch(Mode::Bomb);
    EXPECT_FALSE(mini.HasTarget());
    EXPECT_TRUE(StepUntilStill(*board, 100));
    EXPECT_TRUE(record.hits.empty());
    EXPECT_FALSE(mini.gameObject().activeSelf());
}

}  // namespace
}  // namespace glimvale
