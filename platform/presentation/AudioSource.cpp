/*
 * Runs a source through stopped, playing and paused, keeping its own clock and reporting starts,
 * stops, pauses and volume changes to the engine's audio output under the instance ID. Update
 * moves the clock while playing, then wraps a looped clip or calls Stop at the end. Disabling the
 * source and changing its clip also go through Stop.
 */
#include "platform/presentation/AudioSource.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {
float Finite(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

AudioOutput& Output() {
    return Engine::Instance().Audio();
}
}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == _clip)
        return;
    // Stopping first means a playing or paused source always has the clip it was started with.
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    const float kept = Mathf::Clamp01(Finite(volume, 0.0f));
    if (kept == _volume)
        return;
    _volume = kept;
    // A stopped source has no voice to adjust; Play hands over the stored volume.
    if (_state != State::Stopped)
        Output().SetVolume(GetInstanceID(), _volume);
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
    Output().Start(GetInstanceID(), {.clip = _clip->name(), .volume = _volume, .loop = _loop, .group = _mixerGroup});
}

void AudioSource::Stop() {
    // The rewind comes before the early return, so a position set while stopped is cleared too.
    _time = 0.0f;
    if (_state == State::Stopped)
        return;
    _state = State::Stopped;
    Output().Stop(GetInstanceID());
}

void AudioSource::Pause() {
    if (_state != State::Playing)
        return;
    _state = State::Paused;
    Output().Pause(GetInstanceID());
}

void AudioSource::UnPause() {
    if (_state != State::Paused)
        return;
    _state = State::Playing;
    Output().Resume(GetInstanceID());
}

void AudioSource::SetTime(float seconds) {
    float length = _clip ? _clip->length() : 0.0f;
    _time = Mathf::Clamp(Finite(seconds, 0.0f), 0.0f, length);
}

void AudioSource::Update() {
    if (_state != State::Playing)
        return;
    // The clip cannot be null here, since Play refuses to start without one.
    float length = _clip->length();
    _time += Time::unscaledDeltaTime() * _pitch;
    if (_time < length)
        return;
    // A zero length must not reach fmod, which would return NaN, so such a clip stops even when
    // looped.
    if (_loop && length > 0.0f) {
        // Keeps the overshoot: 0.75 s into a 0.5 s clip becomes 0.25 s.
        _time = std::fmod(_time, length);
    } else {
        Stop();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
