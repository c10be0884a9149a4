/*
 * Turns JSON descriptions of sounds into 16-bit samples. Loading checks the clips one after
 * another, fills in defaults and throws on the first bad value, naming the clip and field.
 * Rendering then takes one checked clip, adds its parts into a float buffer and converts the sum
 * to integers at the end. It relies on the limits enforced while loading, such as part lengths
 * above zero.
 */
#include "platform/presentation/SoundArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/Format.h"

namespace engine {
namespace {

using nlohmann::json;

struct WaveName {
    std::string_view name;
    SoundWave wave;
};
constexpr WaveName WaveNames[] = {{"sine", SoundWave::Sine},     {"square", SoundWave::Square},
                                  {"triangle", SoundWave::Triangle}, {"saw", SoundWave::Saw},
                                  {"noise", SoundWave::Noise}};

// Keeps the index, name and field being read so that Fail can say where the problem is. One reader
// serves the whole list, and Read must run before Fail can describe a clip.
class EntryReader {
public:
    explicit EntryReader(std::string_view resourceName) : _resourceName(resourceName) {}

    [[noreturn]] void Fail(std::string_view what) const {
        throw std::invalid_argument(Format("{0}: clip {1} (\"{2}\") {3}", _resourceName, _index,
                                           _name.substr(0, 40), what));
    }

    SoundArt Read(const json& entry, std::size_t index) {
        _index = index;
        // Otherwise a clip with no usable name would be reported under the name of the clip before
        // it.
        _name.clear();
        if (!entry.is_object())
            Fail("is not an object");
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            Fail("has no name");
        _name = name->get<std::string>();
        const auto parts = entry.find("parts");
        if (parts == entry.end() || !parts->is_array() || parts->empty())
            Fail("has no parts");
        SoundArt art;
        art.name = _name;
        float end = 0.0f;
        for (std::size_t part = 0; part < parts->size(); ++part) {
            SoundPart read = ReadPart((*parts)[part], part, end);
            // A part without "at" starts where the part listed before it ends. Parts of 0.2 s and
            // 0.3 s follow each other and give 0.5 s; a third with "at" 0 and 0.1 s long overlaps
            // the first, and the maximum keeps the length at 0.5 s.
            end = read.atSeconds + read.seconds;
            art.lengthSeconds = std::max(art.lengthSeconds, end);
            art.parts.push_back(read);
        }
        // Start and duration are each limited on their own, but their sum can still pass the
        // limit.
        if (art.lengthSeconds > SoundArtTable::MaxClipSeconds)
            Fail(Format("lasts more than {0} s", SoundArtTable::MaxClipSeconds));
        return art;
    }

private:
    SoundPart ReadPart(const json& part, std::size_t index, float previousEnd) {
        _field = Format("parts[{0}]", index);
        if (!part.is_object())
            Fail(Format("{0} is not an object", _field));
        SoundPart read;
        const std::string wave = part.value("wave", std::string("sine"));
        const auto known = std::ranges::find(WaveNames, wave, &WaveName::name);
        if (known == std::end(WaveNames))
            Fail(Format("{0}.wave \"{1}\" is not sine, square, triangle, saw or noise", _field, wave.substr(0, 20)));
        read.wave = known->wave;
        read.fromHz = Number(part, "from", read.fromHz, 0.0f, SoundArtTable::MaxHz);
        // Falls back to the start frequency just read, so a part that gives only "from" holds a
        // steady pitch.
        read.toHz = Number(part, "to", read.fromHz, 0.0f, SoundArtTable::MaxHz);
        read.atSeconds = Number(part, "at", previousEnd, 0.0f, SoundArtTable::MaxClipSeconds);
        read.seconds = Number(part, "seconds", read.seconds, 0.0f, SoundArtTable::MaxClipSeconds);
        if (read.seconds <= 0.0f)
            Fail(Format("{0}.seconds must be above 0", _field));
        // The part's length is the upper limit for attack and release, so "seconds" has to be read
        // and checked first.
        read.attackSeconds = Number(part, "attack", read.attackSeconds, 0.0f, read.seconds);
        read.releaseSeconds = Number(part, "release", read.releaseSeconds, 0.0f, read.seconds);
        read.volume = Number(part, "volume", read.volume, 0.0f, 1.0f);
        return read;
    }

    // A missing key takes the fallback, clamped into range: a default attack longer than a very
    // short part shrinks to that part's length. A value that is present is never clamped; outside
    // the range it is an error.
    float Number(const json& part, const char* key, float fallback, float low, float high) const {
        const auto value = part.find(key);
        if (value == part.end())
            return std::clamp(fallback, low, high);
        if (!value->is_number())
            Fail(Format("{0}.{1} is not a number", _field, key));
        const double number = value->get<double>();
        if (!std::isfinite(number) || number < low || number > high)
            Fail(Format("{0}.{1} {2} is outside {3}..{4}", _field, key, number, low, high));
        return static_cast<float>(number);
    }

