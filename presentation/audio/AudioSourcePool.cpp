/*
 * Creates the engine sound sources once and lends them out by sound key, with one separate source
 * for music. GetAudioSource takes a source from the front of the free queue and lists it under the
 * sound's signature; ReturnToPool clears it, unlists it and queues it at the back. Stopping and
 * pausing walk those lists, so they reach sources on loan. The fading stops merely begin a fade
 * that Step carries out, so Step has to run every frame for them to end.
 */
#include "presentation/audio/AudioSourcePool.h"

#include <algorithm>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace glimvale {

int AudioSourcePool::_instanceNumber = 1;

AudioSourcePool::AudioSourcePool() {
    engine::GameObject& parent = engine::GameObject::Create(std::string(AudioSourcesName));
    parent.DontDestroyOnLoad();
    _audioSourceParent = &parent;
    // The number moves on once per pool, so the nine children of one pool share a name:
    // AudioSources_1 for the first.
    const std::string childName = engine::Format("{0}_{1}", AudioSourcesName, _instanceNumber++);
    // The queue and the key lists hold raw pointers into this vector; reserving all 90 places
    // first keeps it from reallocating and leaving them dangling.
    _pooled.reserve(PooledSourceCount);
    for (int object = 0; object < SourceObjectCount; ++object) {
        engine::GameObject& child = engine::GameObject::Create(childName, parent.scene());
        child.transform().SetParent(&parent.transform(), false);
        _audioSourceObjects.emplace_back(&child);
        for (int source = 0; source < AudioSourceCountPerObject; ++source) {
            _pooled.emplace_back(child.AddComponent<engine::AudioSource>());
            PushFree(_pooled.back());
        }
    }
    _musicAudioSource = std::make_unique<AudioSourceWrapper>(parent.AddComponent<engine::AudioSource>());
}

AudioSourcePool::~AudioSourcePool() {
    Dispose();
}

void AudioSourcePool::PushFree(AudioSourceWrapper& source) {
    // Writes behind the last queued entry and wraps around: with the head at 85 and 10 queued, 95
    // % 90 gives slot 5.
    _availableAudioSources[(_freeHead + _freeCount) % PooledSourceCount] = &source;
    ++_freeCount;
}

AudioSourceWrapper* AudioSourcePool::TakeFree() {
    while (_freeCount > 0) {
        AudioSourceWrapper* source = _availableAudioSources[_freeHead];
        _freeHead = (_freeHead + 1) % PooledSourceCount;
        --_freeCount;
        // A source that still holds a clip is in use elsewhere: it leaves the queue.
        if (source->Alive() && !source->Clip())
            return source;
    }
    return nullptr;
}

bool AudioSourcePool::IsPooled(const AudioSourceWrapper& source) const {
    return &source != _musicAudioSource.get();
}

AudioSourceWrapper* AudioSourcePool::GetAudioSource(const AudioInfo& info) {
    if (info.IsMusic())
        return _musicAudioSource && _musicAudioSource->Alive() ? _musicAudioSource.get() : nullptr;
    Listed& listed = _audioSignature2AudioSources[info.GetSignature()];
    AudioSourceWrapper* source = TakeFree();
    if (!source)
        return nullptr;
    listed.sources.push_back(source);
    return source;
}

void AudioSourcePool::ReturnToPool(AudioSourceWrapper& source) {
    if (!IsPooled(source))
        return;
    // The clip has to go before the source is queued, because TakeFree drops a queued source that
    // still holds one.
    if (source.Alive())
        source.SetClip(nullptr);
    // GetAudioSource does not set PlayingKey: whoever plays the source must store there the
    // signature it was taken with, or it is not found in its list here.
    if (auto listed = _audioSignature2AudioSources.find(source.PlayingKey); listed != _audioSignature2AudioSources.end())
        std::erase(listed->second.sources, &source);
    if (_freeCount < PooledSourceCount)
        PushFree(source);
}

