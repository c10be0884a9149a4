/*
 * Runs GameContext in a scene one frame at a time and judges it by what shows outside it: the
 * event log, the tiles and the reload count of a recording scene service. The scene tests begin
 * with Play, which builds the level from a picture, steps it until the board rests and only then
 * starts the log; the helpers that reach for the board need that call first. In a picture the last
 * row is y = 0 and x counts from the left. The final test uses the plain fixture instead, because
 * it checks the very start that Play steps past.
 */
#include "level/GameContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "board/BoardEventLog.h"
#include "board/testing/BoardSceneTest.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "board/TileMatrix.h"
#include "core/constants/DebugModeManager.h"
#include "core/events/EventManager.h"
#include "level/GameStateController.h"
#include "core/scenes/testing/RecordingSceneService.h"
#include "level/SessionManager.h"
#include "level/input/PointerDriver.h"
#include "level/input/StateTouchPiece.h"
#include "level/input/TouchStateController.h"
#include "platform/engine/Input.h"
#include "progress/records/Progress.h"
#include "tools/Tool.h"

namespace glimvale {
namespace {

using testing::BoardSceneTest;
using testing::Cell;
using ::testing::ElementsAre;
using testing::MakeLevel;
using Constants::ItemType;
using engine::Input;
using engine::KeyCode;
using engine::Vector2Int;
using Cells = std::vector<Vector2Int>;

using GameContextTest = BoardSceneTest;

using testing::RecordingSceneService;

// A level scene's root playing a level drawn as a picture, with a task the board never
// finishes, so the level runs on; a finger plays it one frame per step.
class LevelSceneRootTest : public BoardSceneTest {
protected:
    LevelSceneRootTest() { container.Bind<IGameSceneManager>().FromInstance(sceneService); }

    // The developer switch is bound before the root is added, so that the context finds it when
    // its dependencies are resolved. Activating the root runs Awake, and the one frame after it
    // runs Start, which makes the board; PlayedBoard would dereference null before that frame.
    GameContext& Play(std::string_view picture, bool developerRun = false) {
        debugMode = DebugModeManager(developerRun);
        container.Bind<DebugModeManager>().FromInstance(debugMode);
        context = &AddLevelSceneRoot(EndlessLevel(picture));
        context->gameObject().SetActive(true);
        engine.StepFrames(1, FrameSeconds);
        EXPECT_TRUE(StepUntilStill(PlayedBoard(), 200));
        // Started only now, so that the events of the opening never enter a test's counts.
        log.Start();
        return *context;
    }

    Board& PlayedBoard() const { return *context->GetBoard(); }
    TouchStateController& Touch() const { return *PlayedBoard().TouchStateController(); }
    Tile& TileAt(int x, int y) const { return *(*PlayedBoard().TileMatrix())(x, y); }

