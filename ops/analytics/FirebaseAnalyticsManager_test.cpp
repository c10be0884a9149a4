/*
 * Raises game events through the static EventManager and reads back what a recording analytics
 * service received. A real board stands beside the manager, because what it sends depends on the
 * board's size, the moves left and whether the pieces are still. Some events are recorded during
 * the raising call and others a frame or more later, so the tests step the engine before they look
 * for the latter. The last test needs no scene and checks the default parameters alone.
 */
#include "ops/analytics/FirebaseAnalyticsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "progress/records/Progress.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using services::AnalyticsEvent;
using services::AnalyticsValue;

// The analytics manager beside a board of the level scene, its service recording.
class FirebaseAnalyticsManagerTest : public testing::BoardSceneTest {
protected:
    // The player id and the service are in place before the first frame is stepped, because that
    // frame runs the manager's start.
    FirebaseAnalyticsManagerTest() {
        container.Resolve<Progress>().SetUserID("player-1");
        manager = &container.AddComponent<FirebaseAnalyticsManager>(
            engine::GameObject::Create("Analytics"));
        manager->InjectDependencies(&analytics);
        engine.StepFrames(1, FrameSeconds);  // subscribes at its start
    }
    // The manager survives scene changes and a later copy removes itself, so one left alive would
    // displace the next test's. It also holds a pointer to this fixture's recording service, which
    // goes right after this body.
    ~FirebaseAnalyticsManagerTest() override {
        if (FirebaseAnalyticsManager* live = FirebaseAnalyticsManager::Instance.Get())
            engine::DestroyImmediate(live->gameObject());
    }

    // A still board of 5 x 4 random pieces with `moves` moves.
    Board& LoadLevel(int moves) {
        auto level = std::make_shared<LevelFormat>(
            *testing::DrawLevel("^ ^ ^ ^ ^ / * * * * * / * * * * * / * * * * *"));
        // Set before the board loads, since the manager's count of moves left begins from the
        // level's own number.
        level->moveCount = moves;
        LoadBoard(level);
        EXPECT_GE(StepUntilStill(), 0);
        return *board;
    }
    void Step(int frames = 1) { engine.StepFrames(frames, FrameSeconds); }

    // The pointers lead into the service's own list, so they outlive the returned vector but not a
    // clearing of that list.
    std::vector<const AnalyticsEvent*> Named(const std::string& name) const {
        std::vector<const AnalyticsEvent*> found;
        for (const AnalyticsEvent& event : analytics.events)
            if (event.name == name)
                found.push_back(&event);
        return found;
    }
    static std::string TextOf(const AnalyticsEvent& event, const char* parameter) {
        const AnalyticsValue* value = event.Find(parameter);
        return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value)
                                                                     : "<none>";
    }
    // Only a 64-bit integer counts; a missing parameter or another type gives -999, which no test
    // expects.
    static std::int64_t IntegerOf(const AnalyticsEvent& event, const char* parameter) {
        const AnalyticsValue* value = event.Find(parameter);
        return value && std::holds_alternative<std::int64_t>(*value)
                   ? std::get<std::int64_t>(*value)
                   : -999;
    }
    // A lost level ends with 4 blue pieces still to collect and a won one with 0, which is what
    // the "BluePiece" parameter is later compared with.
    void EndLevel(bool success, int movesLeft) {
        EventManager::LevelEnded("level-1", success,
                                 std::make_shared<const TaskDictionary>(
                                     TaskDictionary{{ItemType::BluePiece, success ? 0 : 4}}),
                                 movesLeft, 100, 3, 50, 0, 0);
    }

    services::RecordingAnalytics analytics;
    FirebaseAnalyticsManager* manager = nullptr;
};

