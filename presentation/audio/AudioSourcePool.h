#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "presentation/audio/AudioLibrary.h"
#include "presentation/audio/AudioSourceWrapper.h"

namespace engine {
class GameObject;
}

namespace glimvale {

// Which pooled sources a stop of all sounds reaches.
enum class StopAllReach {
    MixedSources,  // only sources with an output group other than "Music"
    EverySource,   // every pooled source in use, group or none
};

// The game's sound sources: 90 pooled effect sources on nine children of the object
// "AudioSources" (kept across scene changes) and one music source on that object itself.
// A free source is in the first-in first-out queue with no clip; a source handed out for a
// key is in that key's list until it is freed, and then leaves it, so stopping a key or
// asking whether it plays reaches only sources that play it. The music source never enters
// the queue or a key's list. Step, once per frame, runs the fades, ramps and end detection
// of every source; nothing here allocates once each key has been played once.
class AudioSourcePool {
public:
    static constexpr int SourceObjectCount = 9;
    static constexpr int AudioSourceCountPerObject = 10;
    static constexpr int PooledSourceCount = SourceObjectCount * AudioSourceCountPerObject;
    static constexpr float AudioFadeoutDurationInSeconds = 0.2f;
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view AudioSourcesName = "AudioSources";

    AudioSourcePool();
    ~AudioSourcePool();
    AudioSourcePool(const AudioSourcePool&) = delete;
    AudioSourcePool& operator=(const AudioSourcePool&) = delete;

    // The music source for a music entry (whatever it plays); otherwise the next free source,
    // recorded in the entry's list, or nullptr when all 90 are in use.
    AudioSourceWrapper* GetAudioSource(const AudioInfo& info);
    void ReturnToPool(AudioSourceWrapper& source);
    // Fades out every source in the key's list.
    void StopAudioSources(const AudioInfo& info);
    // Fades out the pooled sources `reach` names, then stops the music source at once.
    void StopAllAudioSources(StopAllReach reach);
    void StopAllMusic();
    // Fades the music source out and waits for the fade.
    engine::Routine StopAllMusicRoutine();
    void PauseAllMusic();
    void UnPauseAllMusic();
    // The music source's volume moves to `volume` over the fade duration.
    void SetAllMusicVolume(float volume);
    void PauseAllAudioSources();
    void UnPauseAllAudioSources();
    // A source in the key's list plays less than `minDurationInSeconds` into its clip.
    bool IsPlaying(const AudioInfo& info, float minDurationInSeconds) const;
    void Step();
    void Dispose();

    AudioSourceWrapper& MusicSource() { return *_musicAudioSource; }
    std::size_t FreeCount() const { return _freeCount; }
    // How many sources the key's list holds.
    std::size_t ListedCount(const AudioInfo& info) const;

private:
    struct Listed {
        std::vector<AudioSourceWrapper*> sources;
    };

    AudioSourceWrapper* TakeFree();
    void PushFree(AudioSourceWrapper& source);
    bool IsPooled(const AudioSourceWrapper& source) const;
    template <class Visit>
    void ForEachListed(Visit&& visit);

    static int _instanceNumber;

    engine::Ref<engine::GameObject> _audioSourceParent;
    std::vector<engine::Ref<engine::GameObject>> _audioSourceObjects;
    std::unordered_map<AudioInfo::Signature, Listed, AudioInfo::SignatureHash> _audioSignature2AudioSources;
    std::vector<AudioSourceWrapper> _pooled;  // the 90, in queue order at start
    std::array<AudioSourceWrapper*, PooledSourceCount> _availableAudioSources{};  // a ring
    std::size_t _freeHead = 0;
    std::size_t _freeCount = 0;
    std::unique_ptr<AudioSourceWrapper> _musicAudioSource;
};

}  // namespace glimvale