void AudioSourcePool::StopAudioSources(const AudioInfo& info) {
    const auto listed = _audioSignature2AudioSources.find(info.GetSignature());
    if (listed == _audioSignature2AudioSources.end())
        return;
    // FadeOut only records the fade; Stop and the end action come later from Step, so the list
    // does not change under this loop.
    for (AudioSourceWrapper* source : listed->second.sources)
        source->FadeOut(AudioFadeoutDurationInSeconds);
}

template <class Visit>
void AudioSourcePool::ForEachListed(Visit&& visit) {
    for (auto& [key, listed] : _audioSignature2AudioSources)
        for (AudioSourceWrapper* source : listed.sources)
            visit(*source);
}

void AudioSourcePool::StopAllAudioSources(StopAllReach reach) {
    ForEachListed([reach](AudioSourceWrapper& source) {
        const std::string& group = source.OutputAudioMixerGroup();
        if (reach == StopAllReach::EverySource || (!group.empty() && group != Music))
            source.FadeOut(AudioFadeoutDurationInSeconds);
    });
    StopAllMusic();
}

void AudioSourcePool::StopAllMusic() {
    if (_musicAudioSource && _musicAudioSource->Alive())
        _musicAudioSource->Stop();
}

engine::Routine AudioSourcePool::StopAllMusicRoutine() {
    if (!_musicAudioSource || !_musicAudioSource->Alive())
        co_return;
    // The fade takes its 0.2 s even when nothing is playing. If one is already under way it is
    // kept, and the wait covers what remains of it.
    _musicAudioSource->FadeOut(AudioFadeoutDurationInSeconds);
    while (_musicAudioSource->IsFading())
        co_await engine::NextFrame{};
}

void AudioSourcePool::PauseAllMusic() {
    if (_musicAudioSource && _musicAudioSource->Alive())
        _musicAudioSource->Pause();
}

void AudioSourcePool::UnPauseAllMusic() {
    if (_musicAudioSource && _musicAudioSource->Alive())
        _musicAudioSource->UnPause();
}

void AudioSourcePool::SetAllMusicVolume(float volume) {
    if (_musicAudioSource && _musicAudioSource->Alive())
        _musicAudioSource->RampVolume(volume, AudioFadeoutDurationInSeconds);
}

void AudioSourcePool::PauseAllAudioSources() {
    ForEachListed([](AudioSourceWrapper& source) { source.Pause(); });
    PauseAllMusic();
}

void AudioSourcePool::UnPauseAllAudioSources() {
    ForEachListed([](AudioSourceWrapper& source) { source.UnPause(); });
    UnPauseAllMusic();
}

bool AudioSourcePool::IsPlaying(const AudioInfo& info, float minDurationInSeconds) const {
    const auto listed = _audioSignature2AudioSources.find(info.GetSignature());
    if (listed == _audioSignature2AudioSources.end())
        return false;
    return std::ranges::any_of(listed->second.sources, [minDurationInSeconds](const AudioSourceWrapper* source) {
        return source->IsPlaying() && source->Time() < minDurationInSeconds;
    });
}

std::size_t AudioSourcePool::ListedCount(const AudioInfo& info) const {
    const auto listed = _audioSignature2AudioSources.find(info.GetSignature());
    return listed == _audioSignature2AudioSources.end() ? 0 : listed->second.sources.size();
}

void AudioSourcePool::Step() {
    if (!_audioSourceParent)
        return;
    // Walks the storage and not the key lists, since an end action run from here may return its
    // source and so erase it from a list.
    for (AudioSourceWrapper& source : _pooled)
        source.Step();
    _musicAudioSource->Step();
}

// A second call finds the reference empty and does nothing, so the destructor may follow an
// explicit Dispose.
void AudioSourcePool::Dispose() {
    if (engine::GameObject* parent = _audioSourceParent.Get())
        engine::Destroy(parent);
    _audioSourceParent.Reset();
}

}  // namespace glimvale
