// The power-ups on a loaded board, pressed and aimed as a finger does through the level's
// interface.
#include "tools/powerups/PowerUp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/Tile.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "level/GameStateController.h"
#include "level/hud/LevelHud.h"
#include "level/input/PointerDriver.h"
#include "platform/engine/GameObject.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::PowerUpType;

TEST(PowerUpUnlockTest, APowerUpIsUnlockedFromTheLevelBeingPlayedOn) {
    struct Case {
        PowerUpType kind;
        int playerLevel;
        // Whether the kind can be used at playerLevel.
        bool unlocked;
    };
    // Each kind has a pair of rows on either side of its threshold, so a comparison off by one
    // fails: the hammer is locked at 7 and open at 8, the wrecking ball turns at 13 and the brush
    // at 22.
    const Case cases[] = {
        {PowerUpType::Hammer, 7, false},       {PowerUpType::Hammer, 8, true},
        {PowerUpType::WreckingBall, 12, false}, {PowerUpType::WreckingBall, 13, true},
        {PowerUpType::MagicBrush, 21, false},  {PowerUpType::MagicBrush, 22, true},
    };
    for (const Case& row : cases)
        EXPECT_EQ(IsPowerUpUnlocked(row.kind, row.playerLevel), row.unlocked)
            << Constants::ToString(row.kind) << " at player level " << row.playerLevel;
}

// Counts what the hub hears of touch and of the power-ups' uses.
struct HubCount {
    int touchShut = 0;
    int touchOpened = 0;
    int uses = 0;
    // The hub keeps this object's address, so each subscription here needs its counterpart in the
    // destructor; otherwise a later event would call into a counter that has left its scope.
    HubCount() {
        EventManager::OnDisableTouch.Subscribe(this, &HubCount::Shut);
        EventManager::OnEnableTouch.Subscribe(this, &HubCount::Opened);
        EventManager::OnPowerUpUsed.Subscribe(this, &HubCount::Used);
    }
    ~HubCount() {
        EventManager::OnDisableTouch.Unsubscribe(this, &HubCount::Shut);
        EventManager::OnEnableTouch.Unsubscribe(this, &HubCount::Opened);
        EventManager::OnPowerUpUsed.Unsubscribe(this, &HubCount::Used);
    }
    // A copy would carry the counts but have no subscriptions of its own, so copying is ruled out.
    HubCount(const HubCount&) = delete;
    HubCount& operator=(const HubCount&) = delete;
    void Shut(const EventArgsBase&) { ++touchShut; }
    void Opened(const EventArgsBase&) { ++touchOpened; }
    void Used(const PowerUpEventArgs&) { ++uses; }
};

class PowerUpTest : public testing::BoardSceneTest {
public:
    // Five rows of five, split by slashes. Each row is the one before shifted by one, so no two
    // neighbouring cells share a letter and the board starts without a match.
    static constexpr std::string_view Board5 =
        "r g b y o / g b y o r / b y o r g / y o r g b / o r g b y";

    Progress& PlayerProgress() { return container.Resolve<Progress>(); }
    ProgressUtilities& Stock() { return container.Resolve<ProgressUtilities>(); }

    // The board at rest with touch open, then the level's interface with its power-ups, all
    // unlocked and three of each in stock.
    void Play(std::string_view picture, int playerLevel = 30, const nlohmann::json& legend = {}) {
        // Level and stock are put in place before the interface is built further down, so the
        // power-ups come up with both already set.
        PlayerProgress().SetPlayerLevel(playerLevel);
        // A test may call Play more than once, so tests compare with a count read after Play
        // instead of assuming three.
        for (PowerUpType kind : {PowerUpType::Hammer, PowerUpType::WreckingBall, PowerUpType::MagicBrush})
            Stock().GivePowerUpToPlayer(kind, 3);
        // A task nothing here makes: breaking pieces never ends the level.
        Board& made = LoadBoard(testing::MakeLevel(testing::PictureRows(picture), legend,
                                                   nlohmann::json::array({{{"itemType", "Mail"}, {"count", 5}}})));
        ASSERT_TRUE(StepUntilStill(made, 200));
        hud = &BuildLevelHud(container);
        Step(1);
        ASSERT_TRUE(TouchOpen());
    }

    // Passes true to take in inactive objects as well. The result is dereferenced unchecked, so
    // Play must have built the interface first.
    template <class Kind>
    Kind& Find() const {
        return *hud->GetComponentInChildren<Kind>(true);
    }

