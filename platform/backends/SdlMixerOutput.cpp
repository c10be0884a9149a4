/*
 * Plays voices through SDL_mixer by keeping a table of which voice holds each mixer channel. The
 * constructor opens audio and renders the clips; Start claims a channel and records its voice and
 * tag; the other voice calls look that channel up again and do nothing for a voice without one. A
 * voice keeps its entry after its sound runs out, until Stop clears it or another start takes the
 * channel, so an entry alone does not mean that something is playing.
 */
#include "platform/backends/SdlMixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/presentation/SoundArt.h"

namespace backends {
namespace {

constexpr int ChannelCount = SdlMixerOutput::EffectChannels + 1;

// Scales to the mixer's 0..128, so 0.5 gives 64. The clamp matters below zero too, where
// Mix_Volume would only query.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerOutput::SdlMixerOutput(const engine::SoundArtTable& art) : _channelVoice(ChannelCount, NoVoice), _channelTag(ChannelCount, -1) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("Cannot start SDL audio: ") + SDL_GetError());
    // Mono signed 16-bit as asked: SDL converts for the device, so the rendered clips fit.
    if (Mix_OpenAudioDevice(SampleRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        // Copied before the shutdown, which may change SDL's error text. The destructor does not
        // run when the constructor throws, so audio is shut down here.
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("Cannot open the audio device: " + reason);
    }
    Mix_AllocateChannels(ChannelCount);
    Mix_ReserveChannels(1);
    for (const engine::SoundArt& entry : art.entries()) {
        Clip clip;
        clip.samples = engine::RenderSound(entry, SampleRate);
        // The chunk points into the samples without copying them. Moving the clip into the map
        // keeps the vector's buffer, so the pointer stays good; resizing the samples later would
        // break it.
        clip.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                       static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
        if (clip.chunk)
            _clips.emplace(entry.name, std::move(clip));
    }
}

SdlMixerOutput::~SdlMixerOutput() {
    // Playback stops before the chunks go, and the sample buffers outlive both, as members are
    // destroyed after this body.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : _clips)
        Mix_FreeChunk(clip.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerOutput::ChannelOf(engine::AudioVoice voice) const {
    const auto found = std::ranges::find(_channelVoice, voice);
    return found == _channelVoice.end() ? -1 : static_cast<int>(found - _channelVoice.begin());
}

// Music gets its channel even when busy, so a new track replaces the old. Other groups get the
// lowest channel that is unclaimed or finished; a paused one still counts as playing and is kept.
int SdlMixerOutput::FreeChannel(std::string_view group) const {
    if (group == MusicGroup)
        return MusicChannel;
    for (int channel = MusicChannel + 1; channel < ChannelCount; ++channel)
        if (_channelVoice[channel] == NoVoice || Mix_Playing(channel) == 0)
            return channel;
    return -1;
}

int SdlMixerOutput::GroupTag(std::string_view group) {
    if (group.empty())
        return -1;
    // Groups are only appended, so a tag never changes: the first group gets 1, the second 2.
    auto found = std::ranges::find(_groups, group);
    if (found == _groups.end()) {
        _groups.emplace_back(group);
        found = _groups.end() - 1;
    }
    return static_cast<int>(found - _groups.begin()) + 1;
}

void SdlMixerOutput::Start(engine::AudioVoice voice, const engine::AudioStart& start) {
    const auto clip = _clips.find(start.clip);
    if (clip == _clips.end()) {
        if (std::ranges::find(_warned, start.clip) == _warned.end()) {
            _warned.emplace_back(start.clip);
            engine::Debug::LogWarning(engine::Format("The sound art has no clip '{0}'", start.clip));
        }
        return;
    }
    int channel = ChannelOf(voice);
    // A voice on channel 5 restarted as music gives false != true, so it leaves 5 and moves to
    // channel 0.
    if (channel >= 0 && (channel == MusicChannel) != (start.group == MusicGroup)) {
        Mix_HaltChannel(channel);
        _channelVoice[channel] = NoVoice;
        channel = -1;
    }
    if (channel < 0)
        channel = FreeChannel(start.group);
    // With every effect channel busy the new sound is dropped, not swapped for a playing one.
    if (channel < 0)
        return;
    if (_channelVoice[channel] != voice)
        Mix_HaltChannel(channel);
    // Overwriting the entry cuts off the previous voice: its later Stop or SetVolume finds no
    // channel.
    _channelVoice[channel] = voice;
    _channelTag[channel] = GroupTag(start.group);
    Mix_GroupChannel(channel, _channelTag[channel]);
    // Channel volume outlasts a sound, so it is set on each start, before playing.
    Mix_Volume(channel, MixerVolume(start.volume));
    Mix_PlayChannel(channel, clip->second.chunk, start.loop ? -1 : 0);
}

void SdlMixerOutput::Stop(engine::AudioVoice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    _channelVoice[channel] = NoVoice;
}

void SdlMixerOutput::Pause(engine::AudioVoice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0)
        Mix_Pause(channel);
}

void SdlMixerOutput::Resume(engine::AudioVoice voice) {
    if (const int channel = ChannelOf(voice); channel >= 0)
        Mix_Resume(channel);
}

void SdlMixerOutput::SetVolume(engine::AudioVoice voice, float volume) {
    if (const int channel = ChannelOf(voice); channel >= 0)
        Mix_Volume(channel, MixerVolume(volume));
}

int SdlMixerOutput::PlayingChannels() const {
    return Mix_Playing(-1);
}

// Looks the tag up without adding the group, so an unknown name counts 0.
int SdlMixerOutput::PlayingChannels(std::string_view group) const {
    const auto found = std::ranges::find(_groups, group);
    if (found == _groups.end())
        return 0;
    const int tag = static_cast<int>(found - _groups.begin()) + 1;
    int playing = 0;
    // A tag stays after its sound ends, hence the Mix_Playing check.
    for (int channel = 0; channel < ChannelCount; ++channel)
        if (_channelTag[channel] == tag && Mix_Playing(channel) != 0)
            ++playing;
    return playing;
}

std::string SdlMixerOutput::DriverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

}  // namespace backends
