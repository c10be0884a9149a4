// The magic-ball meter on a shipped-template board: steps by tool kind a second after each
// detonation, one ball thrown per full bar once the board is still and touch is on, none
// after the level's end has begun, and a thrown ball that lands on a piece, goes off and
// leaves the board still.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/ItemHandlerComponent.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"
#include "level/SessionManager.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/input/PointerDriver.h"
#include "level/input/StateTouchPiece.h"
#include "level/input/TouchStateController.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "tools/MagicBall.h"
#include "tools/MagicBallControllerComponent.h"
#include "tools/ToolKinds.h"
#include "tools/states/ToolStates.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Cell = std::pair<int, int>;

// Balls made, and where the minis of any ball went off.
class ThrowRecord {
public:
    ThrowRecord() {
        EventManager::OnItemCreated.Subscribe(this, &ThrowRecord::Created);
        EventManager::OnToolStartedDetonating.Subscribe(this, &ThrowRecord::Detonating);
        EventManager::OnItemTookDamage.Subscribe(this, &ThrowRecord::TookDamage);
    }
    ~ThrowRecord() {
        EventManager::OnItemCreated.Unsubscribe(this, &ThrowRecord::Created);
        EventManager::OnToolStartedDetonating.Unsubscribe(this, &ThrowRecord::Detonating);
        EventManager::OnItemTookDamage.Unsubscribe(this, &ThrowRecord::TookDamage);
    }
    ThrowRecord(const ThrowRecord&) = delete;
    ThrowRecord& operator=(const ThrowRecord&) = delete;

    std::vector<engine::Ref<MagicBall>> balls;
    std::vector<Cell> miniArrivals;
    std::multiset<Cell> hits;

private:
    void Created(const ItemCreatedEventArgs& args) {
        if (auto* ball = dynamic_cast<MagicBall*>(args.item.Get()))
            balls.emplace_back(ball);
    }
    void Detonating(const ToolStartedDetonatingEventArgs& args) {
        if (const auto* mini = dynamic_cast<const MagicBallJr*>(args.tool.Get()))
            miniArrivals.emplace_back(static_cast<int>(mini->TargetCoord().x),
                                      static_cast<int>(mini->TargetCoord().y));
    }
    void TookDamage(const ItemTookDamageEventArgs& args) {
        if (const Item* item = args.item.Get())
            hits.emplace(item->xIndex, item->yIndex);
    }
};

class MagicBallPanelTest : public testing::BoardSceneTest {
protected:
    static constexpr int FramesPerSecond = 50;

    // The board, then the level screen's meter above it, started.
    void Load(nlohmann::json tasks = nlohmann::json::array()) {
        const std::vector<std::string> rows = {
            "^ ^ ^ ^ ^ ^ ^", "* * * * * * *", "* * * * * * *", "* * * * * * *"};
        const nlohmann::json legend = {{"C", testing::Cell("Fillable", "NeutralWoodCrate")}};
        std::vector<std::string> withCrates = rows;
        withCrates[3][0] = 'C';
        withCrates[1][12] = 'C';
        LoadBoard(testing::MakeLevel(withCrates, legend, std::move(tasks)));
        ASSERT_TRUE(StepUntilStill(*board, 600));
        panel = &AddMagicBallPanel();
        engine.StepFrames(1, FrameSeconds);
        ASSERT_EQ(panel->MaxValue(), 10);
    }

    // A tool of the kind, made by the player, feeding the meter as its detonation starts.
    void Detonated(ItemType kind) {
        Item* made =
            Items().CreateItem(kind, ItemActivation::Inactive, {.maker = ItemMaker::Player});
        ASSERT_NE(made, nullptr) << Constants::ToString(kind);
        FeedMagicBallMeter(static_cast<Tool&>(*made));
        DestroyItem(*made);
    }

    void StepSeconds(float seconds) {
        engine.StepFrames(static_cast<int>(seconds * FramesPerSecond), FrameSeconds);
    }

    MagicBallPanelController* panel = nullptr;
};

TEST_F(MagicBallPanelTest, EachDetonationFeedsItsKindsStepsASecondLater) {
    Load();
    struct Feed {
        ItemType kind;
        int steps;
    };
    const std::vector<Feed> feeds = {
        {ItemType::RocketHorizontal, 2}, {ItemType::RocketVertical, 2}, {ItemType::Bomb, 3},
        {ItemType::MagicBallJr, 0},      {ItemType::MagicBall, 2},
    };
    int total = 0;
    for (const Feed& feed : feeds) {
        SCOPED_TRACE(Constants::ToString(feed.kind));
        Detonated(feed.kind);
        StepSeconds(0.9f);
        EXPECT_EQ(panel->CurrentValue(), total);
        StepSeconds(0.2f);
        total += feed.steps;
        EXPECT_EQ(panel->CurrentValue(), total);
        StepSeconds(1.0f);
    }
}

TEST_F(MagicBallPanelTest, TheStepsAreTheSessionsAndWithoutASessionNothingFillsTheMeter) {
    LoadBoard(testing::MakeLevel({"* * *", "* * *"}));
    ASSERT_TRUE(StepUntilStill(*board, 600));
    MagicBallPanelController& outsideASession = AddMagicBallPanel(false);
    engine.StepFrames(1, FrameSeconds);
    SessionManager& session = AddSession();
    session.bombIncrementsMagicBall = 5;
    MagicBallPanelController& inTheSession = AddMagicBallPanel();
    engine.StepFrames(1, FrameSeconds);

    Detonated(ItemType::Bomb);
    StepSeconds(1.5f);
    EXPECT_EQ(outsideASession.CurrentValue(), 0);
    EXPECT_EQ(inTheSession.CurrentValue(), 5);
}

