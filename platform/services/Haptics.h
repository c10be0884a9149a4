#pragma once

#include <cstddef>
#include <vector>

namespace services {

// A cue's pattern: three numbers a haptics library reads as its preset (strength, sharpness,
// length of the pulse, by the game's own presets).
struct HapticPattern {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const HapticPattern&) const = default;
};

// The device's vibration. A desktop has none: the recorder keeps what it was asked, so
// tests and the batch can see the cues, and nothing is felt.
class IHaptics {
public:
    virtual ~IHaptics() = default;
    // One cue; `seconds` is how long a held vibration asks for, 0 for a single pulse.
    virtual void Play(const HapticPattern& pattern, float seconds) = 0;
};

// Keeps the last Capacity cues in a ring allocated once.
class RecordingHaptics final : public IHaptics {
public:
    static constexpr std::size_t Capacity = 1024;

    struct Cue {
        HapticPattern pattern;
        float seconds = 0.0f;
    };

    RecordingHaptics();
    void Play(const HapticPattern& pattern, float seconds) override;
    // The kept cues, oldest first.
    std::vector<Cue> Cues() const;
    std::size_t CueCount() const { return _count; }

private:
    std::vector<Cue> _ring;
    std::size_t _count = 0;
};

}  // namespace services
