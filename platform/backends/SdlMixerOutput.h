#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/AudioOutput.h"

struct Mix_Chunk;

namespace engine {
class SoundArtTable;
}

namespace backends {

// The desktop's sound: SDL2_mixer on the default audio device. Every clip of the sound-art
// table is rendered once to PCM when the output opens and kept as a mixer chunk. Channel 0
// is the music stream, taken only by voices of the "Music" group; channels 1.. serve the
// other voices, a free one per start. Each channel is tagged with its voice's mixer group,
// so the mixer's groups are the models' groups. A start for a clip the table lacks plays
// nothing and warns once per name. Opening throws std::runtime_error with SDL's reason when
// there is no audio device; the program then keeps the engine's null output.
class SdlMixerOutput final : public engine::AudioOutput {
public:
    static constexpr int SampleRate = 44100;
    static constexpr int EffectChannels = 96;
    static constexpr int MusicChannel = 0;
    static constexpr std::string_view MusicGroup = "Music";

    explicit SdlMixerOutput(const engine::SoundArtTable& art);
    ~SdlMixerOutput() override;
    SdlMixerOutput(const SdlMixerOutput&) = delete;
    SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

    void Start(engine::AudioVoice voice, const engine::AudioStart& start) override;
    void Stop(engine::AudioVoice voice) override;
    void Pause(engine::AudioVoice voice) override;
    void Resume(engine::AudioVoice voice) override;
    void SetVolume(engine::AudioVoice voice, float volume) override;

    // What the mixer reports: channels playing (paused ones count), in all or in one group.
    int PlayingChannels() const;
    int PlayingChannels(std::string_view group) const;
    // The name of SDL's audio driver in use.
    std::string DriverName() const;

private:
    struct Clip {
        std::vector<std::int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    int ChannelOf(engine::AudioVoice voice) const;
    int FreeChannel(std::string_view group) const;
    int GroupTag(std::string_view group);

    std::unordered_map<std::string, Clip, Hash, std::equal_to<>> _clips;
    static constexpr engine::AudioVoice NoVoice = -2147483647 - 1;

    std::vector<engine::AudioVoice> _channelVoice;  // per channel; NoVoice for none
    std::vector<int> _channelTag;                   // per channel: its group's tag, -1 for none
    std::vector<std::string> _groups;               // a group's tag is its index + 1
    std::vector<std::string> _warned;
};

}  // namespace backends
