// The start boosters and the DovrasGift chest's tools, put on a loaded board before the first
// move, as the level scene does it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"
#include "level/LevelManagerComponent.h"
#include "level/tutorial/ITutorialState.h"
#include "platform/engine/Scene.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using Constants::DovrasGiftType;
using Constants::ItemType;
using testing::MakeLevel;
using testing::PictureRows;

// A task nothing on these boards makes, so that breaking pieces never ends the level.
const nlohmann::json MailTask = nlohmann::json::array({{{"itemType", "Mail"}, {"count", 5}}});

class LevelStartToolsTest : public testing::BoardSceneTest {
protected:
    Progress& PlayerProgress() { return container.Resolve<Progress>(); }

    // Loads the level with the player's boosters chosen as the level-start panel hands them on.
    Board& Start(std::string_view picture, std::map<ItemType, bool> boosters = {}) {
        // The board comes first, so that its level manager is there to hear the boosters event,
        // and the level is loaded last, with the choice already made.
        Board& made = CreateBoard();
        if (!boosters.empty())
            EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(std::move(boosters)));
        made.LoadLevel(MakeLevel(PictureRows(picture), {}, MailTask));
        return made;
    }

    // Steps until the start tools are done with, the touch gate open again.
    bool SettleStartTools(Board& made, int maxFrames = 600) {
        // StepUntil gives a negative number when the frames run out, so false means the tools
        // never settled.
        return engine.StepUntil(
                   [&made] {
                       // The playing flag is also false before a placement begins, for instance
                       // while the check waits for a still board. Stillness and open touch are
                       // therefore asked for too.
                       const LevelManagerComponent& level = *made.LevelManager();
                       return !level.IsBoosterAndGiftRoutinePlaying() && IsStill(made) &&
                              made.GameStateController()->IsTouchEnabled();
                   },
                   maxFrames, FrameSeconds) >= 0;
    }

    // A multiset, so that a tool placed twice shows up as two. Only the top item of each tile is
    // looked at.
    std::multiset<ItemType> ToolsOnBoard() const {
        std::multiset<ItemType> tools;
        for (const Tile* tile : Grid().TileIterate())
            if (const Item* item = tile->GetTopDown(); item && engine::ComponentAs<Tool>(item))
                tools.insert(item->itemType);
        return tools;
    }

    // Five rows of five, far more cells than the three tools a chest brings at most in these
    // tests.
    static constexpr std::string_view FullBoard =
        "* * * * * / * * * * * / * * * * * / * * * * * / * * * * *";
};

// Rockets come out horizontal or vertical.
std::multiset<ItemType> AsRockets(std::multiset<ItemType> tools) {
    // Both rocket directions become the plain kind: a vertical rocket and a bomb give rocket and
    // bomb. Without this the expected sets would depend on chance.
    std::multiset<ItemType> kinds;
    for (ItemType kind : tools)
        kinds.insert(kind == ItemType::RocketHorizontal || kind == ItemType::RocketVertical ? ItemType::Rocket
                                                                                            : kind);
    return kinds;
}

