/*
 * Adds timed volume changes and an end-of-playback report to one engine sound source. FadeOut and
 * RampVolume only note a start time, a length and volumes; Step works out the current volume from
 * game time and, at the end of a fade, calls Stop. Both ways for playback to end, Stop and the
 * check in Step, go through End, which runs the action given to Play.
 */
#include "presentation/audio/AudioSourceWrapper.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace glimvale {
namespace {
// Needs seconds above zero, which the 1e-6 floor in FadeOut and RampVolume provides.
float Progress01(float start, float seconds) {
    return std::clamp((engine::Time::time() - start) / seconds, 0.0f, 1.0f);
}
}  // namespace

AudioSourceWrapper::AudioSourceWrapper(engine::AudioSource& source) : _audioSource(source) {}

void AudioSourceWrapper::Play(EndAction onEndCallback) {
    _onEndCallback = std::move(onEndCallback);
    // A fade left over from the previous sound would otherwise stop the new one in a later Step.
    _fadeSeconds = 0.0f;
    _audioSource->Play();
}

void AudioSourceWrapper::End(AudioEnd end) {
    // Taken out first: the action may play this source again.
    EndAction action = std::move(_onEndCallback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly to keep the
    // action from running twice.
    _onEndCallback = nullptr;
    if (action)
        action(*this, end);
}

void AudioSourceWrapper::Stop() {
    _audioSource->Stop();
    _audioSource->SetTime(0.0f);
    _audioSource->SetClip(nullptr);
    if (_fadeSeconds > 0.0f) {
        _fadeSeconds = 0.0f;
        _audioSource->SetVolume(_fadeVolume);
    }
    // Comes last because the action may start a new sound on this source, whose clip and volume
    // the lines above would wipe.
    End(AudioEnd::Stopped);
}

void AudioSourceWrapper::Pause() {
    _audioSource->Pause();
}

void AudioSourceWrapper::UnPause() {
    _audioSource->UnPause();
}

void AudioSourceWrapper::FadeOut(float seconds) {
    // Restarting would take the half-faded volume as the one to restore: a fade from 0.8 could
    // then come back at 0.4.
    if (_fadeSeconds > 0.0f)
        return;
    _fadeVolume = Volume();
    _fadeStart = engine::Time::time();
    _fadeSeconds = std::max(seconds, 1e-6f);
}

void AudioSourceWrapper::RampVolume(float volume, float seconds) {
    _rampFrom = Volume();
    _rampTo = volume;
    _rampStart = engine::Time::time();
    _rampSeconds = std::max(seconds, 1e-6f);
}

void AudioSourceWrapper::Step() {
    if (!Alive())
        return;
    // A ramp waits while a fade runs, so the two do not both write the volume.
    if (_rampSeconds > 0.0f && _fadeSeconds <= 0.0f) {
        const float t = Progress01(_rampStart, _rampSeconds);
        _audioSource->SetVolume(_rampFrom + (_rampTo - _rampFrom) * t);
        if (t >= 1.0f)
            _rampSeconds = 0.0f;
    }
    if (_fadeSeconds > 0.0f) {
        const float t = Progress01(_fadeStart, _fadeSeconds);
        if (t < 1.0f) {
            // Fading from 0.8 over 0.2 s, the volume after 0.05 s is 0.8 * 0.75 = 0.6.
            _audioSource->SetVolume(_fadeVolume * (1.0f - t));
            return;
        }
        Stop();
        return;
    }
    if (_onEndCallback && !IsPlaying() && !IsPaused())
        End(AudioEnd::Finished);
}

const std::shared_ptr<engine::AudioClip>& AudioSourceWrapper::Clip() const { return _audioSource->clip(); }
void AudioSourceWrapper::SetClip(std::shared_ptr<engine::AudioClip> clip) { _audioSource->SetClip(std::move(clip)); }
float AudioSourceWrapper::Volume() const { return _audioSource->volume(); }
void AudioSourceWrapper::SetVolume(float volume) { _audioSource->SetVolume(volume); }
bool AudioSourceWrapper::Loop() const { return _audioSource->loop(); }
void AudioSourceWrapper::SetLoop(bool loop) { _audioSource->SetLoop(loop); }
int AudioSourceWrapper::Priority() const { return _audioSource->priority(); }
void AudioSourceWrapper::SetPriority(int priority) { _audioSource->SetPriority(priority); }
const std::string& AudioSourceWrapper::OutputAudioMixerGroup() const { return _audioSource->outputAudioMixerGroup(); }
void AudioSourceWrapper::SetOutputAudioMixerGroup(const std::string& group) { _audioSource->SetOutputAudioMixerGroup(group); }
bool AudioSourceWrapper::IsPlaying() const { return _audioSource->isPlaying(); }
bool AudioSourceWrapper::IsPaused() const { return _audioSource->isPaused(); }
float AudioSourceWrapper::Time() const { return _audioSource->time(); }

}  // namespace glimvale