    std::string_view _resourceName;
    std::size_t _index = 0;
    std::string _name;
    std::string _field;
};

// A small generator of our own so a clip's noise is the same on every machine.
std::uint32_t NextNoise(std::uint32_t& state) {
    // An xorshift step. Zero would map to zero for ever, so the state must start non-zero.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// An FNV-1a hash of the clip's name, so the same name gives the same noise on each render. Setting
// the lowest bit guarantees the non-zero state NextNoise needs.
std::uint32_t NoiseSeed(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash | 1u;
}

}  // namespace

SoundArtTable SoundArtTable::FromAsset(const json& asset, std::string_view resourceName) {
    if (!asset.is_object() || !asset.contains("clips") || !asset["clips"].is_array())
        throw std::invalid_argument(Format("{0}: a \"clips\" list is expected", resourceName));
    SoundArtTable table;
    EntryReader reader(resourceName);
    const json& clips = asset["clips"];
    table._entries.reserve(clips.size());
    for (std::size_t index = 0; index < clips.size(); ++index) {
        SoundArt art = reader.Read(clips[index], index);
        // The reader still holds this clip's index and name, so Fail reports the second use of the
        // name. An entry is either appended or ends the load, so the stored index matches its
        // place in the entries.
        if (!table._byName.emplace(art.name, index).second)
            reader.Fail("repeats a name given before");
        table._entries.push_back(std::move(art));
    }
    return table;
}

const SoundArt* SoundArtTable::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &_entries[it->second];
}

std::vector<std::int16_t> RenderSound(const SoundArt& art, int sampleRate) {
    const auto rate = static_cast<float>(std::max(sampleRate, 1));
    // Rounded up, so a fraction of a sample at the end still gets a place.
    const auto total = static_cast<std::size_t>(std::ceil(art.lengthSeconds * rate));
    std::vector<float> mix(total, 0.0f);
    // One noise state runs through all the parts, so reordering noise parts changes their samples.
    std::uint32_t noise = NoiseSeed(art.name);
    for (const SoundPart& part : art.parts) {
        const auto first = static_cast<std::size_t>(part.atSeconds * rate);
        const auto count = static_cast<std::size_t>(part.seconds * rate);
        double phase = 0.0;
        float filtered = 0.0f;
        // The second test keeps a part inside the buffer when start and length round differently
        // from the total.
        for (std::size_t n = 0; n < count && first + n < total; ++n) {
            const float t = static_cast<float>(n) / rate;
            // Runs from 0 towards 1 over the part, so a sweep from 400 to 800 Hz is at 600 Hz
            // halfway through.
            const float along = t / part.seconds;
            const float hz = part.fromHz + (part.toHz - part.fromHz) * along;
            float sample = 0.0f;
            if (part.wave == SoundWave::Noise) {
                // Dividing by 2^31 maps the 32-bit value to 0..2, and subtracting 1 centres it on
                // zero.
                const float white = static_cast<float>(NextNoise(noise)) / 2147483648.0f - 1.0f;
                // A one-pole low-pass whose cut-off follows the sweep.
                const float k = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * std::max(hz, 20.0f) / rate);
                filtered += k * (white - filtered);
                sample = filtered;
            } else {
                // Phase is accumulated in cycles, so the wave stays continuous while the pitch
                // sweeps. At 440 Hz and 44000 samples a second each step adds 0.01, and a cycle
                // takes 100 samples.
                phase += hz / rate;
                phase -= std::floor(phase);
                const auto p = static_cast<float>(phase);
                switch (part.wave) {
                    case SoundWave::Sine: sample = std::sin(2.0f * std::numbers::pi_v<float> * p); break;
                    case SoundWave::Square: sample = p < 0.5f ? 0.6f : -0.6f; break;
                    // Starts at 1, crosses 0 at a quarter cycle, reaches -1 at the half and climbs
                    // back.
                    case SoundWave::Triangle: sample = 4.0f * std::abs(p - 0.5f) - 1.0f; break;
                    case SoundWave::Saw: sample = 0.7f * (2.0f * p - 1.0f); break;
                    case SoundWave::Noise: break;
                }
            }
            // Where attack and release overlap, the lower gain wins. In a 0.1 s part with both at
            // 0.08 s, at 0.06 s the attack gives 0.75 and the release 0.5, so 0.5 is used.
            float envelope = 1.0f;
            if (part.attackSeconds > 0.0f && t < part.attackSeconds)
                envelope = t / part.attackSeconds;
            const float left = part.seconds - t;
            if (part.releaseSeconds > 0.0f && left < part.releaseSeconds)
                envelope = std::min(envelope, left / part.releaseSeconds);
            // Overlapping parts add up and may pass 1 here; the limit is applied once, to the
            // finished mix.
            mix[first + n] += sample * envelope * part.volume;
        }
    }
    std::vector<std::int16_t> samples(total);
    std::ranges::transform(mix, samples.begin(), [](float value) {
        // Clamping comes before the conversion because a larger value would not fit in 16 bits:
        // 1.5 becomes 32767.
        return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    });
    return samples;
}

}  // namespace engine