    // The pointer is fed before each engine frame, so a press or release set beforehand reaches
    // the frame that is about to run.
    void Step(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            pointer.FeedNextFrame();
            engine.StepFrames(1, FrameSeconds);
        }
    }
    // A finger down on the cell and up again.
    void Tap(engine::Vector2 world) {
        // The finger stays down for two frames, and one more frame runs after the release so that
        // the lift is handled before Tap returns.
        pointer.Press(world);
        Step(2);
        pointer.Release();
        Step(1);
    }
    // Presses the button, waits out the selection's delay and taps the cell.
    void Use(PowerUp& powerUp, engine::Vector2Int cell) {
        // This press toggles: on a power-up that is already selected it cancels the selection, so
        // a second attempt at aiming must go through Tap.
        powerUp.PowerUpClickAction();
        // The cast drops any fraction of a frame; the two extra frames carry the wait past the end
        // of the delay.
        Step(static_cast<int>(PowerUp::SelectionDelayInSeconds / FrameSeconds) + 2);
        Tap({static_cast<float>(cell.x), static_cast<float>(cell.y)});
    }
    // Steps before it checks, so at least one frame passes even if everything looks settled
    // already. It wants the power-up done, the board still and touch open in the same frame, and
    // returns false if that has not happened within maxFrames.
    bool Settle(PowerUp& powerUp, int maxFrames = 600) {
        for (int frame = 0; frame < maxFrames; ++frame) {
            Step(1);
            if (!powerUp.HoldsTouch() && !powerUp.IsSelected() && IsStill(*board) && TouchOpen())
                return true;
        }
        return false;
    }
    bool TouchOpen() const { return board->GameStateController()->IsTouchEnabled(); }
    bool AnyTileLocked() const {
        for (const Tile* tile : Grid().TileIterate())
            if (tile->IsLocked())
                return true;
        return false;
    }

    // Null until Play has run, and dangling once a test destroys the interface.
    engine::GameObject* hud = nullptr;
    PointerDriver pointer{PointerDevice::Touch};
};

TEST_F(PowerUpTest, TheLockFollowsTheUnlockLevelOfTheLevelBeingPlayed) {
    // Level 8 is the hammer's first level and lies below the wrecking ball's 13, so one icon must
    // be hidden while the other shows.
    Play(Board5, 8);
    EXPECT_FALSE(Find<HammerPowerUp>().lockIcon->activeSelf());
    EXPECT_TRUE(Find<WreckingBallPowerUp>().lockIcon->activeSelf());
}

TEST_F(PowerUpTest, AHammerBreaksTheTopItemAndIsChargedOnceAndAFreeUseCostsNothing) {
    Play(Board5);
    HammerPowerUp& hammer = Find<HammerPowerUp>();
    // Created after Play, so events raised while the level is set up are not counted.
    HubCount count;
    const int stock = hammer.Stock();
    // Kept for its address alone: the item may be gone after the hit, so it is compared with the
    // cell's new occupant and not read again.
    const Item* hit = &RequireMidAt(2, 2);
    Use(hammer, {2, 2});
    ASSERT_TRUE(Settle(hammer));
    EXPECT_NE(MidAt(2, 2), hit);
    EXPECT_EQ(hammer.Stock(), stock - 1);
    EXPECT_EQ(count.uses, 1);

    // The second use must still raise the use event, taking the count to 2, while the stock stays
    // where the first use left it.
    hammer.GrantFreeUse();
    Use(hammer, {1, 1});
    ASSERT_TRUE(Settle(hammer));
    EXPECT_EQ(hammer.Stock(), stock - 1) << "a tutorial's use is free";
    EXPECT_EQ(count.uses, 2);
    EXPECT_FALSE(AnyTileLocked());
}

TEST_F(PowerUpTest, AHammerRightOfTheMiddleSwingsItsSecondVariant) {
    // Nine columns, 0 to 8, put the middle at column 4. The middle itself still takes the first
    // variant; column 5 is the first to take the second.
    Play("* * * * * * * * *");
    const HammerPowerUp& hammer = Find<HammerPowerUp>();
    EXPECT_EQ(hammer.Variant(4), 1);
    EXPECT_EQ(hammer.Variant(5), 2);
}

TEST_F(PowerUpTest, TheBrushBesideABlockerPaintsTheOtherThreeNeighbours) {
    // The tapped centre is yellow and none of its neighbours is, so yellow found beside it
    // afterwards must come from the brush. The crate stands at (2, 1).
    Play("r g r / b y C / r b r", 30, {{"C", testing::Cell("Fillable", "NeutralWoodCrate")}});
    MagicBrushPowerUp& brush = Find<MagicBrushPowerUp>();
    const int stock = brush.Stock();
    ASSERT_EQ(RequireMidAt(2, 1).itemType, ItemType::NeutralWoodCrate);
    Use(brush, {1, 1});
    ASSERT_TRUE(Settle(brush));
    EXPECT_EQ(RequireMidAt(1, 2).itemType, ItemType::YellowPiece);
    EXPECT_EQ(RequireMidAt(1, 0).itemType, ItemType::YellowPiece);
    EXPECT_EQ(RequireMidAt(0, 1).itemType, ItemType::YellowPiece);
    EXPECT_EQ(RequireMidAt(2, 1).itemType, ItemType::NeutralWoodCrate);
    EXPECT_EQ(RequireMidAt(0, 0).itemType, ItemType::RedPiece) << "diagonals are not painted";
    EXPECT_EQ(brush.Stock(), stock - 1);
}