// With 20 moves, the fifth ones are 5, 10 and 15, while 17, 18 and 19 leave 3, 2 and 1. Move 20
// would be both a fifth move and the last, but it belongs to the closing run and so is not
// reported.
TEST_F(FirebaseAnalyticsManagerTest, TheFifthMovesAndTheLastThreeReportOnAStillBoardAndTheClosingRunNone) {
    LoadLevel(20);
    ASSERT_EQ(Named("level_start").size(), 1u);
    for (int move = 1; move <= 19; ++move) {
        EventManager::MoveSpent(false);
        Step();
        ASSERT_GE(StepUntilStill(), 0);
        // The still board only releases the waiting move; the extra frames let the delayed event
        // go out before the next move is spent.
        Step(2);
    }
    EventManager::MoveSpent(true);  // the closing run's
    Step(3);

    std::vector<std::int64_t> reported;
    for (const AnalyticsEvent* event : Named("move_spent")) {
        reported.push_back(IntegerOf(*event, "move"));
        EXPECT_EQ(IntegerOf(*event, "tile_count"), 20);
        EXPECT_EQ(TextOf(*event, "player_id"), "player-1");
        EXPECT_EQ(IntegerOf(*event, "session_id"), analytics.sessionId);
    }
    EXPECT_EQ(reported, (std::vector<std::int64_t>{5, 10, 15, 17, 18, 19}));
}

// All five moves fall in one frame, so the fifth is due but not yet judged when the board becomes
// busy and is destroyed. With 30 moves there are 25 left, so only the rule of the fifth move
// applies.
TEST_F(FirebaseAnalyticsManagerTest, AMoveWaitingForItsBoardIsDroppedWhenTheBoardGoes) {
    Board& level = LoadLevel(30);
    for (int move = 1; move <= 5; ++move)
        EventManager::MoveSpent(false);
    EventManager::FallTriggered();  // the board is busy when the fifth move is judged
    engine::Destroy(level.gameObject());
    Step(5);
    EXPECT_TRUE(Named("move_spent").empty());
}

// A lost level's "level_end" is held back until the loss is final. Returning to the level discards
// it, so the later win sends the only one; ExactLevelLost releases a held one and does nothing
// when none is held.
TEST_F(FirebaseAnalyticsManagerTest, AnUndoneLossSendsOneLevelEndAndAFinalLossItsHeldOne) {
    LoadLevel(20);
    EndLevel(false, 0);
    EXPECT_TRUE(Named("level_end").empty());  // the player may buy moves
    EventManager::ReturnedToLevel("level-1", 1);
    EndLevel(true, 2);
    EventManager::LevelWon(75);
    ASSERT_EQ(Named("level_end").size(), 1u);
    EXPECT_EQ(TextOf(*Named("level_end")[0], FirebaseAnalyticsManager::SuccessParameter), "True");
    ASSERT_EQ(Named("buy_5_moves").size(), 1u);
    EXPECT_EQ(IntegerOf(*Named("buy_5_moves")[0], "cost"), CostCalculator::CostOfExtraMoves(1));
    ASSERT_EQ(Named("level_won").size(), 1u);
    // LevelWon passes only 75, so the 2 must have been remembered from the level end before it.
    EXPECT_EQ(IntegerOf(*Named("level_won")[0], "moves_left"), 2);
    EventManager::ExactLevelLost();  // nothing held any more
    EXPECT_EQ(Named("level_end").size(), 1u);

    EndLevel(false, 0);
    EventManager::ExactLevelLost();
    ASSERT_EQ(Named("level_end").size(), 2u);
    const AnalyticsEvent& lost = *Named("level_end")[1];
    EXPECT_EQ(TextOf(lost, FirebaseAnalyticsManager::SuccessParameter), "False");
    EXPECT_EQ(IntegerOf(lost, "BluePiece"), 4);
    EXPECT_GE(analytics.flushes, 2);  // each final level end asks the service to send
}

// A touch counts only when both coordinates lie on the 5 x 4 board. Checking the combined index
// alone would not do: row by row, (5, 0) gives 0 * 5 + 5 = 5, the first tile of the second row,
// and (-1, 2) gives 2 * 5 - 1 = 9, the last tile of that row.
TEST_F(FirebaseAnalyticsManagerTest, TouchesOutsideTheLevelsBoardCountNowhere) {
    EventManager::TileTouched(3, 2);  // before any level started
    LoadLevel(20);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {0, 0}, {4, 3}, {4, 3}, {1, 0}, {5, 0}, {-1, 2}, {0, 4}, {2, 9}})
        EventManager::TileTouched(x, y);
    // The bottom row comes first, so the two touches of (4, 3) are the last number of the last
    // row.
    EXPECT_EQ(manager->TileTouchCountsText(), "1,1,0,0,0/0,0,0,0,0/0,0,0,0,0/0,0,0,0,2/");
    EndLevel(true, 1);
    EXPECT_EQ(TextOf(*Named("level_end")[0], "tile_touch_counts"),
              "1,1,0,0,0/0,0,0,0,0/0,0,0,0,0/0,0,0,0,2/");
}

