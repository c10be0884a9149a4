/*
 * Checks the sound service from request to output, and the sound table from JSON to lookup. The
 * manager tests drive an AudioRig whose frames last 0.05 s, and judge by the starts the null
 * output recorded, the pool's free count and the finished events. Time moves only through Frame
 * and Frames, so plays without a frame between them share one timestamp and pass the repeat gate.
 * Frame counts are chosen to land just past a clip length or the 0.2 s fade, for example 11
 * frames, or 0.55 s, for a 0.5 s clip. The library tests build small tables over the test sound
 * art, except the last, which loads the shipped one.
 */
#include "presentation/audio/AudioManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "presentation/audio/testing/AudioTestSupport.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using testing::AudioRig;
using Call = engine::NullAudioOutput::Call;

// The clip names the output heard start, in order.
std::vector<std::string> Started(const engine::NullAudioOutput& output) {
    // The names are copied into strings, so the list outlives a later Clear of the output.
    std::vector<std::string> clips;
    for (const auto& record : output.Records())
        if (record.call == Call::Start)
            clips.emplace_back(record.Clip());
    return clips;
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() = default;
    AudioRig rig;
    // Declared after `rig` because members are initialised in order of declaration and this one
    // refers into it.
    AudioManager& audio = rig.audioManager;
};

TEST_F(AudioManagerTest, RandomClipsNeverRepeatAndAPlayByNumberMarksItsClip) {
    for (int play = 0; play < 6; ++play) {
        audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
        rig.Frames(3);  // past the repeat delay
    }
    // Three frames make 0.15 s between plays, so the gate refuses none and all six starts are
    // there to compare with their neighbours.
    const auto clicks = Started(rig.Output());
    ASSERT_EQ(clicks.size(), 6u);
    for (std::size_t i = 1; i < clicks.size(); ++i)
        EXPECT_NE(clicks[i], clicks[i - 1]) << i;

    // One clip plays on every random request.
    rig.Output().Clear();
    for (int play = 0; play < 3; ++play)
        audio.PlaySound(GameAudioType::ItemTap, ItemType::None);
    EXPECT_EQ(Started(rig.Output()), (std::vector<std::string>{"Short/1", "Short/1", "Short/1"}));

    // Clip 1 played by number is the one a random draw then avoids: of three clips the
    // draws land on clips 0 and 2 only.
    rig.Output().Clear();
    for (int play = 0; play < 20; ++play) {
        // No frame passes in this loop, so all 40 plays share a timestamp, and they fit within the
        // 90 pooled sources.
        audio.PlaySoundOnIndex(GameAudioType::ItemDamage, ItemType::Bomb, 1);
        audio.PlaySound(GameAudioType::ItemDamage, ItemType::Bomb);
    }
    const auto damage = Started(rig.Output());
    // Starts alternate between the play by number at even positions and the random play at odd
    // ones, so only the odd ones are checked.
    for (std::size_t i = 1; i < damage.size(); i += 2)
        EXPECT_NE(damage[i], "Short/1") << i;
}

// Flags of a stored asset mean nothing at load, and a draw over an entry whose clips are
// all marked still ends.
TEST_F(AudioManagerTest, MarkedClipsNeverStallTheDraw) {
    // Works on a copy of the library, so the marks set here do not touch the entries the rig's
    // manager plays from.
    AudioLibrary library = rig.audioLibrary;
    for (AudioInfo& info : library.DefaultAudioInfoList)
        for (AudioClipInfo& clip : info.audioClipInfoList)
            clip.isplaying = true;
    library.Initialize();
    for (const AudioInfo& info : library.DefaultAudioInfoList)
        for (const AudioClipInfo& clip : info.audioClipInfoList)
            EXPECT_FALSE(clip.isplaying) << info.name;

    // Marks the live entry after loading, a state that playing cannot produce, to reach the branch
    // that makes every clip a candidate again.
    for (AudioClipInfo& clip : rig.audioLibrary.GetAudioInfo(GameAudioType::ItemDamage, ItemType::Bomb)->audioClipInfoList)
        clip.isplaying = true;
    audio.PlaySound(GameAudioType::ItemDamage, ItemType::Bomb);
    EXPECT_EQ(Started(rig.Output()).size(), 1u);
}

