/*
 * Turns play requests by key into playback on pooled sources, and the end of a source into an
 * AudioPlaybackFinished event. A request passes the sound or music switch, the choice of a clip
 * and the repeat gate before it takes a source, and a stage that turns it down ends it silently.
 * Tick supplies the one clock reading that every play of a frame shares, then steps the pool. The
 * pool lives from Initialize to Dispose; outside that span plays, stops and pauses do nothing and
 * IsPlaying answers false.
 */
#include "presentation/audio/AudioManager.h"

#include "core/events/EventManager.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/Time.h"
#include "progress/records/Progress.h"

namespace glimvale {

AudioManager::AudioManager(AudioLibrary& audioLibrary, DummyWorkMonitor& routineRunner, Progress& progress)
    : _audioLibrary(audioLibrary),
      _routineRunner(routineRunner),
      _progress(progress),
      // Captures only the manager, so it is stored in place and copying it allocates nothing.
      _onSourceEnded([this](AudioSourceWrapper& source, AudioEnd end) { OnSourceEnded(source, end); }) {}

AudioManager::~AudioManager() = default;

void AudioManager::Initialize() {
    _audioSourcePool = std::make_unique<AudioSourcePool>();
}

void AudioManager::Tick() {
    // Read before the pool steps, so a play requested from an end event raised during Step is
    // stamped with this frame and not the one before.
    _currentFrameTimestamp = engine::Time::unscaledTime();
    if (_audioSourcePool)
        _audioSourcePool->Step();
}

void AudioManager::Dispose() {
    // Cleared while the pool still exists: an end action that arrives during its disposal finds no
    // entry and raises no event. The last play times are kept.
    _audioSignature2NotifiedSource.clear();
    if (_audioSourcePool)
        _audioSourcePool->Dispose();
    _audioSourcePool.reset();
}

void AudioManager::PlaySound(GameAudioType type, Constants::ItemType itemType) {
    if (!_progress.SoundsOff())
        PlayAudioImpl(type, itemType, RandomClip, EndNotification::On);
}

void AudioManager::PlaySoundOnIndex(GameAudioType type, Constants::ItemType itemType, int index) {
    // Without a notification of its own, this play leaves alone one that an earlier PlaySound of
    // the same key still waits for.
    if (!_progress.SoundsOff())
        PlayAudioImpl(type, itemType, index, EndNotification::Off);
}

void AudioManager::PlayMusic(GameAudioType type) {
    if (!_progress.MusicOff())
        PlayAudioImpl(type, Constants::ItemType::None, RandomClip, EndNotification::On);
}

void AudioManager::PlayAudioImpl(GameAudioType type, Constants::ItemType itemType, int index,
                                 EndNotification notify) {
    AudioInfo* info = _audioLibrary.GetAudioInfo(type, itemType);
    if (!info || info->audioClipInfoList.empty())
        return;
    auto& clips = info->audioClipInfoList;
    const int count = static_cast<int>(clips.size());
    AudioClipInfo* chosen = nullptr;
    // A negative index asks for a random clip, and an entry with playRandomly set ignores the
    // index given. Otherwise an index at or past the clip count leaves `chosen` null and nothing
    // plays.
    if (index < 0 || info->playRandomly) {
        // A single clip has no alternative, so its mark is dropped to let it repeat.
        if (count == 1)
            clips.front().isplaying = false;
        int unmarked = 0;
        for (const AudioClipInfo& clip : clips)
            unmarked += clip.isplaying ? 0 : 1;
        // Without this reset the draw below would ask for the range 0 to -1, which
        // uniform_int_distribution does not allow.
        if (unmarked == 0) {
            // Only one clip is ever marked; should more be, every clip is a candidate again.
            for (AudioClipInfo& clip : clips)
                clip.isplaying = false;
            unmarked = count;
        }
        // `draw` counts unmarked clips only. With three clips and clip 1 marked, `unmarked` is 2;
        // a draw of 1 passes clip 0, skips clip 1 and takes clip 2.
        int draw = std::uniform_int_distribution<int>(0, unmarked - 1)(_clipRandom);
        for (AudioClipInfo& clip : clips) {
            if (clip.isplaying)
                continue;
            if (draw-- == 0) {
                chosen = &clip;
                break;
            }
        }
    } else if (index < count) {
        chosen = &clips[static_cast<std::size_t>(index)];
    }
    if (chosen)
        PlaySoundWithAudioSource(*info, *chosen, notify);
}

void AudioManager::PlaySoundWithAudioSource(AudioInfo& info, AudioClipInfo& clip, EndNotification notify) {
    if (!_audioSourcePool)
        return;
    const AudioInfo::Signature key = info.GetSignature();
    const auto last = _audioSignature2LastPlayedTime.find(key);
    // The exact float comparison works because plays of one frame store the very same reading. A
    // refused play returns before the time is stored, so repeated requests do not push the delay
    // further out.
    if (last != _audioSignature2LastPlayedTime.end() && last->second != _currentFrameTimestamp &&
        _currentFrameTimestamp - last->second < info.minDelayForRepeatInSeconds)
        return;
    AudioSourceWrapper* source = _audioSourcePool->GetAudioSource(info);
    // With no source to be had, neither the played mark nor the last play time changes.
    if (!source)
        return;
    source->SetClip(clip.audioClip);
    source->SetVolume(clip.volume);
    source->SetLoop(info.loop);
    source->SetPriority(info.priority);
    if (!info.audioMixerGroup.empty())
        source->SetOutputAudioMixerGroup(info.audioMixerGroup);
    // The music source is taken whatever it plays: a notification owed for its last track
    // goes with that track.
    if (const auto owed = _audioSignature2NotifiedSource.find(source->PlayingKey);
        owed != _audioSignature2NotifiedSource.end() && owed->second == source)
        owed->second = nullptr;
    // Must follow the check above, which looks up the key the source played before.
    source->PlayingKey = key;
    source->Play(_onSourceEnded);
    // A key waits for its newest source only: of two plays with notification that overlap, the end
    // of the earlier one raises no event.
    if (notify == EndNotification::On)
        _audioSignature2NotifiedSource[key] = source;
    for (AudioClipInfo& other : info.audioClipInfoList)
        other.isplaying = false;
    clip.isplaying = true;
    _audioSignature2LastPlayedTime[key] = _currentFrameTimestamp;
}

void AudioManager::OnSourceEnded(AudioSourceWrapper& source, AudioEnd end) {
    // A copy, since the source may be given a new key once it is back in the pool.
    const AudioInfo::Signature key = source.PlayingKey;
    if (_audioSourcePool)
        _audioSourcePool->ReturnToPool(source);
    const auto notified = _audioSignature2NotifiedSource.find(key);
    if (notified == _audioSignature2NotifiedSource.end() || notified->second != &source)
        return;
    // Nulled before the event goes out, so a listener that plays the same key again registers its
    // new source without having it wiped here.
    notified->second = nullptr;
    if (end == AudioEnd::Finished)
        EventManager::AudioPlaybackFinished(key.AudioType, key.ItemType);
}

void AudioManager::StopSound(GameAudioType type, Constants::ItemType itemType) {
    const AudioInfo* info = _audioLibrary.GetAudioInfo(type, itemType);
    if (info && _audioSourcePool)
        _audioSourcePool->StopAudioSources(*info);
}

void AudioManager::StopAllMusic() {
    // Drops what is owed to every key, sounds included, before the pool stops anything, so an end
    // raised by the stop finds no source to match.
    for (auto& [key, source] : _audioSignature2NotifiedSource)
        source = nullptr;
    if (_audioSourcePool)
        _audioSourcePool->StopAllMusic();
}

engine::Routine AudioManager::StopAllMusicRoutine() {
    for (auto& [key, source] : _audioSignature2NotifiedSource)
        source = nullptr;
    if (_audioSourcePool)
        co_await _audioSourcePool->StopAllMusicRoutine();
}

void AudioManager::StopAllSounds(StopAllReach reach) {
    if (_audioSourcePool)
        _audioSourcePool->StopAllAudioSources(reach);
}

void AudioManager::PauseAllMusic() {
    if (_audioSourcePool)
        _audioSourcePool->PauseAllMusic();
}

void AudioManager::UnPauseAllMusic() {
    if (_audioSourcePool)
        _audioSourcePool->UnPauseAllMusic();
}

void AudioManager::PauseAllSounds() {
    if (_audioSourcePool)
        _audioSourcePool->PauseAllAudioSources();
}

void AudioManager::UnPauseAllSounds() {
    if (_audioSourcePool)
        _audioSourcePool->UnPauseAllAudioSources();
}

void AudioManager::SetAllMusicVolume(float volume) {
    if (_audioSourcePool)
        _audioSourcePool->SetAllMusicVolume(volume);
}

void AudioManager::SetDefaultPreLoadAudioData() {
    _audioLibrary.SetDefaultPreLoadAudioData();
}

int AudioManager::GetCount(GameAudioType type, Constants::ItemType itemType) const {
    // The library is held by reference, so it is not const even in a const method; as_const
    // selects the const overload.
    const AudioInfo* info = std::as_const(_audioLibrary).GetAudioInfo(type, itemType);
    return info ? static_cast<int>(info->audioClipInfoList.size()) : 0;
}

bool AudioManager::IsPlaying(GameAudioType type, Constants::ItemType itemType, float minDurationInSeconds) const {
    const AudioInfo* info = std::as_const(_audioLibrary).GetAudioInfo(type, itemType);
    return info && _audioSourcePool && _audioSourcePool->IsPlaying(*info, minDurationInSeconds);
}

bool AudioManager::AudioIsRandomized(GameAudioType type, Constants::ItemType itemType) const {
    const AudioInfo* info = std::as_const(_audioLibrary).GetAudioInfo(type, itemType);
    return info && info->playRandomly;
}

std::unordered_set<Constants::ButtonClick> AudioManager::GetBannedButtonList() const {
    // Builds a new set on each call: duplicates in the library's list collapse, and changes to the
    // result do not reach the library.
    return {_audioLibrary.BannedButtons.begin(), _audioLibrary.BannedButtons.end()};
}

}  // namespace glimvale
