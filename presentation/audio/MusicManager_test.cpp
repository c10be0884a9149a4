/*
 * Drives MusicManager through real events and scene loads on a test rig and checks what reaches
 * the music source. Most tests load a scene, step frames until its music plays, raise an event and
 * look at the source again. A frame is 0.05 s of game time (60 frames make 3 s), so the frame
 * counts are chosen around the 0.2 s fade and the 1 s tracks.
 */
#include "presentation/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/SceneManager.h"
#include "presentation/audio/testing/AudioTestSupport.h"

namespace glimvale {
namespace {

using Call = engine::NullAudioOutput::Call;
using testing::AudioRig;

// The scenes of the build are empty; a load raises the scene change first, as the scene
// service does.
class MusicManagerTest : public ::testing::Test {
protected:
    MusicManagerTest() {
        for (std::string_view name : {Scenes::MainMenuScene, Scenes::LevelScene})
            engine::SceneManager::AddToBuild(std::string(name), [](engine::Scene&) {});
        music.Initialize();
    }
    ~MusicManagerTest() override { music.Dispose(); }

    // What the music source was told, fades aside.
    struct Heard {
        Call call;
        float time;
        std::string clip;
    };
    std::vector<Heard> MusicCalls() {
        std::vector<Heard> heard;
        const int voice = MusicSourceId();
        // Volume records are left out because a fade or ramp writes one in every frame.
        for (const auto& record : rig.Output().Records())
            if (record.voice == voice && record.call != Call::Volume)
                heard.push_back({record.call, record.time, std::string(record.Clip())});
        return heard;
    }
    int MusicSourceId() {
        // The voice of the music source is its audio source's id.
        for (const auto& record : rig.Output().Records())
            if (record.call == Call::Start && record.Group() == "Music")
                return record.voice;
        // No music has started so far; the last test relies on this value.
        return -1;
    }
    void Load(std::string_view scene) {
        EventManager::SceneChanged();
        engine::SceneManager::LoadSceneAsync(scene);
    }

    // Declared before the manager, which keeps references into it: the rig is built first and
    // destroyed last.
    AudioRig rig;
    MusicManager music{rig.audioManager, rig.progress, rig.routines};
};

TEST_F(MusicManagerTest, ALoadedSceneGetsItsMusicAfterTheStopAndTracksTakeTurns) {
    Load(Scenes::MainMenuScene);
    rig.Frames(60);  // 3 s: the 1 s tracks run out twice
    const auto heard = MusicCalls();
    std::vector<std::string> tracks;
    float firstStart = -1.0f;
    for (const Heard& call : heard)
        if (call.call == Call::Start) {
            tracks.push_back(call.clip);
            if (firstStart < 0.0f)
                firstStart = call.time;
        }
    // With fewer than two starts the loop below would compare nothing and pass.
    ASSERT_GE(tracks.size(), 2u);
    // The stop's fade takes its 0.2 s even though nothing was playing before the first load.
    EXPECT_GE(firstStart, 0.2f);
    for (std::size_t i = 1; i < tracks.size(); ++i)
        EXPECT_NE(tracks[i], tracks[i - 1]) << i;
    EXPECT_EQ(music.CurrentScene(), std::string(Scenes::MainMenuScene));
}

TEST_F(MusicManagerTest, TheSwitchFadesTheMusicOutAndBringsItBackTheNextFrame) {
    Load(Scenes::MainMenuScene);
    // 8 frames are 0.4 s: enough for the 0.2 s fade and the frame waits, yet too short for a 1 s
    // track to run out.
    rig.Frames(8);
    ASSERT_TRUE(rig.Pool().MusicSource().IsPlaying());
    // The service hears the click before the toggle flips the setting.
    EventManager::ButtonClicked(Constants::ButtonClick::MusicToggle, false);
    rig.progress.SetMusicOff(true);
    rig.Frames(3);
    EXPECT_TRUE(rig.Pool().MusicSource().IsPlaying());  // 0.15 s into the fade
    // Five frames in all, 0.25 s, which is past the end of the fade.
    rig.Frames(2);
    EXPECT_FALSE(rig.Pool().MusicSource().IsPlaying());

    EventManager::ButtonClicked(Constants::ButtonClick::MusicToggle, false);
    rig.progress.SetMusicOff(false);
    // No stop is running now, so PlaySceneMusic waits for just the one frame.
    rig.Frame();
    EXPECT_TRUE(rig.Pool().MusicSource().IsPlaying());
}

TEST_F(MusicManagerTest, ALossPausesReturningResumesAndAWinFadesOut) {
    Load(Scenes::LevelScene);
    rig.Frames(8);
    ASSERT_TRUE(rig.Pool().MusicSource().IsPlaying());
    EventManager::LevelEnded("1", false, nullptr, 0, 0, 5, 0, 0, 0);
    EXPECT_TRUE(rig.Pool().MusicSource().IsPaused());
    rig.Frames(40);  // paused tracks never end, so nothing new starts
    EXPECT_TRUE(rig.Pool().MusicSource().IsPaused());
    EventManager::ReturnedToLevel("1", 1);
    EXPECT_TRUE(rig.Pool().MusicSource().IsPlaying());
    EventManager::LevelEndGame(true);
    rig.Frames(5);
    EXPECT_FALSE(rig.Pool().MusicSource().IsPlaying());
    // Tells a stop from a pause, since a paused source does not count as playing either.
    EXPECT_FALSE(rig.Pool().MusicSource().IsPaused());
}

TEST_F(MusicManagerTest, OnlyTheSceneTracksEndingPlaysTheNext) {
    Load(Scenes::MainMenuScene);
    rig.Frames(8);
    // Silences the source first, so that any playback seen later must come from the events raised
    // below.
    rig.audioManager.StopAllMusic();
    EventManager::AudioPlaybackFinished(GameAudioType::ButtonClick, Constants::ItemType::None);
    rig.Frames(8);
    EXPECT_FALSE(rig.Pool().MusicSource().IsPlaying());
    EventManager::AudioPlaybackFinished(GameAudioType::MainMenuMusic, Constants::ItemType::None);
    // The accepted event runs a full stop before the next track, so one frame would not be enough
    // here.
    rig.Frames(8);
    EXPECT_TRUE(rig.Pool().MusicSource().IsPlaying());
}

// With music off a closed store resumes nothing: the stopped source holds no clip.
TEST_F(MusicManagerTest, MusicOffKeepsTheSceneSilent) {
    // Set before the load, so PlaySceneMusicRoutine gets through its stop and then starts no
    // track.
    rig.progress.SetMusicOff(true);
    Load(Scenes::MainMenuScene);
    rig.Frames(20);
    EventManager::ButtonClicked(Constants::ButtonClick::PopUpStoreCloseButton, false);
    rig.Frame();
    EXPECT_FALSE(rig.Pool().MusicSource().IsPlaying());
    // Stronger than the check above: no music was started at any time, not even briefly.
    EXPECT_EQ(MusicSourceId(), -1);
}

}  // namespace
}  // namespace glimvale