TEST_F(AudioManagerTest, TheRepeatGateCountsOnTheSteadyFrameClock) {
    // A key never played plays whenever it is first asked for.
    rig.Frames(1);
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);  // same frame: plays
    rig.Frame();                                                     // 0.05 s later: refused
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
    EXPECT_EQ(Started(rig.Output()).size(), 2u);
    // Also shows that a refused request does not restart the delay. Counted from the refusal one
    // frame ago, only 0.05 s would have passed, which was too short a moment earlier; counted from
    // the last real play it is 0.1 s.
    rig.Frame();  // 0.1 s later: plays
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
    EXPECT_EQ(Started(rig.Output()).size(), 3u);

    // A delay of 0 never refuses.
    rig.Output().Clear();
    // With a delay of 0 the elapsed time is never below it, so a play in each of three successive
    // frames gets through.
    for (int frame = 0; frame < 3; ++frame) {
        audio.PlaySound(GameAudioType::ItemTap, ItemType::None);
        rig.Frame();
    }
    EXPECT_EQ(Started(rig.Output()).size(), 3u);
}

TEST_F(AudioManagerTest, SoundsOffPlaysNothingAndLeavesTheGateAlone) {
    rig.progress.SetSoundsOff(true);
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
    audio.PlaySoundOnIndex(GameAudioType::ButtonClick, ItemType::None, 0);
    EXPECT_TRUE(Started(rig.Output()).empty());
    rig.progress.SetSoundsOff(false);
    // One frame is shorter than the click's delay. Had the two muted requests stored a play time,
    // the next play would be refused and the count would stay at 0.
    rig.Frame();
    audio.PlaySound(GameAudioType::ButtonClick, ItemType::None);
    EXPECT_EQ(Started(rig.Output()).size(), 1u);
    // Music follows its own switch.
    rig.progress.SetMusicOff(true);
    audio.PlayMusic(GameAudioType::MainMenuMusic);
    EXPECT_EQ(Started(rig.Output()).size(), 1u);
}

TEST_F(AudioManagerTest, TheNinetyFirstSoundIsSilentUntilASourceIsFree) {
    // All 90 plays fall in one frame, so the gate lets them through and the pool is what runs out.
    for (int play = 0; play < AudioSourcePool::PooledSourceCount; ++play)
        audio.PlaySound(GameAudioType::PieceShuffle, ItemType::None);
    EXPECT_EQ(rig.Pool().FreeCount(), 0u);
    audio.PlaySound(GameAudioType::PieceShuffle, ItemType::None);
    EXPECT_EQ(Started(rig.Output()).size(), 90u);

    // Music takes its own source, never a pooled one.
    audio.PlayMusic(GameAudioType::MainMenuMusic);
    EXPECT_TRUE(rig.Pool().MusicSource().IsPlaying());

    audio.PlaySound(GameAudioType::ItemTap, ItemType::None);  // 0.5 s: ends first
    EXPECT_EQ(Started(rig.Output()).size(), 91u);             // the music, not the tap
    // The sources come back only when their fade is over: five frames are 0.25 s against a fade of
    // 0.2 s. The music plays on, but it does not figure in the free count.
    audio.StopSound(GameAudioType::PieceShuffle, ItemType::None);
    rig.Frames(5);  // the 0.2 s fade
    EXPECT_EQ(rig.Pool().FreeCount(), 90u);
    audio.PlaySound(GameAudioType::ItemTap, ItemType::None);
    EXPECT_EQ(rig.Pool().FreeCount(), 89u);
}

TEST_F(AudioManagerTest, MusicLeavesTheFreeQueueAlone) {
    audio.PlayMusic(GameAudioType::MainMenuMusic);
    EXPECT_EQ(rig.Pool().FreeCount(), 90u);
    // The music source ends through the same end action as a pooled one. If it were queued as free
    // on its return, the count would rise to 91.
    rig.Frames(30);  // the 1 s track ends
    EXPECT_FALSE(rig.Pool().MusicSource().IsPlaying());
    EXPECT_EQ(rig.Pool().FreeCount(), 90u);
    audio.PlayMusic(GameAudioType::LevelMusic);
    // The same must hold when the track is stopped instead of running out.
    audio.StopAllMusic();
    EXPECT_EQ(rig.Pool().FreeCount(), 90u);
}

