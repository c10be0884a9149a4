#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class SoundWave { Sine, Square, Triangle, Saw, Noise };

// One stretch of a synthesised clip: a wave whose pitch sweeps from `fromHz` to `toHz`
// (for noise, the cut-off of its low-pass filter), shaped by a linear attack and release,
// starting `atSeconds` into the clip.
struct SoundPart {
    SoundWave wave = SoundWave::Sine;
    float fromHz = 440.0f;
    float toHz = 440.0f;
    float atSeconds = 0.0f;
    float seconds = 0.1f;
    float attackSeconds = 0.005f;
    float releaseSeconds = 0.05f;
    float volume = 0.5f;
};

// How one clip sounds: there are no audio files, every clip is a few parts mixed.
struct SoundArt {
    std::string name;
    std::vector<SoundPart> parts;
    float lengthSeconds = 0.0f;  // where the last part ends
};

// The sound-art table, the asset "Sound Art": one entry per clip name, each a list of parts.
// A part without "at" starts where the part before it ended. Loading refuses an entry
// without a name or parts, a name given twice, an unknown wave, a length that is not positive
// or above MaxClipSeconds, and a pitch outside 0..MaxHz, naming the entry and the field.
class SoundArtTable {
public:
    static constexpr std::string_view ResourceName = "Sound Art";
    static constexpr float MaxClipSeconds = 120.0f;
    static constexpr float MaxHz = 20000.0f;

    static SoundArtTable FromAsset(const nlohmann::json& asset, std::string_view resourceName);

    // The entry of a clip name, or nullptr.
    const SoundArt* Find(std::string_view name) const;
    std::span<const SoundArt> entries() const { return _entries; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<SoundArt> _entries;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> _byName;
};

// The clip as mono signed 16-bit samples at `sampleRate`, clipped where the parts add up
// above full scale. The same art renders the same samples every time (the noise is seeded
// by the clip's name).
std::vector<std::int16_t> RenderSound(const SoundArt& art, int sampleRate);

}  // namespace engine
