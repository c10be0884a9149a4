/*
 * Plays hints on small boards drawn as text and observes them from outside, through the scale and
 * rotation of the pieces. Load builds a board and lets it settle, Seconds and WiggledDuring
 * advance the engine frame by frame, and the tests compare which tiles wiggled in which stretch of
 * time. The stretches are built from the controller's own two constants, so they follow when those
 * change.
 */
#include "board/HintController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string_view>

#include "board/testing/BoardSceneTest.h"
#include "board/testing/LooseItems.h"
#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace glimvale::testing {
namespace {

constexpr float Wait = HintController::WaitBeforeHintInSeconds;
constexpr float Step = HintController::HintStepWaitTimeInSeconds;

class HintTest : public BoardSceneTest {
protected:
    HintTest() : BoardSceneTest(TemplatesMadeInCode, 3) {}

    // Loads the picture and lets it settle; the idle count starts with the still board.
    void Load(std::string_view picture) {
        // Lets one test load several boards in turn: the previous one is destroyed first, so two
        // never run side by side.
        if (board)
            engine::DestroyImmediate(board->gameObject());
        LoadBoard(picture);
        // A negative result means the board did not settle. The assertion leaves Load alone; the
        // test that called it runs on.
        ASSERT_GE(StepUntilStill(), 0);
    }

    // Rounded, not truncated: a quotient that comes out as 5.9999 would otherwise lose a frame.
    static int Frames(float seconds) { return static_cast<int>(std::lround(seconds / FrameSeconds)); }
    void Seconds(float seconds) { engine.StepFrames(Frames(seconds), FrameSeconds); }

    // A piece wiggles while its hint movement scales or turns it.
    static bool Wiggles(const Tile* tile) {
        // The tile must have a top item, which holds for the tiles that Wiggling passes in.
        const engine::Transform& shown = tile->GetTopDown()->transform();
        return std::abs(shown.localScale().x - 1.0f) > 1e-4f ||
               std::abs(shown.localRotation().z) > 1e-4f;
    }
    std::set<Tile*> Wiggling() const {
        std::set<Tile*> tiles;
        for (Tile* tile : Grid().GetAvailablePieceTiles())
            if (Wiggles(tile))
                tiles.insert(tile);
        return tiles;
    }
    // The tiles whose pieces wiggled at any frame of the next `seconds`.
    std::set<Tile*> WiggledDuring(float seconds) {
        // Looks after each single frame and gathers the results, so a piece that wiggled and came
        // to rest again within the time is still counted.
        std::set<Tile*> tiles;
        for (int frame = 0; frame < Frames(seconds); ++frame) {
            engine.StepFrames(1, FrameSeconds);
            tiles.merge(Wiggling());
        }
        return tiles;
    }
    HintController& Hints() const { return *board->HintController(); }
};

// Red pieces in a row of four and nothing else to link.
constexpr const char* OneMove = R"(
    r r r r
    g b y g)";

// Frames past the idle delay within which the first piece of a hint starts, before the second.
constexpr float Slack = 3 * BoardScene::FrameSeconds;

TEST_F(HintTest, AnUninterruptedIdleDelayShowsTheLinkPieceByPieceAndALinkStopsIt) {
    Load(OneMove);
    EXPECT_TRUE(WiggledDuring(Wait - Slack).empty()) << "before the idle delay";
    // Leads from Slack before the end of the delay to Slack after it, so the start of the hint
    // falls in between.
    Seconds(2 * Slack);
    const std::set<Tile*> first = Wiggling();
    ASSERT_EQ(first.size(), 1u) << "one piece starts, the others follow a step apart";
    const Tile& start = **first.begin();
    EXPECT_EQ(start.yIndex, 1) << "a red piece";
    EXPECT_TRUE(start.xIndex == 0 || start.xIndex == 3) << "the link runs from one end";
    // The other three pieces start one step apart, so three steps and a little slack see the whole
    // link.
    const std::set<Tile*> shown = WiggledDuring(3 * Step + Slack);
    EXPECT_EQ(shown.size(), 4u);
    for (const Tile* tile : shown)
        EXPECT_EQ(tile->yIndex, 1);

    // A link started stops every wiggle of the hint at once.
    Tile* touched = *shown.begin();
    // Raised directly on the event hub, with no touch simulated: the controller reacts to the
    // event alone.
    EventManager::AddedTileToLink(touched, 1, std::make_shared<TileList>(TileList{touched}),
                                  nullptr);
    EXPECT_TRUE(Wiggling().empty());
}