    void Step(int frames = 1) {
        for (int frame = 0; frame < frames; ++frame) {
            // Fed before the engine steps, so that the frame about to run reads this pointer
            // state.
            pointer.FeedNextFrame();
            engine.StepFrames(1, FrameSeconds);
        }
    }
    // Presses on the first cell, drags through the others a frame each, and lets go.
    void DrawAndRelease(const Cells& path) {
        // A cell's indices serve as its world position: cell (2, 0) is pressed at (2.0, 0.0).
        const auto world = [](Vector2Int cell) {
            return engine::Vector2(static_cast<float>(cell.x), static_cast<float>(cell.y));
        };
        pointer.Press(world(path.front()));
        Step();
        // Starts at 1 because the press already covered the first cell. A path of three cells
        // takes one frame for the press, two for the drags and two after the release, five in all.
        for (std::size_t index = 1; index < path.size(); ++index) {
            pointer.DragTo(world(path[index]));
            Step();
        }
        pointer.Release();
        Step(2);
    }
    int Count(std::string_view name) const {
        // Kept in a local so that begin and end belong to the same vector.
        const std::vector<std::string> names = log.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    RecordingSceneService sceneService;
    DebugModeManager debugMode;
    GameContext* context = nullptr;
    PointerDriver pointer;
    BoardEventLog log;
};

TEST_F(LevelSceneRootTest, TheMinimumLinkLengthIsNeverBelowThreeAndCancelsShorterLinks) {
    GameContext& root = Play("b b b b b / r r r r r");
    struct Minimum {
        int asked;
        int set;
    };
    // The order matters: the last entry leaves a minimum of 5 in force, and the links below are
    // judged against it.
    for (const Minimum minimum : {Minimum{2, 3}, Minimum{3, 3}, Minimum{0, 3}, Minimum{5, 5}}) {
        root.SetMinLinkLength(minimum.asked);
        EXPECT_EQ(Touch().MinLinkCount, minimum.set) << "asked for " << minimum.asked;
    }
    // Shorter links come first. They are refused and leave the five red pieces at y = 0 in place,
    // so the link of 5 still finds its full row.
    for (const int length : {3, 4, 5}) {
        SCOPED_TRACE("a link of " + std::to_string(length));
        // Cleared each round, so the counts below speak of one link only.
        log.Clear();
        Cells path;
        for (int x = 0; x < length; ++x)
            path.push_back({x, 0});
        DrawAndRelease(path);
        // One of the two events is expected, never both: lengths 3 and 4 give no LinkCreated and
        // one LinkReleased, length 5 the reverse.
        EXPECT_EQ(Count("LinkCreated"), length >= 5 ? 1 : 0);
        EXPECT_EQ(Count("LinkReleased"), length >= 5 ? 0 : 1);
        ASSERT_TRUE(StepUntilStill(PlayedBoard(), 600));
    }
    root.ResetMinLinkLength();
    EXPECT_EQ(Touch().MinLinkCount, TouchStateController::DefaultMinLinkCount);
}

// The load's still state comes before touch is on, so the scene checks once more at the start.
TEST_F(LevelSceneRootTest, ALevelThatOpensWithoutAMoveIsShuffledAtOnce) {
    // One piece of each colour leaves nothing to link. The largest count starts at 1, so reaching
    // 3 takes a change of colours; moving the four pieces about could not do it.
    Play("r g / b y");
    int largest = 0;
    // The maximum over the four colours is taken because the test does not fix which colour the
    // shuffle gathers.
    for (const ItemType kind : {ItemType::RedPiece, ItemType::GreenPiece, ItemType::BluePiece,
                                ItemType::YellowPiece})
        largest = std::max(largest, PlayedBoard().CurrentPieceCount(kind));
    EXPECT_EQ(largest, 3) << "three of one colour gathered on touching cells";
    EXPECT_TRUE(PlayedBoard().GameStateController()->IsTouchEnabled());
}

TEST_F(LevelSceneRootTest, ALockedTileRefusesLinksAndCellsOutsideTheBorderAreLeftAlone) {
    GameContext& root = Play(". r r r / r r r r");
    // The dot in the picture is (0, 1), a gap within the 4 by 2 rectangle; the other three cells
    // lie left of it, right of it and above it.
    for (const Vector2Int outside : {Vector2Int{0, 1}, Vector2Int{-1, 0}, Vector2Int{4, 0},
                                     Vector2Int{1, 2}}) {
        root.LockTile(outside.x, outside.y);
        root.ReleaseLockTile(outside.x, outside.y);
    }
    // Two rows of four less the gap: 8 - 1 = 7.
    EXPECT_EQ(root.GetAllPlayableTilePositions().size(), 7u);
    for (const Constants::TilePosition cell : root.GetAllPlayableTilePositions())
        EXPECT_FALSE(TileAt(cell.x, cell.y).IsLocked()) << cell.x << ", " << cell.y;

    root.LockTile(1, 0);
    EXPECT_TRUE(TileAt(1, 0).IsLocked());
    // Three cells of one colour meet the default minimum, so only the lock can be what stops this
    // link. The same path is drawn again after the release to prove it.
    DrawAndRelease({{1, 0}, {2, 0}, {3, 0}});
    EXPECT_EQ(Count("LinkCreated"), 0) << "a press on the locked tile starts nothing";

    root.ReleaseLockTile(1, 0);
    EXPECT_FALSE(TileAt(1, 0).IsLocked());
    DrawAndRelease({{1, 0}, {2, 0}, {3, 0}});
    // The log was not cleared in between, so this is the total of both attempts: 0 + 1.
    EXPECT_EQ(Count("LinkCreated"), 1);
}

// The developer panels place tools where the mouse is: at once, or at the next press.
TEST_F(LevelSceneRootTest, ToolsArePlacedByThePlayerUnderTheMouse) {
    GameContext& root = Play("r r r r");
    EventManager::DisableTouch();  // the presses below draw no link
    // A mouse of its own, since the tools go where the mouse is and the fixture's pointer plays
    // the finger.
    PointerDriver mouse(PointerDevice::Mouse);
    // Press and release get a frame each, and the mouse is left resting over cell x, which is
    // where PlaceTool then looks.
    const auto pressAt = [&](int x) {
        mouse.Press(engine::Vector2(static_cast<float>(x), 0.0f));
        mouse.FeedNextFrame();
        engine.StepFrames(1, FrameSeconds);
        mouse.Release();
        mouse.FeedNextFrame();
        engine.StepFrames(1, FrameSeconds);
    };
    pressAt(1);
    root.PlaceTool(ItemType::Bomb);
    // Asked for while the mouse still rests over cell 1 with its button up. A routine that did not
    // wait for a new press would drop the ball there during the next three frames instead of on
    // cell 3.
    root.PlaceMagicBall();
    engine.StepFrames(3, FrameSeconds);
    pressAt(3);
    ASSERT_TRUE(StepUntilStill(PlayedBoard(), 200));

    const auto toolAt = [&](int x) { return TileAt(x, 0).GetTopDown<Tool>(); };
    ASSERT_NE(toolAt(1), nullptr);
    EXPECT_EQ(toolAt(1)->itemType, ItemType::Bomb);
    EXPECT_TRUE(toolAt(1)->isCreatedByUser);
    ASSERT_NE(toolAt(3), nullptr) << "the magic ball waits for the next press";
    EXPECT_EQ(toolAt(3)->itemType, ItemType::MagicBall);
    EXPECT_EQ(toolAt(0), nullptr);
    EXPECT_EQ(toolAt(2), nullptr);
    EventManager::EnableTouch();
}

// Keys held while one is pressed, what the level scene makes of them in a developer run, and
// that a player's run makes nothing of any of them.
struct DeveloperKeys {
    // Forms the first part of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there, such as letters and digits.
    std::string_view name;
    std::vector<KeyCode> held;
    KeyCode pressed;
    bool session;  // a game started through the loading scene
    bool levelEditorLoaded;
    // This and levelsUp are the results in a developer run; a player's run expects 0 for both.
    int reloads;
    int levelsUp;
};

// The cases that expect no reload each lack something the shortcut needs: the held Alt, the
// session or a closed level editor.
const DeveloperKeys DeveloperKeyCases[] = {
    {"AltControlRReloads", {KeyCode::LeftAlt, KeyCode::LeftControl}, KeyCode::R, false, false, 1, 0},
    {"AltControlRWithTheEditorOpen", {KeyCode::LeftAlt, KeyCode::LeftControl}, KeyCode::R, true,
     true, 0, 0},
    {"ControlRWithoutAlt", {KeyCode::LeftControl}, KeyCode::R, true, false, 0, 0},
    {"AltRightPlaysTheNextLevel", {KeyCode::LeftAlt}, KeyCode::RightArrow, true, false, 1, 1},
    {"AltRightWithoutASession", {KeyCode::LeftAlt}, KeyCode::RightArrow, false, false, 0, 0},
    {"AltLeftPlaysTheLevelAgain", {KeyCode::LeftAlt}, KeyCode::LeftArrow, true, false, 1, 0},
    {"AltLeftWithoutASession", {KeyCode::LeftAlt}, KeyCode::LeftArrow, false, false, 0, 0},
    {"RightWithoutAlt", {}, KeyCode::RightArrow, true, false, 0, 0},
};

class DeveloperKeysTest : public LevelSceneRootTest,
                          public ::testing::WithParamInterface<std::tuple<DeveloperKeys, bool>> {};

TEST_P(DeveloperKeysTest, WorkOnlyInADeveloperRun) {
    const auto& [keys, developerRun] = GetParam();
    // The session and the editor flag are set up before Play, so the scene starts with them
    // already in place.
    if (keys.session)
        AddSession();
    sceneService.levelEditorLoaded = keys.levelEditorLoaded;
    Play("r r r", developerRun);
    // Read after the scene has started and before any key, so the check at the end measures only
    // what the keys changed.
    const int playerLevel = container.Resolve<Progress>().PlayerLevel();

    // The held keys go down before the pressed one, and all of them before the first frame, which
    // therefore sees the full combination.
    for (const KeyCode key : keys.held)
        Input::FeedKey(key, true);
    Input::FeedKey(keys.pressed, true);
    // A shortcut that acted on every frame the key is down would count 3 reloads here instead of
    // 1.
    Step(3);  // held on: a press acts once
    for (const KeyCode key : keys.held)
        Input::FeedKey(key, false);
    // Letting go gets a frame of its own before the counts are read, so an action on release would
    // show up too.
    Input::FeedKey(keys.pressed, false);
    Step();

    EXPECT_EQ(sceneService.reloads, developerRun ? keys.reloads : 0);
    EXPECT_EQ(container.Resolve<Progress>().PlayerLevel(),
              playerLevel + (developerRun ? keys.levelsUp : 0));
}

// Eight key cases times two kinds of run make 16 tests, named for example
// AltControlRReloadsInADeveloperRun.
INSTANTIATE_TEST_SUITE_P(
    LevelScene, DeveloperKeysTest,
    ::testing::Combine(::testing::ValuesIn(DeveloperKeyCases), ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "InADeveloperRun" : "InAPlayersRun");
    });

TEST_F(GameContextTest, AtItsStartTheContextCreatesTheBoardAnnouncesItAndLoadsTheLevel) {
    GameContext& context =
        AddLevelSceneRoot(MakeLevel({"R R", "R R"}, {{"R", Cell("Fillable", "RedPiece")}}));
    engine::GameObject& root = context.gameObject();
    // With the fixture's own view withdrawn, the camera found after activation can only have been
    // published by the context's Awake.
    view.Withdraw();
    ASSERT_EQ(LevelView::CameraOf(engine.ActiveScene()), nullptr);
    root.SetActive(true);
    EXPECT_EQ(LevelView::CameraOf(engine.ActiveScene()), camera)
        << "published when the context is made";
    EXPECT_EQ(context.GetBoard(), nullptr) << "the board comes at the start";

    BoardEventLog log;
    // Started before the first frame, unlike in Play, because the opening events are what is
    // checked here.
    log.Start();
    engine.StepFrames(1, FrameSeconds);
    // The match is exact in content and order. The one DisableTouch and the one EnableTouch cancel
    // out, which is why the gate is open afterwards.
    EXPECT_THAT(
        log.Names(),
        ElementsAre("BoardCreated", "DisableTouch", "LevelGoldRewardAmountChanged", "LevelTasksSet",
                    "MoveCountChanged", "StillStateStarted", "EnableTouch", "LevelStarted"));
    Board* board = context.GetBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->transform().parent(), &root.transform());
    // Compares addresses: the board must play the very level object the context holds, not a copy.
    EXPECT_EQ(board->Level(), context.level.get());
    EXPECT_TRUE(board->GameStateController()->IsTouchEnabled());

    context.LockBoard();
    EXPECT_TRUE((*board->TileMatrix())(1, 1)->IsLocked());
    context.ReleaseLockBoard();
    EXPECT_FALSE((*board->TileMatrix())(1, 1)->IsLocked());
}

}  // namespace
}  // namespace glimvale