TEST(AudioStopAllTest, FadesGroupedSoundsAndStopsMusicAtOnce) {
    struct Case {
        StopAllReach reach;
        bool groupLessPlaysOn;
    };
    // Each case gets a rig of its own, since the first leaves sources faded and music stopped.
    for (const Case c : {Case{StopAllReach::MixedSources, true}, Case{StopAllReach::EverySource, false}}) {
        AudioRig local;
        local.audioManager.PlaySound(GameAudioType::OpenChestLoop, ItemType::None);  // no group
        local.audioManager.PlaySound(GameAudioType::PieceShuffle, ItemType::None);
        local.audioManager.PlayMusic(GameAudioType::MainMenuMusic);
        local.Frame();
        // Drops the records of the starts, so the volume changes counted at the end are those made
        // from the stop onward.
        local.Output().Clear();
        local.audioManager.StopAllSounds(c.reach);
        EXPECT_FALSE(local.Pool().MusicSource().IsPlaying());
        // Still playing right after the stop and again two frames, 0.1 s, later: a pooled sound
        // fades where the music was cut.
        EXPECT_TRUE(local.audioManager.IsPlaying(GameAudioType::PieceShuffle, ItemType::None, 9999));
        local.Frames(2);
        EXPECT_TRUE(local.audioManager.IsPlaying(GameAudioType::PieceShuffle, ItemType::None, 9999));
        local.Frames(3);  // 0.25 s: the fade is over
        EXPECT_FALSE(local.audioManager.IsPlaying(GameAudioType::PieceShuffle, ItemType::None, 9999));
        EXPECT_EQ(local.audioManager.IsPlaying(GameAudioType::OpenChestLoop, ItemType::None, 9999), c.groupLessPlaysOn);
        int volumeSteps = 0;
        for (const auto& record : local.Output().Records())
            volumeSteps += record.call == Call::Volume ? 1 : 0;
        // Several volume changes show a gradual fade and not a single jump to silence.
        EXPECT_GE(volumeSteps, 3);
    }
}

// A freed source leaves its key's list, so stopping or asking about a key never reaches a
// source that now plays another sound.
TEST_F(AudioManagerTest, AFreedSourceLeavesItsKeysList) {
    audio.PlaySound(GameAudioType::ItemTap, ItemType::None);
    const AudioInfo& tap = *rig.audioLibrary.GetAudioInfo(GameAudioType::ItemTap, ItemType::None);
    EXPECT_EQ(rig.Pool().ListedCount(tap), 1u);
    // Eleven frames are 0.55 s, just past the clip's end.
    rig.Frames(11);  // the 0.5 s clip ends
    EXPECT_EQ(rig.Pool().ListedCount(tap), 0u);
    // Filling the whole pool makes sure that the source the tap had used now plays a shuffle.
    for (int play = 0; play < AudioSourcePool::PooledSourceCount; ++play)
        audio.PlaySound(GameAudioType::PieceShuffle, ItemType::None);
    audio.StopSound(GameAudioType::ItemTap, ItemType::None);
    EXPECT_FALSE(audio.IsPlaying(GameAudioType::ItemTap, ItemType::None, 9999));
    rig.Frames(5);
    // Five frames outlast the fade, so if the stop had reached any shuffle, its source would be
    // free by now.
    EXPECT_EQ(rig.Pool().FreeCount(), 0u);
}

// A paused and resumed source keeps its end action and goes back to the pool at its end.
TEST_F(AudioManagerTest, AResumedSourceStillReturnsToThePool) {
    audio.PlaySound(GameAudioType::ItemTap, ItemType::None);
    audio.PauseAllSounds();
    // A pause of 1 s, twice the clip's length: the source must stay taken, as its playback time
    // stands still.
    rig.Frames(20);
    EXPECT_EQ(rig.Pool().FreeCount(), 89u);
    audio.UnPauseAllSounds();
    rig.Frames(11);
    EXPECT_EQ(rig.Pool().FreeCount(), 90u);
}