TEST_F(HintTest, TheIdleCountRestartsWheneverTheBoardCannotBeTouched) {
    struct Case {
        const char* name;
        float closedAt;  // seconds into the idle count at which the touch gate shuts for a frame
    };
    const Case cases[] = {
        {"at once", 0.5f},
        {"just before the hint", Wait - 0.5f},
    };
    // The second case tells a restart from a pause: with the gate shut at 4.5 seconds, a count
    // that merely paused would show the hint about half a second later, inside the stretch that
    // has to stay empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(OneMove);
        Seconds(c.closedAt);
        EventManager::DisableTouch();
        Seconds(FrameSeconds);
        EventManager::EnableTouch();
        EXPECT_TRUE(WiggledDuring(Wait - Slack).empty());
        Seconds(2 * Slack);
        EXPECT_EQ(Wiggling().size(), 1u);
    }
}

TEST_F(HintTest, AHintInProgressEndsAtItsNextStepOnceTheTouchGateShuts) {
    Load(OneMove);
    Seconds(Wait + Slack);
    const std::set<Tile*> first = Wiggling();
    ASSERT_EQ(first.size(), 1u);
    EventManager::DisableTouch();
    // The first piece may finish its own wiggle. The stretch is far longer than the three steps in
    // which the others would have started.
    EXPECT_EQ(WiggledDuring(Wait), first) << "no other piece started";
}

TEST_F(HintTest, TwoNeighbouringToolsAreSuggestedAsAComboAndNoPieceMoves) {
    Load(R"(
        B B r
        r r g)");
    // Both tiles share one recorder, so a single play is counted whichever of them shows the
    // effect.
    auto& fx = engine::GameObject::Create("Combo Fx").AddComponent<RecordingParticleGroup>();
    Grid()(0, 1)->comboIndicatorFx = &fx;
    Grid()(1, 1)->comboIndicatorFx = &fx;
    Seconds(Wait + Slack);
    EXPECT_EQ(fx.plays, 1);
    // Either tile may be the one, so the test asks only that the two differ.
    EXPECT_NE(Grid()(0, 1)->ComboSuggestionEffectsArePlaying(),
              Grid()(1, 1)->ComboSuggestionEffectsArePlaying())
        << "one of the two shows it";
    // One second is less than a new idle delay, so a wiggle here could come only from the hint
    // just shown.
    EXPECT_TRUE(WiggledDuring(1.0f).empty());
}

TEST_F(HintTest, HintsSwitchedOffStartNoRoutineAndLetARunningOneFinish) {
    Load(OneMove);
    Seconds(Wait + Slack);
    ASSERT_EQ(Wiggling().size(), 1u);
    board->Progress()->SetHintsOff(true);
    EXPECT_EQ(WiggledDuring(1.0f).size(), 4u) << "the running hint goes on to its end";
    EXPECT_FALSE(Hints().IsHintRoutineRunning());
    // Twice the delay, so a routine started in spite of the switch would have had time to show its
    // hint.
    EXPECT_TRUE(WiggledDuring(2 * Wait).empty());
    EXPECT_FALSE(Hints().IsHintRoutineRunning());

    board->Progress()->SetHintsOff(false);
    // With hints back on, a full idle delay has to pass again, and four steps then cover the
    // starts of all four pieces.
    EXPECT_EQ(WiggledDuring(Wait + 4 * Step).size(), 4u);
}

}  // namespace
}  // namespace glimvale::testing
