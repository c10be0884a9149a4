/*
 * Checks the audio source by stepping the engine in quarter-second frames and reading back its
 * state, time and settings. Most tests get a source with a clip of a chosen length from the
 * fixture, then play, pause or stop it and compare its time with the frames stepped. The final two
 * look at the output side: which calls a source makes on it and when, and how the null output
 * stores a limited number of them.
 */
#include "platform/presentation/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

// A quarter second is exact in binary, so frame counts land exactly on the clip's end.
constexpr float Frame = 0.25f;

class AudioSourceTest : public ::testing::Test {
protected:
    // Each call creates a new object with its own clip, left stopped, so a test decides when
    // playback begins.
    AudioSource& MakeSource(float clipSeconds) {
        auto& source = GameObject::Create("Speaker").AddComponent<AudioSource>();
        source.SetClip(std::make_shared<AudioClip>("click", clipSeconds));
        return source;
    }

    Engine engine;
};

TEST_F(AudioSourceTest, ClipEndsByItselfWithTimeBackAtZero) {
    AudioSource& source = MakeSource(1.0f);
    source.Play();
    engine.StepFrames(3, Frame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.75f);

    // The fourth frame brings the time to exactly 1.0, which counts as the end because only a time
    // below the length plays on.
    engine.Step(Frame);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.isPaused());
    EXPECT_EQ(source.time(), 0.0f);
    // A further frame must not start the ended clip again.
    engine.Step(Frame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlaysInRealTimeWhateverTheTimeScale) {
    AudioSource& source = MakeSource(1.0f);
    // At scale 0 the scaled frame time is 0, so the time can reach 0.5 only through the unscaled
    // one.
    Time::SetTimeScale(0.0f);
    source.Play();
    engine.StepFrames(2, Frame);
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
}

TEST_F(AudioSourceTest, PauseKeepsTheTimeAndUnPauseCarriesOn) {
    AudioSource& source = MakeSource(1.0f);
    source.Play();
    engine.StepFrames(2, Frame);
    source.Pause();
    // Ten frames are 2.5 s, well past the clip's end, so a clock still running while paused would
    // show.
    engine.StepFrames(10, Frame);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.isPaused());
    EXPECT_FLOAT_EQ(source.time(), 0.5f);

    source.UnPause();
    engine.Step(Frame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.75f);
    // Two frames before the pause and two after it add up to the full 1.0 s.
    engine.Step(Frame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopRewindsAndUnPauseDoesNotRestartAStoppedSource) {
    AudioSource& source = MakeSource(1.0f);
    source.Play();
    engine.Step(Frame);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    // UnPause acts only on a paused source, so after Stop it changes nothing.
    source.UnPause();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    AudioSource& source = MakeSource(1.0f);
    source.Play();
    engine.StepFrames(2, Frame);
    // Playing again at 0.5 s starts over; it neither carries on nor is ignored.
    source.Play();
    EXPECT_EQ(source.time(), 0.0f);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopedClipWrapsAndKeepsPlaying) {
    AudioSource& source = MakeSource(0.5f);
    source.SetLoop(true);
    source.Play();
    engine.StepFrames(3, Frame);
    EXPECT_TRUE(source.isPlaying());
    // The second frame reaches 0.5 and wraps to 0, and the third moves on to 0.25.
    EXPECT_FLOAT_EQ(source.time(), 0.25f);
}

TEST_F(AudioSourceTest, PitchScalesTheRateOfPlayback) {
    AudioSource& source = MakeSource(1.0f);
    source.SetPitch(2.0f);
    source.Play();
    engine.Step(Frame);
    // One frame of 0.25 s at pitch 2 covers 0.5 s of the clip.
    EXPECT_FLOAT_EQ(source.time(), 0.5f);
}

TEST_F(AudioSourceTest, PlayingLoadsTheClipData) {
    AudioSource& source = MakeSource(1.0f);
    EXPECT_FALSE(source.clip()->isLoaded());
    source.Play();
    EXPECT_TRUE(source.clip()->isLoaded());
    // The clip is shared with the source, so unloading through the accessor acts on the same
    // object that Play loaded.
    source.clip()->UnloadAudioData();
    EXPECT_FALSE(source.clip()->isLoaded());
}

