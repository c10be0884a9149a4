/*
 * Drives the mascot's animator by raising events on the hub and checks what track 0 shows
 * afterwards. The fixture holds an engine stepped in fixed frames and a mascot built from inline
 * clips of short, known lengths. Each test raises events, lets engine time pass and compares the
 * current animation's name or state, so clip lengths and waits have to be changed together.
 */
#include "presentation/skeleton/DovraAnimatorComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonData.h"
#include "presentation/skeleton/AnimationRandom.h"

namespace glimvale {
namespace {

constexpr float Frame = 0.02f;

// Idles last 4 s, longer than the 3 s between two.
constexpr const char* MascotSkeleton = R"({"animations": [
  {"name": "idle1", "duration": 4}, {"name": "idle2", "duration": 4}, {"name": "idle3", "duration": 4},
  {"name": "idle4", "duration": 4}, {"name": "idle5", "duration": 4},
  {"name": "stress1", "duration": 1}, {"name": "stress2", "duration": 1},
  {"name": "idleTostress", "duration": 0.5}, {"name": "stressToidle", "duration": 0.5},
  {"name": "happy", "duration": 1}, {"name": "happyToidle", "duration": 0.5},
  {"name": "sad", "duration": 1}, {"name": "sadToidle", "duration": 0.5}]})";

class DovraAnimatorTest : public ::testing::Test {
protected:
    DovraAnimatorTest() {
        AnimationRandom::Seed(11);
        MakeMascot();
    }
    // A new mascot for a new level screen; the old one leaves.
    void MakeMascot() {
        // The old mascot goes at once, so it no longer answers the hub alongside the new one.
        if (mascot)
            engine::DestroyImmediate(*mascot);
        mascot = &engine::GameObject::Create("Dovra");
        // Put together while inactive, so the graphic has its skeleton data before the animator is
        // activated.
        mascot->SetActive(false);
        graphic = &mascot->AddComponent<skeleton::SkeletonGraphic>();
        graphic->SetSkeletonData(std::make_shared<const skeleton::SkeletonData>(
            skeleton::SkeletonData::FromJson(MascotSkeleton)));
        animator = &mascot->AddComponent<DovraAnimatorComponent>();
        mascot->SetActive(true);
    }

    // Rounds to whole frames: 3.1 s at 0.02 s a frame is 155 steps. The added half keeps a
    // quotient just under a whole number from losing a frame.
    void Seconds(float seconds) { engine.StepFrames(static_cast<int>(seconds / Frame + 0.5f), Frame); }
    skeleton::AnimationState& State() { return graphic->animationState(); }
    std::string Current() {
        skeleton::TrackEntryRef entry = State().GetCurrent(0);
        return entry ? entry->animation().name() : "";
    }
    static void StartLevel(bool bonus) {
        EventManager::LevelStarted("1", 20, nullptr, 0, 5, 0, 9, 9, bonus);
    }

    engine::Engine engine;
    engine::GameObject* mascot = nullptr;
    skeleton::SkeletonGraphic* graphic = nullptr;
    DovraAnimatorComponent* animator = nullptr;
};

TEST_F(DovraAnimatorTest, StressesOnceAtThreeMovesUnlessTheLevelIsABonusOrWon) {
    struct Case {
        bool bonus;
        bool won;
        std::vector<int> moves;
        bool stressed;
    };
    // Four moves left is still calm and three is not, so the first two rows sit on either side of
    // the threshold. The last row wins before the count drops.
    const std::vector<Case> cases = {
        {false, false, {5, 4}, false},
        {false, false, {4, 3}, true},
        {true, false, {3, 1}, false},
        {false, true, {2}, false},
    };
    for (const Case& c : cases) {
        MakeMascot();
        StartLevel(c.bonus);
        if (c.won)
            EventManager::LevelEndGame(true);
        for (int moves : c.moves)
            EventManager::MoveCountChanged(moves);
        EXPECT_EQ(animator->stressed(), c.stressed) << "bonus " << c.bonus << " won " << c.won;
        if (c.stressed) {
            EXPECT_EQ(Current(), "idleTostress");
            // 3.1 s outlasts the 0.5 s transition and one 3 s repeat. The name must begin with
            // stress, so a lingering idleTostress would fail.
            Seconds(3.1f);
            EXPECT_EQ(Current().rfind("stress", 0), 0u) << "stressed idles follow";
        }
    }
}

TEST_F(DovraAnimatorTest, AWinCheersAndGoesBackToIdling) {
    EventManager::MoveCountChanged(3);
    Seconds(0.1f);
    EventManager::LevelEndGame(true);
    EXPECT_EQ(Current(), "stressToidle") << "leaves the stress first";
    // End to end the clips change about 0.5, 1.5 and 2.0 s after the win; the checks at about
    // 0.55, 1.55 and 2.05 s fall just behind each change.
    Seconds(0.55f);
    EXPECT_EQ(Current(), "happy");
    Seconds(1.0f);
    EXPECT_EQ(Current(), "happyToidle");
    Seconds(0.5f);
    EXPECT_EQ(Current().rfind("idle", 0), 0u);
}

TEST_F(DovraAnimatorTest, ALossSulksWithoutIdlesUntilThePlayerReturns) {
    EventManager::LevelLost(0);
    EXPECT_EQ(Current(), "sad");
    Seconds(10.0f);
    EXPECT_EQ(Current(), "sad") << "no idles after a loss";
    EventManager::ReturnedToLevel("1", 5);
    Seconds(0.1f);
    EXPECT_EQ(Current(), "sadToidle");
    Seconds(3.5f);
    EXPECT_EQ(Current().rfind("idle", 0), 0u);
}

TEST_F(DovraAnimatorTest, IdlesLongerThanTheRepeatNeverPileUp) {
    // Thirty seconds hold about ten repeats but only some seven idles of 4 s, so queueing on every
    // repeat would build a backlog.
    Seconds(30.0f);
    // Setting the sad face drops whatever waits on the track: the current idle and at most
    // one queued behind it.
    int disposed = 0;
    State().On(skeleton::TrackEventType::Dispose, [&](skeleton::TrackEntry&) { ++disposed; });
    EventManager::LevelLost(0);
    EXPECT_LE(disposed, 2);
}

TEST_F(DovraAnimatorTest, AnEmptyTrackIsNotMixedFrom) {
    State().ClearTracks();
    EXPECT_NO_THROW(EventManager::MoveCountChanged(2));
    EXPECT_EQ(Current(), "idleTostress");
    // The stress transition has filled the track, so it is emptied again for the second event.
    State().ClearTracks();
    EXPECT_NO_THROW(EventManager::LevelLost(0));
    EXPECT_EQ(Current(), "sad");
}

}  // namespace
}  // namespace glimvale