// The cases sit at the edges of the length ranges: 4 and 6 both make a rocket, 9 and 11 both a
// spinner, and 12 is already a super link.
TEST_F(FirebaseAnalyticsManagerTest, ALinkIsNamedByTheToolItsLengthMakesAndSentTheNextFrame) {
    LoadLevel(20);
    struct Case {
        int length;
        const char* toolName;
    };
    for (const Case& c : {Case{3, "link"}, Case{4, "Rocket"}, Case{6, "Rocket"}, Case{7, "Bomb"},
                          Case{9, "Spinner"}, Case{11, "Spinner"}, Case{12, "super_link"}}) {
        SCOPED_TRACE(c.length);
        // Cleared for each case, so the size of 1 below counts this link alone.
        analytics.events.clear();
        // The path repeats one tile as often as needed, because only its length and the colour
        // passed beside it matter here.
        auto path = std::make_shared<TileList>(std::size_t(c.length), &At(0, 0));
        EventManager::LinkReleased(path, Constants::ItemColor::Red);
        EXPECT_TRUE(Named("link_created").empty());
        Step();
        ASSERT_EQ(Named("link_created").size(), 1u);
        const AnalyticsEvent& link = *Named("link_created")[0];
        EXPECT_EQ(TextOf(link, "tool_name"), c.toolName);
        EXPECT_EQ(TextOf(link, "is_released_link"), "True");
        EXPECT_EQ(TextOf(link, "color"), "Red");
        EXPECT_EQ(IntegerOf(link, "length"), c.length);
    }
}

// No level is loaded, so the level id comes from the player's progress: level 6 reached makes the
// next one "7". The play id joins level, attempt count and player, "7" + "0" + "player-1".
TEST_F(FirebaseAnalyticsManagerTest, BoostersReportOnlyWhenOneIsChosenUnderTheNextLevelsDefaults) {
    Progress& progress = container.Resolve<Progress>();
    progress.SetPlayerLevel(6);
    EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(BoosterDictionary{
        {ItemType::Bomb, false}, {ItemType::Rocket, false}, {ItemType::Spinner, false}}));
    Step(2);
    EXPECT_TRUE(Named("boosters_used").empty());

    // Rocket is left out of the dictionary on purpose: a missing booster must be reported as
    // "False", just like one that was not chosen.
    EventManager::BoostersUsed(std::make_shared<const BoosterDictionary>(
        BoosterDictionary{{ItemType::Bomb, true}, {ItemType::Spinner, true}}));
    Step(2);
    ASSERT_EQ(Named("boosters_used").size(), 1u);
    const AnalyticsEvent& used = *Named("boosters_used")[0];
    EXPECT_EQ(TextOf(used, "bomb"), "True");
    EXPECT_EQ(TextOf(used, "rocket"), "False");
    EXPECT_EQ(TextOf(used, "spinner"), "True");
    EXPECT_EQ(TextOf(used, "level_id"), "7");
    EXPECT_EQ(TextOf(used, "play_id"), "70player-1");
}

// The order is part of what is checked, as the values are read by position. The play id has no
// separators: "level-3" + "2" + "p-9" gives "level-32p-9".
TEST(LevelAttemptRelatedEventDefaultParametersTest, NamesTheSessionPlayerAndAttemptInOrder) {
    const LevelAttemptRelatedEventDefaultParameters defaults(42, "p-9", "level-3", 2);
    std::vector<std::string> names;
    for (const services::AnalyticsParameter& parameter : defaults.Parameters)
        names.push_back(parameter.name);
    EXPECT_EQ(names, (std::vector<std::string>{"session_id", "player_id", "play_id", "level_id",
                                               "attempt_count"}));
    EXPECT_EQ(defaults.Parameters[2].value, AnalyticsValue(std::string("level-32p-9")));
    EXPECT_EQ(defaults.Parameters[0].value, AnalyticsValue(std::int64_t{42}));
}

}  // namespace
}  // namespace glimvale
