#pragma once

#include "platform/di/Container.h"

#include <memory>
#include <optional>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "platform/di/Lifecycle.h"
#include "platform/engine/Coroutine.h"
#include "presentation/audio/AudioLibrary.h"
#include "presentation/audio/AudioSourcePool.h"

namespace glimvale {

class DummyWorkMonitor;
class Progress;

// Plays, stops and throttles the game's sounds and music by key (sound type and item kind),
// on the sources of its pool, and tells when a clip played with an end notification has run
// out (`AudioPlaybackFinished`). Sounds off: PlaySound and PlaySoundOnIndex do nothing; music
// off: PlayMusic does nothing; what already plays goes on.
//
// The repeat gate: a key may play any number of times within one frame and after that frame
// not again until its delay has passed, on the engine's unscaled clock, which only runs
// forward. A random clip is drawn among the clips of the entry not marked as the one played
// last, so with two or more clips none plays twice in a row. The end notification comes from
// the source's own end of playback, so a paused track never ends; stopping cancels it.
// Which clip a random request plays is not reproducible, and draws nothing from the engine's
// Random.
class AudioManager final : public di::IInitializable, public di::ITickable, public di::IDisposable {
public:
    static constexpr int RandomClip = -1;
    using Inject = di::Inject<AudioLibrary&, DummyWorkMonitor&, Progress&>;

    AudioManager(AudioLibrary& audioLibrary, DummyWorkMonitor& routineRunner, Progress& progress);
    ~AudioManager() override;

    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    void PlaySound(GameAudioType type, Constants::ItemType itemType);
    void PlaySoundOnIndex(GameAudioType type, Constants::ItemType itemType, int index);
    void PlayMusic(GameAudioType type);
    void StopSound(GameAudioType type, Constants::ItemType itemType);
    void StopAllMusic();
    engine::Routine StopAllMusicRoutine();
    // Every pooled source that `reach` names fades out; music stops at once.
    void StopAllSounds(StopAllReach reach = StopAllReach::MixedSources);
    void PauseAllMusic();
    void UnPauseAllMusic();
    void PauseAllSounds();
    void UnPauseAllSounds();
    void SetAllMusicVolume(float volume);
    void SetDefaultPreLoadAudioData();

    int GetCount(GameAudioType type, Constants::ItemType itemType) const;
    bool IsPlaying(GameAudioType type, Constants::ItemType itemType, float minDurationInSeconds) const;
    bool AudioIsRandomized(GameAudioType type, Constants::ItemType itemType) const;
    std::unordered_set<Constants::ButtonClick> GetBannedButtonList() const;

    // Null before Initialize and after Dispose.
    AudioSourcePool* Pool() { return _audioSourcePool.get(); }
    AudioLibrary& Library() { return _audioLibrary; }

private:
    enum class EndNotification { Off, On };

    void PlayAudioImpl(GameAudioType type, Constants::ItemType itemType, int index, EndNotification notify);
    void PlaySoundWithAudioSource(AudioInfo& info, AudioClipInfo& clip, EndNotification notify);
    void OnSourceEnded(AudioSourceWrapper& source, AudioEnd end);

    AudioLibrary& _audioLibrary;
    // The last play of each key on the unscaled clock.
    std::unordered_map<AudioInfo::Signature, float, AudioInfo::SignatureHash> _audioSignature2LastPlayedTime;
    // The source each key's end notification waits on; null once it has been raised or
    // cancelled (entries stay, so a key notified again allocates nothing).
    std::unordered_map<AudioInfo::Signature, AudioSourceWrapper*, AudioInfo::SignatureHash> _audioSignature2NotifiedSource;
    DummyWorkMonitor& _routineRunner;
    Progress& _progress;
    std::unique_ptr<AudioSourcePool> _audioSourcePool;
    float _currentFrameTimestamp = 0.0f;
    AudioSourceWrapper::EndAction _onSourceEnded;
    // The clip draws have a generator of their own, seeded unpredictably: a sound never
    // takes a number from the game's random sequence, so a seeded play goes as it would
    // without sound.
    std::minstd_rand _clipRandom{std::random_device{}()};
};

}  // namespace glimvale