// Two spinners: 6 + 6 fill the 10 steps and leave 2 for the next filling; one ball is thrown
// onto a piece once the board is still, and lands there.
TEST_F(MagicBallPanelTest, AFullMeterThrowsOneBallOntoAPieceAndKeepsTheSurplus) {
    Load();
    ThrowRecord record;
    Detonated(ItemType::Spinner);
    Detonated(ItemType::Spinner);
    StepSeconds(4.0f);
    ASSERT_TRUE(StepUntilStill(*board, 600));
    ASSERT_EQ(record.balls.size(), 1u);
    EXPECT_EQ(panel->CurrentValue(), 2);
    const MagicBall* ball = record.balls.front().Get();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(At(ball->xIndex, ball->yIndex).GetTopDown(), ball);
    EXPECT_EQ(Grid().ToolCount(), 1);
    StepSeconds(3.0f);
    EXPECT_EQ(record.balls.size(), 1u);
}

TEST_F(MagicBallPanelTest, AFullMeterWaitsForTouchAndThrowsNothingOnceTheLevelEndHasBegun) {
    Load();
    ThrowRecord record;
    EventManager::DisableTouch();
    Detonated(ItemType::Spinner);
    Detonated(ItemType::MegaSpinner);
    StepSeconds(4.0f);
    EXPECT_TRUE(record.balls.empty());
    EventManager::EnableTouch();
    StepSeconds(2.0f);
    EXPECT_EQ(record.balls.size(), 1u);

    ASSERT_TRUE(StepUntilStill(*board, 600));
    board->GameStateController()->SetGameStateLevelEnd();
    for (int i = 0; i < 3; ++i)
        Detonated(ItemType::Bomb);
    StepSeconds(6.0f);
    EXPECT_EQ(record.balls.size(), 1u);
}

// The forced throw of the tutorials goes ahead with touch off.
TEST_F(MagicBallPanelTest, AForcedThrowWaitsForNothing) {
    Load();
    ThrowRecord record;
    EventManager::DisableTouch();
    panel->ForceFireMagicBall();
    panel->MagicBallPlacement();
    StepSeconds(2.0f);
    EXPECT_EQ(record.balls.size(), 1u);
    EventManager::EnableTouch();
}

// A thrown ball set off hits its four neighbours and, once each, its minis' targets (the
// crates, the only tiles worth anything); then the board is still with nothing locked.
TEST_F(MagicBallPanelTest, AThrownBallHitsExactlyItsTargetsAndTheBoardTurnsStill) {
    Load(nlohmann::json::array({{{"itemType", "NeutralWoodCrate"}, {"count", 30}}}));
    ThrowRecord record;
    panel->MagicBallPlacement();
    ASSERT_TRUE(StepUntilStill(*board, 600));
    ASSERT_EQ(record.balls.size(), 1u);
    MagicBall& ball = *record.balls.front().Get();
    std::multiset<Cell> expected;
    for (const Tile* neighbour : Grid().GetNeighbours4(At(ball.xIndex, ball.yIndex)))
        if (neighbour->GetTopDown())
            expected.emplace(neighbour->xIndex, neighbour->yIndex);
    record.hits.clear();
    ball.ChangeState<StateToolDetonating>();
    ASSERT_TRUE(StepUntilStill(*board, 900));
    ASSERT_EQ(record.miniArrivals.size(), 3u);
    for (const Cell& arrival : record.miniArrivals) {
        EXPECT_TRUE(arrival == Cell(0, 0) || arrival == Cell(6, 2))
            << arrival.first << ", " << arrival.second;
        expected.insert(arrival);
    }
    EXPECT_EQ(record.hits, expected);
    EXPECT_TRUE(IsStill(*board));
    EXPECT_EQ(board->MagicBallController()->LiveMagicBallJrCount(), 0);
    for (const Tile* tile : Grid().TileIterate())
        EXPECT_FALSE(tile->IsLocked());
}

// While a link is drawn the ball goes only where the link cannot reach: a red link on a board
// of red and blue sends it onto a blue piece; on an all-red board nothing is thrown.
TEST_F(MagicBallPanelTest, WhileALinkIsDrawnTheBallLandsOnlyWhereTheLinkCannotReach) {
    struct Case {
        const char* picture;
        std::optional<int> firstColumn;  // the ball lands from this column on; none: no ball
    };
    const Case cases[] = {
        {"r r r b b b / r r r b b b / r r r b b b", 3},
        {"r r r / r r r", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        LoadBoard(testing::MakeLevel(testing::PictureRows(c.picture), {},
                                     {{{"itemType", "Statue"}, {"count", 1}}}));
        ASSERT_TRUE(StepUntilStill(*board, 600));
        MagicBallPanelController& meter = AddMagicBallPanel();
        ThrowRecord record;
        PointerDriver pointer(PointerDevice::Touch);
        pointer.Press({0.0f, 0.0f});
        const auto hold = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                pointer.FeedNextFrame();
                engine.StepFrames(1, FrameSeconds);
            }
        };
        hold(2);
        ASSERT_TRUE(board->TouchStateController()->CurrentStateIs<StateTouchPiece>());
        meter.MagicBallPlacement();
        hold(FramesPerSecond);
        if (c.firstColumn) {
            ASSERT_EQ(record.balls.size(), 1u);
            EXPECT_GE(record.balls.front()->xIndex, *c.firstColumn);
        } else {
            EXPECT_TRUE(record.balls.empty());
        }
        pointer.Release();
        hold(2);
        engine::Destroy(meter.gameObject());
        engine::Destroy(board->gameObject());
        engine.StepFrames(1, FrameSeconds);
    }
}

}  // namespace
}  // namespace glimvale
