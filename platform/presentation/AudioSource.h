#pragma once

#include <memory>
#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "platform/presentation/AudioClip.h"

namespace engine {

// A sound player on a game object. Playback runs in real time, unaffected by
// the time scale, and advances once per frame by the unscaled frame time times
// the pitch. A clip that is not looped ends by itself: after that the source is
// not playing and its time is back at 0. A paused source is not playing either
// but keeps its time, so "paused" reads as not playing with a time above 0.
class AudioSource : public MonoBehaviour {
public:
    static constexpr float MinPitch = 0.0f;
    static constexpr float MaxPitch = 3.0f;
    static constexpr int HighestPriority = 0;
    static constexpr int LowestPriority = 256;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // Changing the clip stops the current playback.
    void SetClip(std::shared_ptr<AudioClip> clip);

    float volume() const { return _volume; }
    // Kept within 0..1.
    void SetVolume(float volume);
    float pitch() const { return _pitch; }
    // Kept within MinPitch..MaxPitch.
    void SetPitch(float pitch);
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // 0 is the most important, 256 the least; kept within that range.
    int priority() const { return _priority; }
    void SetPriority(int priority);
    // The mixer group the sound goes out through, by name; empty for none.
    const std::string& outputAudioMixerGroup() const { return _mixerGroup; }
    void SetOutputAudioMixerGroup(std::string group) { _mixerGroup = std::move(group); }

    // Starts the clip from the beginning, loading its data when needed. Without
    // a clip, or on a source that is disabled or inactive (with a warning),
    // nothing plays.
    void Play();
    // Ends playback and rewinds to 0.
    void Stop();
    // Holds playback where it is; UnPause carries on from there.
    void Pause();
    void UnPause();

    bool isPlaying() const { return _state == State::Playing; }
    bool isPaused() const { return _state == State::Paused; }
    // Seconds into the clip.
    float time() const { return _time; }
    // Moves the playback position, kept within the clip.
    void SetTime(float seconds);

    void Update() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };

    std::shared_ptr<AudioClip> _clip;
    std::string _mixerGroup;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    float _time = 0.0f;
    int _priority = 128;
    State _state = State::Stopped;
    bool _loop = false;
};

}  // namespace engine
