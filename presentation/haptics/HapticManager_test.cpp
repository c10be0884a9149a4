/*
 * Sends events through the static event hub and checks what reaches a recording device: the
 * pattern each event plays, the silence once vibrations are switched off, and the pulses of the
 * continuous vibration. The fixture runs Initialize before and Dispose after each test, and time
 * moves on by stepping engine frames.
 */
#include "presentation/haptics/HapticManager.h"

#include <gtest/gtest.h>

#include "core/events/EventManager.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"

namespace glimvale {
namespace {

class HapticManagerTest : public ::testing::Test {
protected:
    HapticManagerTest() { haptics.Initialize(); }
    ~HapticManagerTest() override { haptics.Dispose(); }

    engine::Engine engine;
    engine::TemporaryDataDirectory profile{"glimvale-haptics"};
    Progress progress{ProgressData(Orvek::Extensions::Timestamp(1'700'000'000, 0))};
    DummyWorkMonitor routines;
    services::RecordingHaptics device;
    // Declared last because it is built from the three members above it; it is also destroyed
    // before them.
    HapticManager haptics{progress, routines, device};
};

TEST_F(HapticManagerTest, ButtonsGetTheirPresetAndTheSwitchSilencesCues) {
    EventManager::ButtonClicked(Constants::ButtonClick::LeaveButton, false);
    EventManager::ButtonClicked(Constants::ButtonClick::PlayButton, false);
    EventManager::LevelWon(10);
    EventManager::ShuffleMovementStarted();
    const auto cues = device.Cues();
    // An assertion that stops the test, since the indexing below would read past the end if fewer
    // cues had arrived.
    ASSERT_EQ(cues.size(), 4u);
    EXPECT_EQ(cues[0].pattern, HapticManager::NegativeValues);
    EXPECT_EQ(cues[1].pattern, HapticManager::PositiveValues);
    EXPECT_EQ(cues[2].pattern, HapticManager::ThemeStageValues);
    EXPECT_EQ(cues[3].pattern, HapticManager::PositiveValues);

    progress.SetVibrationsOff(true);
    EventManager::ButtonClicked(Constants::ButtonClick::PlayButton, false);
    // The same button gave a cue above, so an unchanged count shows that the switch took effect.
    EXPECT_EQ(device.CueCount(), 4u);
}

// One hold at a time: a second start changes nothing and the first finish releases it. A
// hold started after a stop pulses again: the stop's interrupt does not outlive it.
TEST_F(HapticManagerTest, TheContinuousVibrationIsOneHoldThatPulsesUntilReleased) {
    EventManager::CurtainStartedBreaking(nullptr);
    EventManager::ShrinkActionStarted(nullptr);
    EXPECT_TRUE(haptics.HoldsContinuousVibration());
    engine.StepFrames(15, 0.1f);  // 1.5 s: pulses at 0, 0.7 and 1.4 s
    EXPECT_EQ(device.CueCount(), 3u);
    EventManager::ShrinkActionFinished(nullptr);
    // Two starts of different kinds were sent, yet this one finish is enough.
    EXPECT_FALSE(haptics.HoldsContinuousVibration());
    // 1.4 s is two pulse periods, so a hold that was still running would show up in the count.
    engine.StepFrames(14, 0.1f);
    EXPECT_EQ(device.CueCount(), 3u);
    EventManager::CurtainFinishedBreaking(nullptr);  // nothing held: nothing to do

    EventManager::ShrinkActionStarted(nullptr);
    engine.StepFrames(8, 0.1f);
    // The new hold pulses at 0 and 0.7 s within its 0.8 s, which makes 3 + 2.
    EXPECT_EQ(device.CueCount(), 5u);
    for (const auto& cue : device.Cues()) {
        EXPECT_EQ(cue.pattern, HapticManager::NegativeValues);
        EXPECT_FLOAT_EQ(cue.seconds, HapticManager::ContinuousVibrationTimeInSeconds);
    }
}

}  // namespace
}  // namespace glimvale