TEST_F(LevelStartToolsTest, TheGiftChestBringsTheToolsOfEveryActiveStep) {
    struct Case {
        int playerLevel;
        int consecutiveWins;
        DovrasGiftType chest;
        std::multiset<ItemType> tools;
    };
    // Each further win adds a tool to those before it and changes the chest. The last row has wins
    // enough but is one level short, so it gets neither chest nor tools.
    const Case cases[] = {
        {31, 1, DovrasGiftType::Copper, {ItemType::Rocket}},
        {31, 2, DovrasGiftType::Iron, {ItemType::Rocket, ItemType::Bomb}},
        {31, 3, DovrasGiftType::Golden, {ItemType::Rocket, ItemType::Bomb, ItemType::Spinner}},
        {30, 3, DovrasGiftType::None, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE("player level " + std::to_string(row.playerLevel) + ", " +
                     std::to_string(row.consecutiveWins) + " wins");
        // Level and wins are set before the level loads, because the check reads them when it
        // builds the gift list.
        PlayerProgress().SetPlayerLevel(row.playerLevel);
        PlayerProgress().SetConsecutiveDovrasWinsCount(row.consecutiveWins);
        Board& made = Start(FullBoard);
        ASSERT_TRUE(SettleStartTools(made));
        EXPECT_EQ(made.LevelManager()->ActiveGiftType(), row.chest);
        EXPECT_EQ(AsRockets(ToolsOnBoard()), row.tools);
        EXPECT_TRUE(made.LevelManager()->IsBoosterAndGiftCheckCompleted());
        // The board goes before the next row makes its own, and one frame is stepped for the
        // removal to take effect. Two live boards would both answer the global events.
        engine::Destroy(made.gameObject());
        engine.StepFrames(1, FrameSeconds);
    }
}

TEST_F(LevelStartToolsTest, ChosenBoostersLandOnDistinctPiecesAndOnlyThoseAreTakenFromTheStock) {
    // Level 10 is below the 31 at which the chest appears in the cases above, so only the boosters
    // ask for pieces.
    PlayerProgress().SetPlayerLevel(10);
    PlayerProgress().SetBombBoosterCount(2);
    PlayerProgress().SetRocketBoosterCount(2);
    PlayerProgress().SetSpinnerBoosterCount(2);
    // Two pieces for two boosters: each must find its own.
    Board& made = Start("# b # / # # # / # r #", {{ItemType::Bomb, true}, {ItemType::Rocket, true},
                                                   {ItemType::Spinner, false}});
    // The chosen two go from 2 to 1 each. The spinner was offered but not selected, so its stock
    // stays at 2.
    ASSERT_TRUE(SettleStartTools(made));
    EXPECT_EQ(AsRockets(ToolsOnBoard()), (std::multiset<ItemType>{ItemType::Bomb, ItemType::Rocket}));
    EXPECT_EQ(PlayerProgress().BombBoosterCount(), 1);
    EXPECT_EQ(PlayerProgress().RocketBoosterCount(), 1);
    EXPECT_EQ(PlayerProgress().SpinnerBoosterCount(), 2);
    EXPECT_TRUE(made.LevelManager()->BoostersUsed().empty());
}

TEST_F(LevelStartToolsTest, TooFewPiecesPlaceNothingReopenTouchAndTheNextMoveChecksAgain) {
    PlayerProgress().SetPlayerLevel(10);
    PlayerProgress().SetBombBoosterCount(1);
    PlayerProgress().SetRocketBoosterCount(1);
    // One piece for two boosters: 1 is less than 2, so not even the first is placed.
    Board& made = Start("# b # / # # #", {{ItemType::Bomb, true}, {ItemType::Rocket, true}});
    ASSERT_TRUE(SettleStartTools(made));
    const LevelManagerComponent& level = *made.LevelManager();
    EXPECT_TRUE(ToolsOnBoard().empty());
    // The check counts as unfinished, and both boosters stay listed and in stock for the next try.
    EXPECT_FALSE(level.IsBoosterAndGiftCheckCompleted());
    EXPECT_EQ(level.BoostersUsed().size(), 2u);
    EXPECT_EQ(PlayerProgress().BombBoosterCount(), 1);

    int touchShut = 0;
    struct Counter {
        int* count;
        // Takes the base event type, since only the number of calls matters.
        void Handle(const EventArgsBase&) { ++*count; }
    } counter{&touchShut};
    EventManager::OnDisableTouch.Subscribe(&counter, &Counter::Handle);
    // No frame is stepped before the count is read, so the new check has to shut touch within this
    // very call.
    EventManager::MoveSpent(false);
    // The counter is a local object and must be off the event before it goes out of scope.
    EventManager::OnDisableTouch.Unsubscribe(&counter, &Counter::Handle);
    EXPECT_EQ(touchShut, 1) << "the spent move starts the check again";
}

TEST_F(LevelStartToolsTest, ASpinnerBoosterComesAsAMegaSpinnerWhileThatIsActive) {
    // Both conditions are set to their thresholds: the unlock level and the wins that make the
    // mega spinner active.
    PlayerProgress().SetPlayerLevel(Constants::MegaSpinnerUnlockLevel);
    PlayerProgress().SetMegaSpinnerWinsCount(ProgressUtilities::MegaSpinnerActiveWins);
    PlayerProgress().SetSpinnerBoosterCount(1);
    Board& made = Start(FullBoard, {{ItemType::Spinner, true}});
    ASSERT_TRUE(SettleStartTools(made));
    // The chosen kind is the plain spinner; the swap happens only when the tool is created.
    EXPECT_EQ(ToolsOnBoard(), std::multiset<ItemType>{ItemType::MegaSpinner});
}

// A tutorial holding the board.
struct TutorialHold final : ITutorialState {
    bool active = true;
    bool IsTutorialActive() const override { return active; }
};

TEST(LevelStartToolsTutorialTest, TheStartToolsWaitForTheTutorialToLetGo) {
    // Declared before the scene so that it outlives it, since the scene's services refer to this
    // object.
    TutorialHold tutorial;
    testing::BoardScene scene;
    // Provided before the level loads, because the check looks for a tutorial as its first step.
    scene.engine.ActiveScene().services().Provide<ITutorialState>(tutorial);
    Progress& progress = scene.container.Resolve<Progress>();
    progress.SetPlayerLevel(10);
    progress.SetBombBoosterCount(1);
    Board& made = scene.CreateBoard();
    EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(BoosterDictionary{{ItemType::Bomb, true}}));
    made.LoadLevel(MakeLevel(PictureRows("b g r / y b g / r y b"), {}, MailTask));
    // Long enough for the tools to have come if nothing held them. The check must still be open
    // and the bomb still in stock.
    scene.engine.StepFrames(120, testing::BoardScene::FrameSeconds);
    EXPECT_FALSE(made.LevelManager()->IsBoosterAndGiftCheckCompleted());
    EXPECT_EQ(progress.BombBoosterCount(), 1);

    tutorial.active = false;
    const int frames = scene.engine.StepUntil(
        [&made] {
            // The completed flag is needed here: while the tutorial holds, nothing is playing and
            // touch has not been shut by the check, so the other two could already be true.
            return made.LevelManager()->IsBoosterAndGiftCheckCompleted() &&
                   !made.LevelManager()->IsBoosterAndGiftRoutinePlaying() &&
                   made.GameStateController()->IsTouchEnabled();
        },
        600, testing::BoardScene::FrameSeconds);
    ASSERT_GE(frames, 0);
    // The one bomb was spent only after the tutorial let go.
    EXPECT_EQ(progress.BombBoosterCount(), 0);
}

