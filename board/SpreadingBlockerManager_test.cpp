#include "board/SpreadingBlockerManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/blockers/SpreadingBlocker.h"
#include "level/GameStateController.h"
#include "platform/engine/GameObject.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale::testing {
namespace {

using Constants::ItemOrder;
using Constants::ItemType;
using Constants::SpreadingDirection;

// What the spreading raised.
struct SpreadRecord {
    std::vector<engine::Ref<Item>> spread;
    int taskItemsCreated = 0;

    SpreadRecord() {
        EventManager::OnSpreadingBlockerSpread.Subscribe(this, &SpreadRecord::Spread);
        EventManager::OnTaskItemCreated.Subscribe(this, &SpreadRecord::TaskItemCreated);
    }
    ~SpreadRecord() {
        EventManager::OnSpreadingBlockerSpread.Unsubscribe(this, &SpreadRecord::Spread);
        EventManager::OnTaskItemCreated.Unsubscribe(this, &SpreadRecord::TaskItemCreated);
    }
    SpreadRecord(const SpreadRecord&) = delete;
    SpreadRecord& operator=(const SpreadRecord&) = delete;

    void Spread(const SpreadingBlockerSpreadEventArgs& args) { spread.push_back(args.item); }
    void TaskItemCreated(const TaskItemCreatedEventArgs& args) {
        if (args.itemType == ItemType::Resin)
            taskItemsCreated += args.taskCount;
    }
};

// A board of a picture where R is resin on a fillable cell, loaded and settled; one per case,
// so a table's boards never meet.
class ResinBoard : public BoardScene {
public:
    explicit ResinBoard(std::string_view picture, nlohmann::json tasks = nlohmann::json::array()) {
        LoadBoard(MakeLevel(PictureRows(picture), {{"R", Cell("Fillable", "Resin")}},
                            std::move(tasks)));
        loaded = StepUntilStill() >= 0;
    }

    // A move as the level sees it: one move spent, a hit on each of the first `hitResins`
    // resins, and the board falling and turning still again. False when it never ends.
    bool PlayMove(int hitResins = 0) {
        EventManager::MoveSpent(false);
        for (SpreadingBlocker* resin : Resins()) {
            if (hitResins-- <= 0)
                break;
            EventManager::ItemTookDamage(resin);
        }
        States().SetBoardStateFalling();
        return StepUntilStill(*board, 300);
    }

    std::vector<SpreadingBlocker*> Resins() const {
        std::vector<SpreadingBlocker*> resins;
        for (auto* resin : Grid().ItemIterate<SpreadingBlocker>(ItemType::Resin, ItemOrder::Mid))
            resins.push_back(resin);
        return resins;
    }

