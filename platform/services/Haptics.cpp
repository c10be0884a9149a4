/*
 * Keeps recent haptic cues in a fixed ring, where one running total gives both the next slot and
 * the oldest cue kept.
 */
#include "platform/services/Haptics.h"

#include <algorithm>

namespace services {

RecordingHaptics::RecordingHaptics() : _ring(Capacity) {}

void RecordingHaptics::Play(const HapticPattern& pattern, float seconds) {
    _ring[_count % Capacity] = {pattern, seconds};
    ++_count;
}

std::vector<RecordingHaptics::Cue> RecordingHaptics::Cues() const {
    const std::size_t kept = std::min(_count, Capacity);
    std::vector<Cue> cues;
    cues.reserve(kept);
    // After 1026 cues, index runs from 2 to 1025: slots 2 to 1023, then 0 and 1.
    for (std::size_t index = _count - kept; index < _count; ++index)
        cues.push_back(_ring[index % Capacity]);
    return cues;
}

}  // namespace services