// Collects the sound types of finished events. The event belongs to EventManager and not to a rig,
// so the destructor has to unsubscribe; otherwise a later test's event would call a destroyed
// object.
class PlaybackFinishedLog {
public:
    PlaybackFinishedLog() { EventManager::OnAudioPlaybackFinished.Subscribe(this, &PlaybackFinishedLog::Heard); }
    ~PlaybackFinishedLog() { EventManager::OnAudioPlaybackFinished.Unsubscribe(this, &PlaybackFinishedLog::Heard); }
    void Heard(const AudioPlaybackFinishedEventArgs& args) { types.push_back(args.AudioType); }
    std::vector<GameAudioType> types;
};

// The end of a track is its source's end of playback: a paused track does not end, and a
// stopped one is not reported.
TEST_F(AudioManagerTest, ATrackEndsWhenItsSourceEndsAndNeverWhilePaused) {
    PlaybackFinishedLog log;
    audio.PlayMusic(GameAudioType::MainMenuMusic);
    rig.Frames(10);  // 0.5 s
    audio.PauseAllMusic();
    // Two seconds of pause, double the track's length, must bring no event.
    rig.Frames(40);
    EXPECT_TRUE(log.types.empty());
    audio.UnPauseAllMusic();
    // Half a second was played before the pause and 0.55 s follows, 1.05 s in all, so the 1 s
    // track has just ended.
    rig.Frames(11);
    EXPECT_EQ(log.types, std::vector<GameAudioType>{GameAudioType::MainMenuMusic});

    audio.PlayMusic(GameAudioType::MainMenuMusic);
    audio.StopAllMusic();
    // Longer than the whole track, so an end that was only delayed by the stop would have shown
    // up.
    rig.Frames(30);
    EXPECT_EQ(log.types.size(), 1u);
}

TEST(AudioLibraryTest, EntriesAreEvenedOutAndOneWithoutClipsIsLeftOut) {
    // In place before the library is built and initialised, so the error about the entry without
    // clips is captured.
    engine::LogCapture log;
    AudioLibrary library = AudioLibrary::FromAsset(nlohmann::json::parse(R"({"AudioInfoList": [
        {"audioType": "ItemTap", "minDelayForRepeatInSeconds": 0.00005, "audioClipInfoList": [{"audioClip": "Long", "volume": 0, "pitch": 0}]},
        {"audioType": "ItemDamage", "itemType": "Bomb"},
        {"audioType": "ItemDamage", "itemType": "Bomb", "audioClipInfoList": [{"audioClip": "Long"}]},
        {"audioType": "PieceShuffle", "audioClipInfoList": [{"audioClip": "Short/1"}]},
        {"audioType": "PieceShuffle", "audioClipInfoList": [{"audioClip": "Short/2"}]}]})"),
                                                   "test", testing::TestSoundArt());
    library.Initialize();
    const AudioInfo* tap = library.GetAudioInfo(GameAudioType::ItemTap, ItemType::None);
    ASSERT_NE(tap, nullptr);
    // A delay of 0.00005 counts as near zero and becomes 0, while a volume or pitch of 0 goes back
    // to its default, 0.5 and 1.
    EXPECT_EQ(tap->minDelayForRepeatInSeconds, 0.0f);
    EXPECT_EQ(tap->audioClipInfoList[0].volume, 0.5f);
    EXPECT_EQ(tap->audioClipInfoList[0].pitch, 1.0f);
    EXPECT_EQ(tap->ToString(), "None - ItemTap");
    // Two entries share this key and the first has no clips. Leaving it out must not stop the
    // second from being registered.
    ASSERT_NE(library.GetAudioInfo(GameAudioType::ItemDamage, ItemType::Bomb), nullptr);
    EXPECT_EQ(library.GetAudioInfo(GameAudioType::PieceShuffle, ItemType::None)->audioClipInfoList[0].audioClip->name(),
              "Short/2");
    // The lookup is exact: an entry for no item does not stand in when a particular item kind is
    // asked for.
    EXPECT_EQ(library.GetAudioInfo(GameAudioType::ItemTap, ItemType::Bomb), nullptr);
    EXPECT_TRUE(log.Contains("AudioInfo for 'Bomb.ItemDamage' has no audio clips"));
}

