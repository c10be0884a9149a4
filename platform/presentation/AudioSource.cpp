#include "platform/presentation/AudioSource.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}
}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip)
        return;
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = Mathf::Clamp01(Finite(volume, 0.0f));
}

void AudioSource::SetPitch(float pitch) {
    _pitch = Mathf::Clamp(Finite(pitch, 1.0f), MinPitch, MaxPitch);
}

void AudioSource::SetPriority(int priority) {
    _priority = Mathf::Clamp(priority, HighestPriority, LowestPriority);
}

void AudioSource::Play() {
    if (!_clip)
        return;
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(Format("Can not play a disabled audio source ('{0}')", name()));
        return;
    }
    if (!_clip->isLoaded())
        _clip->LoadAudioData();
    _time = 0.0f;
    _state = State::Playing;
}

void AudioSource::Stop() {
    _state = State::Stopped;
    _time = 0.0f;
}

void AudioSource::Pause() {
    if (_state == State::Playing)
        _state = State::Paused;
}

void AudioSource::UnPause() {
    if (_state == State::Paused)
        _state = State::Playing;
}

void AudioSource::SetTime(float seconds) {
    float length = _clip ? _clip->length() : 0.0f;
    _time = Mathf::Clamp(Finite(seconds, 0.0f), 0.0f, length);
}

void AudioSource::Update() {
    if (_state != State::Playing)
        return;
    float length = _clip->length();
    _time += Time::unscaledDeltaTime() * _pitch;
    if (_time < length)
        return;
    if (_loop && length > 0.0f) {
        _time = std::fmod(_time, length);
    } else {
        Stop();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
