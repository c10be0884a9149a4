#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/presentation/AudioSource.h"
#include "presentation/audio/AudioLibrary.h"

namespace glimvale {

// How a source's playback came to its end.
enum class AudioEnd {
    Finished,  // the clip ran out (time stands still while paused, so a paused clip never ends)
    Stopped,   // Stop, or the end of a fade
};

// One engine sound source with end detection, a fade-out and a volume ramp. The owner steps
// it once per frame (Step); there is no routine per source, so playing allocates nothing.
// The end action given to Play runs once, when playback finishes or is stopped, and stays
// across a pause: a resumed source still reports its end.
class AudioSourceWrapper {
public:
    using EndAction = std::function<void(AudioSourceWrapper&, AudioEnd)>;

    explicit AudioSourceWrapper(engine::AudioSource& source);

    void Play(EndAction onEndCallback);
    // Stops, rewinds, clears the clip and runs the end action; ends a fade.
    void Stop();
    void Pause();
    void UnPause();
    // The volume falls linearly to 0 over `seconds` of game time; then the source stops,
    // its volume comes back to where the fade began and its clip is cleared.
    void FadeOut(float seconds);
    // The volume moves linearly to `volume` over `seconds` of game time, in place of any ramp
    // still running.
    void RampVolume(float volume, float seconds);
    // Once per frame: the fade and ramp, then the end of playback.
    void Step();

    const std::shared_ptr<engine::AudioClip>& Clip() const;
    void SetClip(std::shared_ptr<engine::AudioClip> clip);
    float Volume() const;
    void SetVolume(float volume);
    bool Loop() const;
    void SetLoop(bool loop);
    int Priority() const;
    void SetPriority(int priority);
    const std::string& OutputAudioMixerGroup() const;
    void SetOutputAudioMixerGroup(const std::string& group);
    bool IsPlaying() const;
    bool IsPaused() const;
    bool IsFading() const { return _fadeSeconds > 0.0f; }
    float Time() const;
    // False once the source's object is gone (the pool was disposed); then nothing plays.
    bool Alive() const { return static_cast<bool>(_audioSource); }
    bool HasEndAction() const { return static_cast<bool>(_onEndCallback); }

    // The key of the sound last played on this source.
    AudioInfo::Signature PlayingKey;

private:
    void End(AudioEnd end);

    engine::Ref<engine::AudioSource> _audioSource;
    EndAction _onEndCallback;
    float _fadeStart = 0.0f;
    float _fadeSeconds = 0.0f;  // 0 while no fade runs
    float _fadeVolume = 0.0f;
    float _rampStart = 0.0f;
    float _rampSeconds = 0.0f;  // 0 while no ramp runs
    float _rampFrom = 0.0f;
    float _rampTo = 0.0f;
};

}  // namespace glimvale