TEST(AudioLibraryTest, PreloadingFollowsTheLevelsItemsAndSceneChangesLetGo) {
    AudioLibrary library = AudioLibrary::FromAsset(nlohmann::json::parse(R"({"AudioInfoList": [
        {"audioType": "ButtonClick", "preLoadAudioData": true, "audioClipInfoList": [{"audioClip": "Short/1"}]},
        {"audioType": "ItemDamage", "itemType": "Bomb", "audioClipInfoList": [{"audioClip": "Long"}]}]})"),
                                                   "test", testing::TestSoundArt());
    library.Initialize();
    // Both references point at the clip objects the library shares, so the checks below see each
    // later change of their loaded state.
    const auto& click = *library.GetAudioInfo(GameAudioType::ButtonClick, ItemType::None)->audioClipInfoList[0].audioClip;
    const auto& damage = *library.GetAudioInfo(GameAudioType::ItemDamage, ItemType::Bomb)->audioClipInfoList[0].audioClip;
    EXPECT_TRUE(click.isLoaded());
    EXPECT_FALSE(damage.isLoaded());
    library.PreLoadAudioData(ItemType::Bomb);
    EXPECT_TRUE(damage.isLoaded());
    // What was loaded for the Bomb is let go, while the click, marked to preload, stays loaded.
    library.SetDefaultPreLoadAudioData();
    EXPECT_FALSE(damage.isLoaded());
    EXPECT_TRUE(click.isLoaded());
}

TEST(AudioLibraryTest, BrokenEntriesAreRefusedByNameAndField) {
    struct Case {
        const char* entries;
        const char* message;
    };
    // Each message gives the resource name, the entry's index and its quoted name, then the field
    // or clip at fault. The entries without clips still fail on the field under test, because a
    // lack of clips is dealt with at Initialize and not at load.
    const Case cases[] = {
        {R"([{"name": "a", "audioType": "Hum"}])", "test: AudioInfoList[0] (\"a\") audioType \"Hum\" is not known"},
        {R"([{"name": "a", "itemType": 12345}])", "test: AudioInfoList[0] (\"a\") itemType 12345 is not known"},
        {R"([{"name": "a", "audioClipInfoList": [{"audioClip": "Nowhere"}]}])",
         "test: AudioInfoList[0] (\"a\") names the clip \"Nowhere\", which the sound art lacks"},
        {R"([{"name": "a", "loop": "yes"}])", "test: AudioInfoList[0] (\"a\") loop is not true or false"},
    };
    for (const Case& c : cases) {
        try {
            // The case holds only the array, which is wrapped here into the object a whole asset
            // would be.
            AudioLibrary::FromAsset(nlohmann::json::parse(std::string(R"({"AudioInfoList": )") + c.entries + "}"),
                                    "test", testing::TestSoundArt());
            // Reached only when the load did not throw, which is a failure for every case.
            ADD_FAILURE() << c.entries;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.entries;
        }
    }
}

// Every clip the shipped sound table names is in the shipped sound art: the load refuses
// any other.
TEST(AudioLibraryTest, TheShippedTableLoadsOverTheShippedSoundArt) {
    const auto library = engine::Resources::Load<AudioLibrary>(AudioLibrary::ResourceName);
    // Guards the loop below, which would pass without checking anything on an empty table.
    EXPECT_FALSE(library->AudioInfoList.empty());
    for (const AudioInfo& info : library->AudioInfoList) {
        // An entry without clips would load and then be left out by Initialize, so it is caught
        // here.
        EXPECT_FALSE(info.audioClipInfoList.empty()) << info.name;
        EXPECT_EQ(info.name, info.ToString());
    }
}

}  // namespace
}  // namespace glimvale