TEST_F(AudioSourceTest, ClipOfNoLengthEndsOnTheNextFrame) {
    AudioSource& source = MakeSource(-3.0f);
    EXPECT_EQ(source.clip()->length(), 0.0f);
    // Looping is on to show that a clip of length 0 still ends: wrapping needs a length above 0.
    source.SetLoop(true);
    source.Play();
    engine.Step(Frame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrOnASwitchedOffSource) {
    auto& bare = GameObject::Create("Bare").AddComponent<AudioSource>();
    // A missing clip is a silent no-op, unlike the disabled source below, which warns once.
    bare.Play();
    EXPECT_FALSE(bare.isPlaying());

    LogCapture log;
    AudioSource& source = MakeSource(1.0f);
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(AudioSourceTest, SwitchingOffOrChangingTheClipStopsPlayback) {
    AudioSource& source = MakeSource(1.0f);
    source.Play();
    engine.Step(Frame);
    // Deactivating the object reaches OnDisable, which stops and rewinds the source.
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);

    source.gameObject().SetActive(true);
    // Playback does not resume on reactivation, so it has to be started again before the clip
    // change is tested.
    source.Play();
    source.SetClip(std::make_shared<AudioClip>("other", 2.0f));
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SettingsStayInTheirRanges) {
    AudioSource& source = MakeSource(1.0f);
    struct Case {
        float volume, expectedVolume, pitch, expectedPitch;
        int priority, expectedPriority;
    };
    // The rows cover values inside the ranges, below them, above them and not a number. NaN gives
    // volume 0 but pitch 1, the normal rate.
    const Case cases[] = {
        {0.4f, 0.4f, 1.5f, 1.5f, 10, 10},
        {-1.0f, 0.0f, -2.0f, 0.0f, -5, 0},
        {7.0f, 1.0f, 9.0f, 3.0f, 999, 256},
        {NAN, 0.0f, NAN, 1.0f, 128, 128},
    };
    for (const Case& c : cases) {
        source.SetVolume(c.volume);
        source.SetPitch(c.pitch);
        source.SetPriority(c.priority);
        EXPECT_EQ(source.volume(), c.expectedVolume) << c.volume;
        EXPECT_EQ(source.pitch(), c.expectedPitch) << c.pitch;
        EXPECT_EQ(source.priority(), c.expectedPriority) << c.priority;
    }
    // The position is limited by the clip's length, here 1.0 s, even while the source is stopped.
    source.SetTime(5.0f);
    EXPECT_EQ(source.time(), 1.0f);
}


// The output hears what the source does, in order, at the time it does it; a source that
// ends by itself stops its voice, and a volume set to what it was is not passed on.
TEST_F(AudioSourceTest, TheOutputHearsEveryChangeWithItsTime) {
    AudioSource& source = MakeSource(1.0f);
    source.SetOutputAudioMixerGroup("Effects");
    source.SetVolume(0.5f);  // before playing: no voice to tell
    // The cast is unchecked and relies on the engine using a NullAudioOutput here.
    auto& output = static_cast<NullAudioOutput&>(engine.Audio());
    source.Play();
    engine.Step(Frame);
    source.Pause();
    source.SetVolume(0.25f);
    // The same value a second time must leave no record, so just one Volume call is expected.
    source.SetVolume(0.25f);
    engine.Step(Frame);
    source.UnPause();
    // The source stands at 0.25 s, so three of these frames finish the clip and the fourth must
    // add no call.
    engine.StepFrames(4, Frame);

    using Call = NullAudioOutput::Call;
    struct Expected {
        Call call;
        float time;
    };
    // Times are those of the output, which runs on through the pause: resumed at 0.5, the
    // remaining 0.75 s of the clip ends at 1.25.
    const Expected expected[] = {{Call::Start, 0.0f}, {Call::Pause, 0.25f}, {Call::Volume, 0.25f},
                                 {Call::Resume, 0.5f}, {Call::Stop, 1.25f}};
    const auto records = output.Records();
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].call, expected[i].call) << i;
        EXPECT_FLOAT_EQ(records[i].time, expected[i].time) << i;
        EXPECT_EQ(records[i].voice, source.GetInstanceID()) << i;
    }
    EXPECT_EQ(records[0].Clip(), "click");
    EXPECT_EQ(records[0].Group(), "Effects");
    EXPECT_FLOAT_EQ(records[0].volume, 0.5f);
    // Record 2 is the volume change made during the pause, which reaches the output because a
    // paused voice still exists.
    EXPECT_FLOAT_EQ(records[2].volume, 0.25f);
}

// The ring keeps the newest calls once it is full, and counts them all.
TEST_F(AudioSourceTest, TheNullOutputKeepsTheNewestCalls) {
    NullAudioOutput output;
    for (int voice = 0; voice < static_cast<int>(NullAudioOutput::RecordCapacity) + 3; ++voice)
        output.Stop(voice);
    const auto records = output.Records();
    ASSERT_EQ(records.size(), NullAudioOutput::RecordCapacity);
    // Voices run from 0 to the capacity plus 2, so the three oldest, 0 to 2, have been pushed out
    // and the list starts at 3.
    EXPECT_EQ(records.front().voice, 3);
    EXPECT_EQ(records.back().voice, static_cast<int>(NullAudioOutput::RecordCapacity) + 2);
    EXPECT_EQ(output.CallCount(), NullAudioOutput::RecordCapacity + 3);
}

}  // namespace
}  // namespace engine