    bool loaded = false;
    SpreadRecord record;
};

// Moves with and without hits on a resin, and how many resins stand after each.
TEST(SpreadingBlockerTest, ResinGrowsOnceAfterEachMoveThatLeftEveryResinUnhurt) {
    struct Case {
        const char* name;
        std::vector<int> hitsPerMove;
        std::vector<size_t> resinsAfterEachMove;
    };
    const Case cases[] = {
        {"unhurt moves", {0, 0, 0}, {3, 4, 5}},
        {"a hit holds back that move only", {0, 1, 0}, {3, 3, 4}},
        {"hits on every move", {1, 2, 1}, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResinBoard scene(R"(
            * * * * *
            * R * R *
            * * * * *)");
        ASSERT_TRUE(scene.loaded);
        ASSERT_EQ(scene.Resins().size(), 2u);
        for (size_t move = 0; move < c.hitsPerMove.size(); ++move) {
            ASSERT_TRUE(scene.PlayMove(c.hitsPerMove[move])) << "move " << move;
            EXPECT_EQ(scene.Resins().size(), c.resinsAfterEachMove[move]) << "after move " << move;
        }
        EXPECT_EQ(scene.record.spread.size(), c.resinsAfterEachMove.back() - 2);
    }
}

TEST(SpreadingBlockerTest, NothingGrowsWhenTheBoardTurnsStillWithoutAMove) {
    ResinBoard scene("* * * / * R *");
    ASSERT_TRUE(scene.loaded);
    for (int still = 0; still < 3; ++still) {
        scene.States().SetBoardStateFalling();
        ASSERT_TRUE(scene.StepUntilStill(*scene.board, 300));
    }
    EXPECT_TRUE(scene.record.spread.empty());
    EXPECT_EQ(scene.Resins().size(), 1u);
}

TEST(SpreadingBlockerTest, ALevelThatStartsWithoutResinNeverSpreads) {
    ResinBoard scene("* * * / * * *");
    ASSERT_TRUE(scene.loaded);
    EXPECT_FALSE(scene.board->SpreadingBlockerManager()->SpreadingEnabled());
    ASSERT_TRUE(scene.PlayMove());
    EXPECT_TRUE(scene.record.spread.empty());
}

// The new resin takes the only free tile beside the old one, grows from the old one's side
// and shows the piece it swallowed.
TEST(SpreadingBlockerTest, TheNewResinGrowsFromItsNeighbourOverTheSwallowedPiece) {
    struct Case {
        const char* picture;
        int x, y;  // the only free tile beside the resin
        SpreadingDirection direction;
    };
    const Case cases[] = {
        {"* . R / * . b", 2, 0, SpreadingDirection::FromTopSide},
        {"* . b / * . R", 2, 1, SpreadingDirection::FromBottomSide},
        {"* . . / * b R", 1, 0, SpreadingDirection::FromRightSide},
        {". * . / R b .", 1, 0, SpreadingDirection::FromLeftSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        ResinBoard scene(c.picture);
        ASSERT_TRUE(scene.loaded);
        const std::string swallowed = scene.RequireMidAt(c.x, c.y).GetSprite();
        ASSERT_TRUE(scene.PlayMove());
        auto* grown = dynamic_cast<Resin*>(scene.MidAt(c.x, c.y));
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown->spreadingDirection, c.direction);
        ASSERT_NE(grown->consumingPieceSpriteObject.Get(), nullptr);
        EXPECT_TRUE(grown->consumingPieceSpriteObject->gameObject().activeSelf());
        EXPECT_EQ(grown->consumingPieceSpriteObject->sprite(), swallowed);
        ASSERT_EQ(scene.record.spread.size(), 1u);
        EXPECT_EQ(scene.record.spread.back().Get(), grown);
    }
}

// A resin walled in by the border and by other resins has nowhere to go: the move ends as
// any other, with the board still and touch on, and nothing is made. Its task is never met, so
// the level plays on.
TEST(SpreadingBlockerTest, AWalledInResinDoesNotSpreadAndTheMoveEndsAsUsual) {
    ResinBoard scene(R"(
        * * . R R
        * * . R R)", {{{"itemType", "Statue"}, {"count", 1}}});
    ASSERT_TRUE(scene.loaded);
    EXPECT_TRUE(scene.board->SpreadingBlockerManager()->GetAvailableTiles().empty());
    for (int move = 0; move < 3; ++move)
        ASSERT_TRUE(scene.PlayMove()) << "move " << move;
    EXPECT_TRUE(scene.record.spread.empty());
    EXPECT_EQ(scene.Resins().size(), 4u);
    EXPECT_TRUE(BoardScene::IsStill(*scene.board));
    EXPECT_TRUE(scene.board->GameStateController()->IsTouchEnabled());
}

TEST(SpreadingBlockerTest, EachSpreadAddsOneToAResinTask) {
    for (const bool resinIsATask : {false, true}) {
        SCOPED_TRACE(resinIsATask ? "resin task" : "no resin task");
        nlohmann::json tasks = nlohmann::json::array();
        if (resinIsATask)
            tasks.push_back({{"itemType", "Resin"}, {"count", 1}});
        ResinBoard scene("* * * / * R *", tasks);
        ASSERT_TRUE(scene.loaded);
        ASSERT_TRUE(scene.PlayMove());
        ASSERT_TRUE(scene.PlayMove());
        EXPECT_EQ(scene.record.taskItemsCreated, resinIsATask ? 2 : 0);
    }
}

}  // namespace
}  // namespace glimvale::testing
