#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// Which audio source a sound belongs to: its instance id.
using AudioVoice = int;

// What a source asks of the output when it starts a clip.
struct AudioStart {
    std::string_view clip;   // the clip's name, the output's key into its sounds
    float volume = 1.0f;     // 0..1
    bool loop = false;
    std::string_view group;  // the mixer group, empty for none
};

// Where the sound of the audio sources goes: the engine owns one, and every AudioSource
// tells it when it starts, stops, pauses, resumes or changes its volume, on the main thread.
// The sources stay the truth the game reads (their time, whether they play); an output only
// makes them heard. A fade reaches the output as the volume steps the source takes. Calls
// for a voice that is not playing do nothing; a start on a playing voice restarts it.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Start(AudioVoice voice, const AudioStart& start) = 0;
    virtual void Stop(AudioVoice voice) = 0;
    virtual void Pause(AudioVoice voice) = 0;
    virtual void Resume(AudioVoice voice) = 0;
    virtual void SetVolume(AudioVoice voice, float volume) = 0;
};

// The output of headless runs and tests: nothing is heard, every call is recorded with the
// unscaled game time it came at. The record keeps the last RecordCapacity calls in a ring
// that is allocated once, so a long run neither grows nor allocates per frame.
class NullAudioOutput final : public AudioOutput {
public:
    static constexpr std::size_t RecordCapacity = 4096;
    static constexpr std::size_t NameBytes = 47;

    enum class Call { Start, Stop, Pause, Resume, Volume };

    struct Record {
        Call call = Call::Start;
        AudioVoice voice = 0;
        float time = 0.0f;
        float volume = 0.0f;  // Start and Volume
        bool loop = false;    // Start
        std::array<char, NameBytes + 1> clip{};   // Start; cut to NameBytes
        std::array<char, NameBytes + 1> group{};  // Start; cut to NameBytes

        std::string_view Clip() const { return clip.data(); }
        std::string_view Group() const { return group.data(); }
    };

    NullAudioOutput();

    void Start(AudioVoice voice, const AudioStart& start) override;
    void Stop(AudioVoice voice) override;
    void Pause(AudioVoice voice) override;
    void Resume(AudioVoice voice) override;
    void SetVolume(AudioVoice voice, float volume) override;

    // The kept records, oldest first.
    std::vector<Record> Records() const;
    // Every call since the output was made, also those the ring has let go.
    std::size_t CallCount() const { return _calls; }
    void Clear();

private:
    Record& Next(Call call, AudioVoice voice);

    std::vector<Record> _ring;
    std::size_t _calls = 0;
};

}  // namespace engine
