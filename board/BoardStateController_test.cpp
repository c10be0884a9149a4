/*
 * Steps a board scene frame by frame and checks when its state machine turns falling or still. The
 * event log supplies counts and frame numbers, so each test starts it at the point from which
 * events should count. The parameterised test adds a probe that samples the board's work just
 * before the board acts on it, and compares that sample with the state reached in the same frame.
 */
#include "board/BoardStateController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardChecker.h"
#include "board/BoardEventLog.h"
#include "board/testing/BoardSceneTest.h"
#include "core/events/EventManager.h"
#include "level/LevelDumper.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Time.h"

namespace glimvale::testing {
namespace {

// Made before the board, so it is updated just before the board steps its state machines.
class FrameProbe final : public engine::MonoBehaviour {
public:
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
    std::function<void()> onUpdate;
};

class BoardStateTest : public BoardSceneTest {
protected:
    BoardStateTest() : BoardSceneTest(TemplatesMadeInCode, 7) {}

public:
    // Runs while the event is being raised, so it records whether a dump existed at that moment
    // and not merely after loading.
    void StillStateStartedEventHandler(const EventArgsBase&) {
        const LevelDumper* dumper = board->LevelDumper();
        dumpTakenBeforeStill = dumper && dumper->GetCurrentLevelDump();
    }

protected:
    int Raised(const std::string& name) const {
        const auto names = log.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    BoardEventLog log;
    bool dumpTakenBeforeStill = false;
};

TEST_F(BoardStateTest, LoadingEntersTheStillStateOnceAfterTakingTheLevelDump) {
    // Started before the load, because the still state is entered during it.
    log.Start();
    EventManager::OnStillStateStarted.Subscribe(this,
                                                &BoardStateTest::StillStateStartedEventHandler);
    LoadBoard(R"(
        b
        -)");
    // The event is static, so the handler must go before the fixture it points to is destroyed.
    EventManager::OnStillStateStarted.Unsubscribe(this,
                                                  &BoardStateTest::StillStateStartedEventHandler);

    EXPECT_TRUE(States().IsBoardStateStill());
    EXPECT_EQ(Raised("StillStateStarted"), 1);
    EXPECT_EQ(Raised("FallStateStarted"), 0);
    EXPECT_TRUE(dumpTakenBeforeStill);
}

TEST_F(BoardStateTest, FallTriggeredBeforeTheFirstLevelIsIgnored) {
    CreateBoard();
    log.Start();
    EventManager::FallTriggered();
    EXPECT_EQ(States().CurrentState(), nullptr);
    EXPECT_EQ(Raised("FallStateStarted"), 0);
}

struct StillCase {
    const char* name;
    const char* picture;
    // Drop requests are made in this many frames, each just before the board's step.
    int framesWithRequests;
};

class BoardStateStillTest : public BoardStateTest,
                            public ::testing::WithParamInterface<StillCase> {};

// The board falls from FallTriggered on, and turns still at the first frame step at which nothing
// on it works, raising StillStateStarted in that frame.
TEST_P(BoardStateStillTest, TheBoardTurnsStillAtTheFirstFrameWithoutWork) {
    auto& probe = engine::GameObject::Create("Probe").AddComponent<FrameProbe>();
    LoadBoard(GetParam().picture);
    int requests = GetParam().framesWithRequests;
    // Starts as true, so until the probe has run the board counts as busy.
    bool workSeenByTheBoard = true;
    probe.onUpdate = [&] {
        // The request comes before the sample, so the sample includes its work. With 10 requests,
        // frames 0 to 9 each make one and frame 10 is the first without.
        if (requests-- > 0)
            Falling().StartDropRoutineOrIncrementDropCounter();
        workSeenByTheBoard = board->HasWorkInProgress();
    };
    // Started after loading, whose own StillStateStarted would otherwise raise the count checked
    // below to two.
    log.Start();
    Falling().StartDropRoutineOrIncrementDropCounter();
    EventManager::FallTriggered();
    EXPECT_FALSE(States().IsBoardStateStill());
    EXPECT_EQ(Raised("FallStateStarted"), 1) << "a change to the current state is ignored";

    int frame = 0;
    // The limit ends a run in which the board never rests; the StillStateStarted count is then
    // zero and the test fails.
    for (; frame < 300; ++frame) {
        engine.Step(FrameSeconds);
        // Checks both directions: turning still while work remains fails, and so does staying in
        // the falling state one frame too long.
        ASSERT_EQ(States().IsBoardStateStill(), !workSeenByTheBoard) << "frame " << frame;
        if (!workSeenByTheBoard)
            break;
    }
    // Here frame is the index of the step that brought rest, so 10 requests demand at least 10.
    EXPECT_GE(frame, GetParam().framesWithRequests);
    ASSERT_EQ(Raised("StillStateStarted"), 1);
    EXPECT_EQ(log.Entries().back().name, "StillStateStarted");
    EXPECT_EQ(log.Entries().back().frame, engine::Time::frameCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardStateStillTest,
                         ::testing::Values(StillCase{"AfterAFall", "b/-/-/-", 0},
                                           StillCase{"AfterADropRequestedEveryFrame", "b", 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardStateTest, TheBoardLeavesNoSubscriptionBehind) {
    // Baselines taken before the board exists, since the scene may have handlers of its own; the
    // test compares with these and not with zero.
    const size_t fallTriggered = EventManager::OnFallTriggered.HandlerCount();
    const size_t started = EventManager::OnItemStartedMoving.HandlerCount();
    LoadBoard("b");
    // Proves that loading did subscribe; without it, equal counts at the end would show nothing.
    EXPECT_GT(EventManager::OnFallTriggered.HandlerCount(), fallTriggered);

    engine::Destroy(board->gameObject());
    // One more frame lets the requested destruction take effect before the handlers are counted.
    engine.Step(FrameSeconds);
    EXPECT_EQ(EventManager::OnFallTriggered.HandlerCount(), fallTriggered);
    EXPECT_EQ(EventManager::OnItemStartedMoving.HandlerCount(), started);
    EXPECT_EQ(BoardChecker::In(engine.ActiveScene()), nullptr)
        << "the scene's board checks go with the board";
}

}  // namespace
}  // namespace glimvale::testing