TEST_F(PowerUpTest, APressWhileTheBoardFallsIsIgnored) {
    Play("^ ^ ^ / * * * / * * *");
    HammerPowerUp& hammer = Find<HammerPowerUp>();
    // Breaking a piece in row 0 sets the board moving. The assertion after the two frames proves
    // that it really is in motion, without which the ignored press would show nothing.
    RequireMidAt(1, 0).Break();
    Step(2);
    ASSERT_FALSE(States().IsBoardStateStill());
    hammer.PowerUpClickAction();
    EXPECT_FALSE(hammer.IsSelected());
    EXPECT_FALSE(hammer.HoldsTouch());
}

// Each way of ending gets a fresh counter, and the closings and openings of touch must balance
// whatever their number.
TEST_F(PowerUpTest, TheTouchGateIsGivenBackOnceWhicheverWayTheSelectionEnds) {
    struct Case {
        const char* name;
        std::function<void(PowerUpTest&, PowerUp&)> end;
    };
    // The tap at (-5, -5) lies outside the board's cells, 0 to 4 on both axes. The use comes last
    // because it changes the board that all the rows share.
    const Case cases[] = {
        {"a second press cancels", [](PowerUpTest&, PowerUp& powerUp) { powerUp.PowerUpClickAction(); }},
        {"a tap off the board", [](PowerUpTest& test, PowerUp&) { test.Tap({-5.0f, -5.0f}); }},
        {"a use", [](PowerUpTest& test, PowerUp&) { test.Tap({2.0f, 2.0f}); }},
    };
    Play(Board5);
    HammerPowerUp& hammer = Find<HammerPowerUp>();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        HubCount count;
        hammer.PowerUpClickAction();
        ASSERT_TRUE(hammer.IsSelected());
        EXPECT_FALSE(TouchOpen());
        // Wait out the selection's delay first, so that the taps in the table are taken as aiming.
        Step(static_cast<int>(PowerUp::SelectionDelayInSeconds / FrameSeconds) + 2);
        row.end(*this, hammer);
        ASSERT_TRUE(Settle(hammer));
        EXPECT_EQ(count.touchShut, count.touchOpened);
        EXPECT_FALSE(AnyTileLocked());
    }
}

TEST_F(PowerUpTest, ATapTheKindCannotActOnKeepsItSelectedAndTheNextOneIsUsed) {
    Play("r r r / r h r / r r r", 30, {{"h", testing::Cell("Fillable", "Hedgehog")}});
    // Makes sure the hedgehog really refuses the hammer, as the rest of the test depends on it.
    ASSERT_FALSE(RequireMidAt(1, 1).CanHammer());
    HammerPowerUp& hammer = Find<HammerPowerUp>();
    const int stock = hammer.Stock();
    Use(hammer, {1, 1});
    EXPECT_TRUE(hammer.IsSelected());
    EXPECT_FALSE(hammer.IsEffectRunning());
    // Tap and not Use, since pressing the button again would cancel the selection that the refused
    // tap left standing.
    Tap({0.0f, 0.0f});
    EXPECT_TRUE(hammer.IsEffectRunning());
    ASSERT_TRUE(Settle(hammer));
    // Two taps but one charge: the refused one cost nothing.
    EXPECT_EQ(hammer.Stock(), stock - 1);
}

// Cut short by the interface going away (a scene change): before the hit the use is free,
// after it the use was charged once; either way the tile is given back.
TEST_F(PowerUpTest, AUseCutShortIsChargedOnlyOnceItHasHitAndReleasesItsTile) {
    struct Case {
        const char* name;
        // Time let pass between the tap that starts the effect and the destruction of the
        // interface.
        float secondsBeforeTheEnd;
        int charged;
        int uses;
    };
    // Half of startAfter ends the use before the swing has begun; startAfter plus hitAfter plus a
    // tenth of a second ends it just past the hit.
    const Case cases[] = {
        {"before the hit", HammerPowerUp::startAfter * 0.5f, 0, 0},
        {"after the hit", HammerPowerUp::startAfter + HammerPowerUp::hitAfter + 0.1f, 1, 1},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row tears down its interface and board, so each one loads its own.
        Play(Board5);
        HubCount count;
        HammerPowerUp& hammer = Find<HammerPowerUp>();
        const int stock = hammer.Stock();
        Use(hammer, {2, 2});
        ASSERT_TRUE(hammer.IsEffectRunning());
        Step(static_cast<int>(row.secondsBeforeTheEnd / FrameSeconds));
        engine::Destroy(*hud);
        // Runs past the frames that the release of the tile waits for, so a lock still found
        // afterwards is one that was left behind.
        Step(HammerPowerUp::WaitBeforeReleaseFrameCount + 2);
        EXPECT_FALSE(AnyTileLocked());
        // The hammer went with the interface, so the count is read from the player's stock and not
        // through the reference.
        EXPECT_EQ(Stock().GetPowerUpCount(PowerUpType::Hammer), stock - row.charged);
        EXPECT_EQ(count.uses, row.uses);
        EXPECT_EQ(count.touchShut, count.touchOpened);
        // The board goes last because the lock check above still walks its tiles; the extra frame
        // lets the destruction finish before the next row loads.
        engine::Destroy(board->gameObject());
        Step(1);
    }
}

}  // namespace
}  // namespace glimvale
