/*
 * Checks tutorials at three depths: the library that picks a flow for a level, single strategies
 * run on a bare stage, and the manager playing a flow on a real board with its HUD. Board tests go
 * through Play, which writes the flow into the fixture's library, builds the scene, switches it on
 * and waits until the board is still. From there a test draws, taps or presses a button, steps
 * frames, and reads the result from the touch locks, the masks, the active strategy and the step
 * index. Time moves only when a test steps the engine, so the frame counts are part of what is
 * being checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/testing/BoardSceneTest.h"
#include "core/constants/EconomyConstants.h"
#include "core/events/EventManager.h"
#include "core/state/CoroutineExecutionManager.h"
#include "core/state/WorkMonitor.h"
#include "core/level/TutorialFlow.h"
#include "level/GameContext.h"
#include "level/GameStateController.h"
#include "level/hud/LevelHud.h"
#include "level/hud/MagicBallPanelController.h"
#include "level/input/PointerDriver.h"
#include "level/input/TouchStateController.h"
#include "level/tutorial/MainMenuTutorialManager.h"
#include "level/tutorial/PointerTutorials.h"
#include "level/tutorial/TutorialDescription.h"
#include "level/tutorial/TutorialManager.h"
#include "level/tutorial/TutorialOverlay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "tools/Tool.h"
#include "tools/powerups/PowerUp.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::TilePosition;
using Constants::TutorialType;
using engine::Vector2;
using engine::Vector2Int;
using testing::BoardSceneTest;

// --- The library -----------------------------------------------------------------------------------

TutorialStep StepOf(TutorialType type) {
    // Only the kind is set. The other fields keep the defaults of TutorialStep, so a test that
    // depends on one of them sets it itself.
    TutorialStep step;
    step.tutorialType = type;
    return step;
}

// An empty library still answers for level 4, so that flow comes from the table and not from
// loaded data. The second half puts a fixed flow on the same level to force a collision and see
// which one wins.
TEST(TutorialLibraryTest, FixedFlowsComeFirstThenTheBlockerTable) {
    TutorialLibrary library;
    const std::optional<TutorialFlow> balloon = library.GetTutorialFlow(4);
    ASSERT_TRUE(balloon);
    EXPECT_EQ(balloon->tutorialName, "NeutralBalloon");
    ASSERT_EQ(balloon->steps.size(), 1u);
    EXPECT_EQ(balloon->steps[0].tutorialType, TutorialType::Blocker);
    EXPECT_EQ(balloon->steps[0].blockerType, ItemType::NeutralBalloon);
    EXPECT_TRUE(balloon->steps[0].skippable);
    EXPECT_TRUE(balloon->steps[0].openTiles.empty());
    EXPECT_EQ(TutorialDescription::Key(balloon->tutorialName, 1), "NeutralBalloon-1");
    EXPECT_FALSE(library.GetTutorialFlow(5)) << "level 5 has no tutorial";

    library.longLinkTutorialFlow = TutorialFlow{"LongLink", 4, {StepOf(TutorialType::Link)}};
    const std::optional<TutorialFlow> fixed = library.GetTutorialFlow(4);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->tutorialName, "LongLink") << "a fixed flow beats the table";
}

TEST(TutorialLibraryTest, TheShippedLibraryTeachesTheFirstLevel) {
    const auto library = engine::Resources::Load<TutorialLibrary>(TutorialLibrary::ResourceName);
    const std::optional<TutorialFlow> first = library->GetTutorialFlow(1);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->steps.empty());
    EXPECT_EQ(first->steps[0].tutorialType, TutorialType::Link);
    EXPECT_EQ(first->steps[0].openTiles.size(), 4u);
}

TEST(TutorialLibraryTest, TheShippedPowerUpLessonsComeAtTheUnlockLevels) {
    const auto loaded = engine::Resources::Load<TutorialLibrary>(TutorialLibrary::ResourceName);
    ASSERT_TRUE(loaded);
    using Constants::PowerUpType;
    // The level is read from the unlock table, so moving an unlock without moving its lesson, or
    // the reverse, fails here.
    for (const PowerUpType type : {PowerUpType::Hammer, PowerUpType::WreckingBall, PowerUpType::MagicBrush}) {
        const int level = Constants::PowerUpUnlockLevel.At(type);
        const std::optional<TutorialFlow> flow = loaded->GetTutorialFlow(level);
        ASSERT_TRUE(flow) << "level " << level;
        ASSERT_FALSE(flow->steps.empty());
        EXPECT_EQ(flow->steps.front().tutorialType, TutorialType::PowerUp);
        // Later steps are checked too: a lesson that points at one power-up and then has another
        // one used would pass a test of the first step alone.
        for (const TutorialStep& step : flow->steps)
            EXPECT_EQ(step.powerUpType, type) << flow->tutorialName;
    }
}

// A flow the strategies cannot play is refused as the library loads, not when a level meets it.
TEST(TutorialLibraryTest, RefusesFlowsNoStrategyCanPlay) {
    // `problem` is a fragment of the expected message, not the whole of it, so the wording around
    // it may change freely.
    struct Case {
        const char* step;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"tutorialType": "Booster"})", "a Booster step has no level strategy"},
        {R"({"tutorialType": "Blocker", "blockerType": "RedPiece"})", "needs a blocker kind"},
        {R"({"tutorialType": "Menu", "menuType": "Task"})", "a Menu step waits for no move"},
        {R"({"tutorialType": "Sideways"})", "\"Sideways\" is not a tutorial step kind"},
        {R"({"tutorialType": "Link", "openTiles": [{"x": 9, "y": 0}]})", "steps[0].openTiles[0].x: 9 is outside"},
        {R"({"tutorialType": "Link", "colour": 1})", "unknown field \"colour\""},
    };
    for (const Case& c : cases) {
        // The step is pasted in as the only entry of an otherwise sound flow, so a refusal can
        // only come from the step. The closing "]}}" ends the step list, the flow and the asset.
        const nlohmann::json asset = nlohmann::json::parse(
            std::string(R"({"introductionTutorialFlow": {"tutorialName": "Link", "levelIndex": 1, "steps": [)") +
            c.step + "]}}");
        // Reaching the line after the load means that the step was accepted. An exception of
        // another type is not caught here and fails the whole test.
        try {
            TutorialLibrary::FromAsset(asset);
            ADD_FAILURE() << c.step << " was taken";
        } catch (const LevelFormatException& error) {
            // The message has to name both the problem and the flow that holds it, so that whoever
            // edits the asset can find the place.
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("introductionTutorialFlow"), std::string::npos) << error.what();
        }
    }
}

TEST(TutorialDescriptionTest, HighlightsTheWordBetweenStars) {
    const std::string normal(TutorialDescription::NormalMarkup);
    const std::string highlight(TutorialDescription::HighlightMarkup);
    struct Case {
        std::string raw;
        std::string shown;
    };
    // The last case starts with a star, and no normal markup may come before the highlight: "*Tap*
    // it" opens with the highlight directly, not with an empty normal run.
    const Case cases[] = {
        {"Link three pieces", normal + "Link three pieces"},
        {"Link *three* pieces", normal + "Link " + highlight + "three" + normal + " pieces"},
        {"*Tap* it", highlight + "Tap" + normal + " it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialDescription::Markup(c.raw), c.shown) << c.raw;
}

// --- The strategy loop -----------------------------------------------------------------------------

// A strategy whose rounds end at once, counting them.
class CountingStrategy final : public TutorialStrategy {
public:
    using TutorialStrategy::TutorialStrategy;
    int rounds = 0;

protected:
    // The co_return makes this a coroutine although it never waits. The round is over as soon as
    // it starts, which is the hardest case for the loop that repeats rounds.
    engine::Routine StrategyRoutine() override {
        ++rounds;
        co_return;
    }
};

// An empty component, needed only because a coroutine must be started on a behaviour.
class Host final : public engine::MonoBehaviour {};

// One round runs inside StartCoroutine and one more in each of the 10 frames, giving 11. If the
// loop did not wait a frame between rounds, StartCoroutine would never return.
TEST(TutorialStrategyTest, ARoundThatEndsAtOnceWaitsAFrameBeforeTheNext) {
    // The engine comes first because the game objects below are created in it.
    engine::Engine engine;
    Host& host = engine::GameObject::Create("Host").AddComponent<Host>();
    TutorialStage stage;
    CountingStrategy strategy(stage, 0.0f);
    int lockRequests = 0;
    // Counts a lock as +1 and a release as -1, so 1 means held once and 0 means balanced. It is
    // set before Initialize so that no request is missed.
    strategy.OnToggleLocks = [&](bool locked) { lockRequests += locked ? 1 : -1; };
    strategy.Initialize({});
    host.StartCoroutine(strategy.PlayTutorial());
    EXPECT_EQ(strategy.rounds, 1);
    EXPECT_EQ(lockRequests, 1);
    engine.StepFrames(10, 0.02f);
    EXPECT_EQ(strategy.rounds, 11);
    strategy.Dispose();
    EXPECT_EQ(lockRequests, 0) << "disposal releases what the set-up locked";
}

// --- The manager on a board ------------------------------------------------------------------------

// The level's power-ups as a test sees them: one button per kind under a HUD row, a stock, the
// free uses granted and the press listener.
class FixturePowerUps final : public ITutorialPowerUps {
public:
    // The hammer sits between two siblings on purpose. Once lifted out and merely appended again
    // it would land at index 2, so a check for index 1 proves that its old place was restored.
    FixturePowerUps() {
        row = &engine::GameObject::Create("Power Up Row");
        for (const char* name : {"Before", "Hammer", "After"}) {
            engine::GameObject& child = engine::GameObject::Create(name);
            child.transform().SetParent(&row->transform(), false);
        }
        hammer = &row->transform().GetChild(1).gameObject();
    }
    // The same button answers for every kind, which is enough because the tests using this class
    // teach only the hammer.
    engine::GameObject* Button(Constants::PowerUpType) override { return hammer; }
    int Stock(Constants::PowerUpType) const override { return stock; }
    // Counts the call and leaves the stock alone, so a test can tell a granted use from one
    // already owned.
    void GrantFreeUse(Constants::PowerUpType) override { ++granted; }
    // Assigning drops the earlier listener, as the interface asks. An empty function leaves
    // `pressed` false when tested, which is how a test sees that the listener was removed.
    void SetPressedListener(Constants::PowerUpType, std::function<void()> listener) override {
        pressed = std::move(listener);
    }

    engine::GameObject* row = nullptr;
    engine::GameObject* hammer = nullptr;
    int stock = 0;
    int granted = 0;
    std::function<void()> pressed;
};

// A level scene's root, its HUD and its tutorial playing a level drawn as a picture, whose
// place is the player's next level (1), where the flow under test is the introduction.
class TutorialTest : public BoardSceneTest {
protected:
    // Four reds in an arc: (0, 1), (1, 2), (2, 2), (3, 1).
    static constexpr std::string_view Arc =
        "b g b g b\n"
        "g b g b g\n"
        "y r r y g\n"
        "r y y r b\n"
        "b g b g b";
    // The picture's bottom line is y 0, so "r y y r b" is y 1 and gives (0, 1) and (3, 1). The
    // order matters: Draw follows it as a path, and a forced start opens its first entry.
    static inline const std::vector<TilePosition> ArcTiles{{0, 1}, {1, 2}, {2, 2}, {3, 1}};

    TutorialTest() : TutorialTest(true) {}
    // Without the fixture's power-ups the tutorial finds the HUD's own buttons.
    explicit TutorialTest(bool fixturePowerUps) {
        // Play writes the flow into this member later, so the tests depend on the tutorial reading
        // this very library.
        container.Bind<TutorialLibrary>().FromInstance(library);
        if (fixturePowerUps)
            container.Bind<ITutorialPowerUps>().FromInstance(powerUps);
    }

    // The flow plays at `levelIndex`, the level after the player's.
    void Play(std::vector<TutorialStep> steps, std::string_view picture = Arc, int levelIndex = 1) {
        // The player's level is the last one finished, so a flow for level 9 needs the player at
        // 8. It is set before the scene is built, as the tutorial looks up its flow by the next
        // level.
        container.Resolve<Progress>().SetPlayerLevel(levelIndex - 1);
        // The introduction slot is used for any level. The name "Link" also selects the
        // description text, whatever kinds of step the flow holds.
        library.introductionTutorialFlow = TutorialFlow{"Link", levelIndex, std::move(steps)};
        context = &AddLevelSceneRoot(EndlessLevel(picture));
        engine::GameObject& hud = BuildLevelHud(container);
        manager = &BuildLevelTutorial(container, *context, hud, hud.GetComponentInChildren<MagicBallPanelController>());
        managerObject = &manager->gameObject();
        // Switched on last, when the board, HUD and tutorial have been built and joined, so that
        // start-up finds them in place.
        context->gameObject().SetActive(true);
        Step(2);
        // Gives the board up to 300 frames to settle. The two frames after it let the tutorial
        // open its first step before the test looks.
        StepUntilStill(*context->GetBoard(), 300);
        Step(2);
    }

    Board& PlayedBoard() const { return *context->GetBoard(); }
    bool TouchOpen() const { return PlayedBoard().GameStateController()->IsTouchEnabled(); }
    bool Closed(int x, int y) const { return PlayedBoard().TouchStateController()->IsCellClosed(x, y); }
    // The cells the finger may use.
    std::vector<TilePosition> UnlockedTiles() const {
        // A cell counts only if it has a tile, lies inside the border and is touchable. The list
        // runs column by column, so it is compared through SameTiles and not entry by entry.
        std::vector<TilePosition> open;
        const TileMatrix& grid = *PlayedBoard().TileMatrix();
        const TouchStateController& touch = *PlayedBoard().TouchStateController();
        for (int x = 0; x < grid.Width(); ++x)
            for (int y = 0; y < grid.Height(); ++y)
                if (grid(x, y) && grid(x, y)->IsInsideBorder() && touch.IsTileTouchable(*grid(x, y)))
                    open.push_back({x, y});
        return open;
    }
    // Throws instead of returning null, so a test that finds a menu step or no step stops with a
    // message. The reference is good only while that step is active.
    BoardTutorialStrategy& BoardStrategy() const {
        auto* strategy = dynamic_cast<BoardTutorialStrategy*>(manager->ActiveStrategy());
        if (!strategy)
            throw std::logic_error("no board strategy runs");
        return *strategy;
    }
    // The pointer is fed before each engine frame, so that the frame sees the input meant for it.
    // Stepping the engine directly would leave the pointer behind.
    void Step(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            pointer.FeedNextFrame();
            engine.StepFrames(1, FrameSeconds);
        }
    }
    // The path must not be empty. Each further cell gets a frame of its own so that no tile is
    // jumped over: the four arc tiles take 1 + 3 + 2 = 6 frames.
    void Draw(const std::vector<TilePosition>& path) {
        const auto world = [](TilePosition cell) {
            return Vector2(static_cast<float>(cell.x), static_cast<float>(cell.y));
        };
        pointer.Press(world(path.front()));
        Step();
        for (std::size_t index = 1; index < path.size(); ++index) {
            pointer.DragTo(world(path[index]));
            Step();
        }
        pointer.Release();
        Step(2);
    }
    // Calls the button directly, without the pointer, so its handler has finished when this
    // returns and no frame has passed.
    void PressSkip() { manager->tapToSkipButton->GetComponent<engine::Button>()->Press(); }
    bool SkipShown() const { return manager->tapToSkipButton && manager->tapToSkipButton->activeSelf(); }

    static TutorialStep LinkStep(bool forceStart) {
        TutorialStep step = StepOf(TutorialType::Link);
        step.openTiles = ArcTiles;
        step.forceStart = forceStart;
        step.minLinkCount = 4;
        return step;
    }
    // Works on a copy, so the step passed in stays as it was.
    static TutorialStep Skippable(TutorialStep step) {
        step.skippable = true;
        return step;
    }

    TutorialLibrary library;
    FixturePowerUps powerUps;
    PointerDriver pointer{PointerDevice::Touch};
    GameContext* context = nullptr;
    // A tutorial of the scene holds the board; none once the manager is gone.
    bool TutorialHoldsTheBoard() const {
        const ITutorialState* tutorials = ITutorialState::In(engine.ActiveScene());
        return tutorials && tutorials->IsTutorialActive();
    }

    // A plain pointer that dangles once the tutorial has ended and its frame is over. Past that
    // point test managerObject, which turns false when the object is destroyed.
    TutorialManager* manager = nullptr;
    engine::Ref<engine::GameObject> managerObject;
};

// Compares without regard to order by sorting copies by x, then y. Duplicates still count, because
// the ranges must also match in length: {a, a} is not the same as {a}.
static bool SameTiles(std::vector<TilePosition> a, std::vector<TilePosition> b) {
    const auto order = [](TilePosition l, TilePosition r) { return l.x != r.x ? l.x < r.x : l.y < r.y; };
    std::sort(a.begin(), a.end(), order);
    std::sort(b.begin(), b.end(), order);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](TilePosition l, TilePosition r) { return l.x == r.x && l.y == r.y; });
}

TEST_F(TutorialTest, ALinkStepOpensItsTilesCutsTheirHolesAndRunsTheCursorAlongThem) {
    Play({LinkStep(false)});
    EXPECT_TRUE(TutorialHoldsTheBoard());
    EXPECT_TRUE(TouchOpen());
    EXPECT_TRUE(IsStill(PlayedBoard())) << "the closed board holds no work";
    EXPECT_TRUE(SameTiles(UnlockedTiles(), ArcTiles));
    EXPECT_EQ(BoardStrategy().Masks().size(), 4u + 3u) << "a hole per tile and one between each two";
    // Fade and press 0.5 s, four tiles in 0.5 s, release and fade 0.7 s.
    Step(10);
    // The expected length is 0.5 + 0.5 + 0.7 = 1.7 s. The ten frames before it let the strategy
    // build the sequence.
    EXPECT_NEAR(BoardStrategy().CursorSequence().Duration(), 0.5f + 4 * 0.125f + 0.7f, 1e-4f);
    EXPECT_EQ(manager->descriptionField->text(), TutorialDescription::GetDescription("Link", 1));
    EXPECT_NE(manager->descriptionField->text().find("four"), std::string::npos) << "the table's text";
}

// The same four tiles with a forced start: only (0, 1) is open, so the link cannot be begun from
// its other end at (3, 1).
TEST_F(TutorialTest, ForceStartOpensOnlyTheFirstTile) {
    Play({LinkStep(true)});
    EXPECT_TRUE(SameTiles(UnlockedTiles(), {ArcTiles.front()}));
}

TEST_F(TutorialTest, TheTaughtLinkAdvancesAndSkippingTheLastStepEndsTheTutorialWithTouchBack) {
    TutorialStep menu = Skippable(StepOf(TutorialType::Menu));
    Play({LinkStep(false), menu});
    // Four linked tiles meet the step's minimum of four exactly.
    Draw(ArcTiles);
    StepUntilStill(PlayedBoard(), 300);
    Step(2);
    // The index counts from 1, so 2 is the menu step.
    EXPECT_EQ(manager->CurrentTutorialIndex(), 2);
    ASSERT_TRUE(dynamic_cast<MenuTutorialStrategy*>(manager->ActiveStrategy()));
    EXPECT_TRUE(UnlockedTiles().empty()) << "a menu step opens no tile";
    ASSERT_TRUE(SkipShown());

    // No frame is stepped before the checks below, so touch must come back within the press
    // itself.
    PressSkip();
    EXPECT_FALSE(TutorialHoldsTheBoard());
    EXPECT_TRUE(TouchOpen());
    EXPECT_FALSE(Closed(0, 0));
    // Ended inside the button's call: switched off now, gone at the frame's end.
    ASSERT_TRUE(managerObject);
    EXPECT_FALSE(manager->enabled());
    Step();
    EXPECT_FALSE(managerObject);
}

TEST_F(TutorialTest, AStepThatCannotStartEndsTheTutorialAndGivesTouchBack) {
    TutorialStep menu = Skippable(StepOf(TutorialType::Menu));
    menu.menuType = static_cast<Constants::MenuType>(7);
    Play({menu});
    EXPECT_FALSE(TutorialHoldsTheBoard());
    EXPECT_TRUE(TouchOpen());
    // Play has already stepped frames after the failed start, so the object is gone by now and
    // `manager` must not be read.
    EXPECT_FALSE(managerObject);
}

// The tools lie at (1, 2) and (2, 2), and each has four direct neighbours, one of them the other
// tool. Adding them blindly would give 2 + 8 = 10 positions; without repeats there are 8.
TEST_F(TutorialTest, AToolStepOpensTheToolsAndEachNeighbourOnceButCoversOnlyTheTools) {
    TutorialStep tool = StepOf(TutorialType::Tool);
    tool.forceStart = false;
    Play({tool},
         "b g b g b\n"
         "g b g b g\n"
         "y B B y g\n"
         "r y y r b\n"
         "b g b g b");
    const std::vector<TilePosition> expected{{1, 2}, {2, 2}, {1, 3}, {1, 1}, {0, 2}, {2, 3}, {3, 2}, {2, 1}};
    EXPECT_TRUE(SameTiles(manager->OpenTiles(), expected));
    EXPECT_EQ(manager->OpenTiles().size(), expected.size()) << "no position twice";
    EXPECT_TRUE(SameTiles(UnlockedTiles(), expected));
    // Two masks for eight open tiles: the neighbours can be touched but stay under the blackout.
    EXPECT_EQ(BoardStrategy().Masks().size(), 2u);
    for (Tile* tile : context->GetTileOfItems<Tool>())
        EXPECT_TRUE(dynamic_cast<Tool*>(tile->GetItemAtOrder(Constants::ItemOrder::Mid))->isCreatedByUser);
}

TEST_F(TutorialTest, TheBonusHoleIsOneLargeMaskOverTheMiddleOfTheBoard) {
    TutorialStep bonus = StepOf(TutorialType::Bonus);
    bonus.forceStart = false;
    Play({bonus});
    ASSERT_EQ(BoardStrategy().Masks().size(), 1u);
    const engine::GameObject& hole = *BoardStrategy().Masks()[0];
    // The cell is converted to overlay coordinates, because the mask's local position is measured
    // there and not on the board.
    const Vector2 centre = manager->stage.OverlayPointOf(BonusLevelTutorialStrategy::HoleCentreCell);
    EXPECT_NEAR(hole.transform().localPosition().x, centre.x, 1e-3f);
    EXPECT_NEAR(hole.transform().localPosition().y, centre.y, 1e-3f);
    EXPECT_EQ(hole.GetComponent<engine::RectTransform>()->sizeDelta(), BonusLevelTutorialStrategy::HoleSize);
    EXPECT_EQ(UnlockedTiles().size(), 25u) << "the whole board is open";
}

TEST_F(TutorialTest, AMagicBallStepShowsNothingUntilTheThrownBallHasLanded) {
    // The step's own play: the meter throws at once, the step opens the ball's tile.
    Play({StepOf(TutorialType::MagicBall)});
    // The cast to a reference throws if another strategy is active, which ends the test before it
    // can use a wrong object.
    auto& played = dynamic_cast<MagicBallTutorialStrategy&>(*manager->ActiveStrategy());
    ASSERT_TRUE(played.MagicBallOnBoard());
    EXPECT_TRUE(manager->IsTilesLocked());
    const TilePosition at = manager->OpenTiles().front();
    Tile& tile = *(*PlayedBoard().TileMatrix())(at.x, at.y);
    Item* ball = tile.GetItemAtOrder(Constants::ItemOrder::Mid);
    ASSERT_TRUE(ball);
    EXPECT_EQ(ball->itemType, ItemType::MagicBall);

    // A second strategy on the same overlay waits, frame after frame, for a ball to land.
    std::vector<TilePosition> openTiles;
    // The strategy fills the list it is given, so the list is declared first and outlives it.
    MagicBallTutorialStrategy waiting(manager->stage, 0.0f, openTiles);
    int lockRequests = 0;
    // Counts locks only and ignores releases, unlike the balance kept in the strategy loop's test.
    waiting.OnToggleLocks = [&](bool locked) { lockRequests += locked ? 1 : 0; };
    waiting.Initialize({});
    Host& host = engine::GameObject::Create("Host").AddComponent<Host>();
    host.StartCoroutine(waiting.PlayTutorial());
    // A ball already lies on the board, yet nothing may show: the strategy waits for the event of
    // a landing and does not search the tiles.
    Step(30);
    EXPECT_TRUE(waiting.Masks().empty());
    EXPECT_EQ(lockRequests, 0);
    // Raised by hand with the ball that is already there, which stands for a second landing.
    EventManager::ItemAttachedToTile(ball, &tile);
    Step(2);
    EXPECT_FALSE(waiting.Masks().empty());
    EXPECT_EQ(lockRequests, 1);
    // Even in a corner a tile has two direct neighbours, so three is the least for any landing
    // place.
    ASSERT_GE(openTiles.size(), 3u) << "the ball's tile and its neighbours";
    EXPECT_EQ(openTiles.front().x, at.x);
    EXPECT_EQ(openTiles.front().y, at.y);
    waiting.Dispose();
}

TEST_F(TutorialTest, ABlockerStepShowsThePopUpIsAlwaysSkippableAndKeepsTouchShut) {
    TutorialStep blocker = StepOf(TutorialType::Blocker);
    blocker.blockerType = ItemType::NeutralBalloon;
    // Set to false on purpose, to show that the manager offers the skip regardless. Without it
    // nothing could end this step.
    blocker.skippable = false;
    Play({blocker});
    const NewItemPopUp& popUp = *manager->stage.newItemPopUp;
    EXPECT_TRUE(popUp.gameObject().activeSelf());
    EXPECT_EQ(popUp.itemName->text(), "Neutral Balloon!");
    EXPECT_FALSE(TouchOpen());
    ASSERT_TRUE(SkipShown()) << "a step that waits for no move can always be skipped";
    PressSkip();
    EXPECT_FALSE(popUp.gameObject().activeSelf());
    EXPECT_TRUE(TouchOpen());
}

TEST_F(TutorialTest, APowerUpStepGivesAUseOnlyWhenThePlayerHasNone) {
    // Runs the strategy without the manager. Initialize alone decides on the gift: a stock of 0
    // gives one use, a stock of 3 gives none.
    for (const int stock : {0, 3}) {
        powerUps.stock = stock;
        powerUps.granted = 0;
        TutorialStage stage;
        PowerUpTutorialStrategy strategy(stage, powerUps, Constants::PowerUpType::Hammer, [] {});
        strategy.Initialize({});
        EXPECT_EQ(powerUps.granted, stock == 0 ? 1 : 0) << "stock " << stock;
        strategy.Dispose();
    }
}

TEST_F(TutorialTest, PressingThePowerUpPutsItsButtonBackAndAdvances) {
    TutorialStep powerUp = StepOf(TutorialType::PowerUp);
    // The second step keeps the tutorial alive after the press, so the advance can be read from
    // the index.
    Play({powerUp, Skippable(StepOf(TutorialType::Menu))});
    Step(3);
    EXPECT_NE(powerUps.hammer->transform().parent(), &powerUps.row->transform()) << "lifted over the blackout";
    ASSERT_TRUE(powerUps.pressed);
    const std::function<void()> press = powerUps.pressed;  // the press removes its listener
    press();
    EXPECT_EQ(powerUps.hammer->transform().parent(), &powerUps.row->transform());
    EXPECT_EQ(powerUps.hammer->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(manager->CurrentTutorialIndex(), 2);
}

TEST_F(TutorialTest, SkippingAPowerUpStepStillPutsItsButtonBack) {
    TutorialStep powerUp = Skippable(StepOf(TutorialType::PowerUp));
    Play({powerUp});
    Step(3);
    ASSERT_NE(powerUps.hammer->transform().parent(), &powerUps.row->transform());
    // This path never runs the press listener, so putting the button back has to be part of ending
    // the step.
    PressSkip();
    EXPECT_EQ(powerUps.hammer->transform().parent(), &powerUps.row->transform());
    EXPECT_EQ(powerUps.hammer->transform().GetSiblingIndex(), 1);
    EXPECT_FALSE(powerUps.pressed) << "the button's press is the HUD's again";
}

// The shipped lesson's shape on the level's own hammer: point at the button, then at the tile
// to use it on.
class HudPowerUpTutorialTest : public TutorialTest {
protected:
    static constexpr int HammerLevel = 9;
    // A cell holding a red piece in the arc picture. It is the only one the second step opens, so
    // (0, 0) can serve as a closed tile.
    static constexpr TilePosition Target{1, 2};

    HudPowerUpTutorialTest() : TutorialTest(false) {}

    void PlayHammerLesson() {
        TutorialStep point = Skippable(StepOf(TutorialType::PowerUp));
        TutorialStep use = Skippable(StepOf(TutorialType::PowerUpUse));
        use.openTiles = {Target};
        Play({point, use}, Arc, HammerLevel);
        // Looked up after Play, since that is what builds the HUD. The bar is kept because the
        // lifted button no longer has it as parent.
        hammer = engine::GameObject::Find("Hammer Power Up")->GetComponent<PowerUp>();
        bar = engine::GameObject::Find("Power Ups");
        // The cast drops a part frame, and the two extra frames make up for it: a delay of 2.5
        // frames becomes 2 + 2 = 4.
        Step(static_cast<int>(PowerUpTutorialStrategy::DelayInSeconds / FrameSeconds) + 2);
    }
    void Tap(TilePosition cell) {
        pointer.Press(Vector2(static_cast<float>(cell.x), static_cast<float>(cell.y)));
        Step(2);
        pointer.Release();
        Step(1);
    }
    void WaitOutTheSelectionDelay() { Step(static_cast<int>(PowerUp::SelectionDelayInSeconds / FrameSeconds) + 2); }
    // Reads the player's saved count, not the button, so a free use cannot hide in the number.
    int Stock() { return container.Resolve<ProgressUtilities>().GetPowerUpCount(Constants::PowerUpType::Hammer); }

    PowerUp* hammer = nullptr;
    engine::GameObject* bar = nullptr;
};

TEST_F(HudPowerUpTutorialTest, TheLessonLiftsTheRealButtonAndItsPressShowsTheTile) {
    PlayHammerLesson();
    ASSERT_TRUE(dynamic_cast<PowerUpTutorialStrategy*>(manager->ActiveStrategy()));
    EXPECT_NE(hammer->transform().parent(), &bar->transform()) << "lifted over the blackout";
    EXPECT_TRUE(hammer->CanBeUsed()) << "a player with no hammer gets the lesson's use";

    hammer->PowerUpClickAction();
    EXPECT_EQ(hammer->transform().parent(), &bar->transform()) << "back in the HUD on the press";
    EXPECT_TRUE(hammer->IsSelected());
    EXPECT_EQ(manager->CurrentTutorialIndex(), 2);
    Step(2);
    ASSERT_TRUE(dynamic_cast<PowerUpUseTutorialStrategy*>(manager->ActiveStrategy()))
        << "the tile's step shows while the hammer is held";
}

TEST_F(HudPowerUpTutorialTest, OnlyTheTaughtTileTakesTheLessonsFreeUse) {
    PlayHammerLesson();
    // Read after the lesson has given its use. An equal count at the end shows that the hammer
    // spent the gift and not the player's own stock.
    const int stock = Stock();
    hammer->PowerUpClickAction();
    // A tap made before the selection delay is over would not test the tile lock, so the delay is
    // waited out first.
    WaitOutTheSelectionDelay();
    Tap({0, 0});
    EXPECT_TRUE(hammer->IsSelected()) << "a closed tile keeps the hammer in hand";
    EXPECT_FALSE(hammer->IsEffectRunning());
    EXPECT_TRUE(IsStill(PlayedBoard()));

    Tap(Target);
    // Waits for the hammer to let go of touch and for the board to settle, since either may finish
    // last. The cap of 300 frames turns a hang into a failed check below.
    for (int frame = 0; frame < 300 && (hammer->HoldsTouch() || !IsStill(PlayedBoard())); ++frame)
        Step();
    Step(2);
    EXPECT_FALSE(hammer->HoldsTouch());
    EXPECT_FALSE(TutorialHoldsTheBoard()) << "the use ends the lesson";
    EXPECT_EQ(Stock(), stock) << "the lesson's use is free";
    EXPECT_TRUE(TouchOpen());
    EXPECT_FALSE(Closed(0, 0));
}

// --- The main menu's area tutorial ----------------------------------------------------------------

// The menu's area button as the element finder hands it out.
class AreaButtonFinder final : public IInterfaceElementFinder {
public:
    // Any other name gets null, the interface's answer for an element that the screen does not
    // have.
    engine::GameObject* FindElement(std::string_view name) override {
        return name == MainMenuTutorialManager::AreaButtonName ? button : nullptr;
    }
    engine::GameObject* button = nullptr;
};

TEST_F(TutorialTest, TheAreaTutorialShowsAtPlayerLevelOneUntilTheAreaButtonIsPressed) {
    DummyWorkMonitor monitor;
    CoroutineExecutionManager queue(monitor);
    AreaButtonFinder finder;
    Progress& progress = container.Resolve<Progress>();
    // Level 2 goes first as the case where nothing may show. Each round builds its own button and
    // blackout, so the second does not depend on what the first left behind.
    for (const int playerLevel : {2, 1}) {
        progress.SetPlayerLevel(playerLevel);
        engine::GameObject& button = engine::GameObject::Create("Area Button");
        button.AddComponent<engine::RectTransform>();
        button.AddComponent<engine::Button>();
        finder.button = &button;
        engine::GameObject& blackout = engine::GameObject::Create("Blackout");
        blackout.AddComponent<engine::Image>();
        // Starts hidden, so a visible blackout can only be the tutorial's doing.
        blackout.SetActive(false);
        engine::GameObject& object = engine::GameObject::Create("Main Menu Tutorial");
        // Kept inactive while the component is added and given its dependencies, so that it does
        // not start without them.
        object.SetActive(false);
        auto& tutorial = object.AddComponent<MainMenuTutorialManager>();
        tutorial.InstallDependencies(progress, queue, &finder);
        tutorial.blackoutImage = &blackout;
        object.SetActive(true);
        engine.StepFrames(2, FrameSeconds);
        EXPECT_EQ(blackout.activeSelf(), playerLevel == 1) << "player level " << playerLevel;
        if (playerLevel != 1)
            continue;
        // The button is lifted by giving it a canvas of its own, so it can draw above the blackout
        // without changing its parent.
        EXPECT_NE(button.GetComponent<engine::Canvas>(), nullptr) << "lifted over the blackout";
        button.GetComponent<engine::Button>()->Press();
        // One frame passes before the checks, as a removed component may stay until the frame
        // ends.
        engine.StepFrames(1, FrameSeconds);
        EXPECT_FALSE(blackout.activeSelf());
        EXPECT_EQ(button.GetComponent<engine::Canvas>(), nullptr);
    }
}

}  // namespace
}  // namespace glimvale