// A booster whose tool cannot be made is neither counted as landing, which would hold the
// placement (and the touch gate) for ever, nor taken from the stock.
TEST(LevelStartToolsFaultTest, ABoosterWithoutAToolEndsThePlacementAndStaysInTheStock) {
    testing::BoardScene scene(testing::BoardScene::TemplatesMadeInCode);
    Progress& progress = scene.container.Resolve<Progress>();
    progress.SetPlayerLevel(10);
    progress.SetRocketBoosterCount(1);
    progress.SetBombBoosterCount(1);
    Board& made = scene.CreateBoard();
    EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(
        BoosterDictionary{{ItemType::Rocket, true}, {ItemType::Bomb, true}}));
    // Six pieces for two boosters, so the piece count passes and the placement really starts; the
    // rocket fails only when its tool is to be made.
    made.LoadLevel(MakeLevel(PictureRows("b g r / y b g"), {}, MailTask));
    const int frames = scene.engine.StepUntil(
        [&made] {
            return !made.LevelManager()->IsBoosterAndGiftRoutinePlaying() &&
                   made.LevelManager()->IsBoosterAndGiftCheckCompleted() &&
                   made.GameStateController()->IsTouchEnabled();
        },
        600, testing::BoardScene::FrameSeconds);
    ASSERT_GE(frames, 0) << "the placement waits for a rocket that was never made";
    // The failed rocket keeps its stock of 1 while the bomb goes from 1 to 0: one failure does not
    // stop the other booster.
    EXPECT_EQ(progress.RocketBoosterCount(), 1);
    EXPECT_EQ(progress.BombBoosterCount(), 0);
}

}  // namespace
}  // namespace glimvale

