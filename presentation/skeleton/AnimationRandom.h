#pragma once

#include <cstdint>

namespace glimvale {

// The numbers the animations draw: idle speeds, which idle plays next and when, the mascot's
// idles. They never take one from the engine's Random, so a seeded play goes exactly as it
// would without any animation. Unpredictable unless seeded; tests and the window's pictures
// seed it to see the same poses every run.
class AnimationRandom {
public:
    AnimationRandom() = delete;
    static void Seed(std::uint32_t seed);
    // Uniform in [min, max], both included; min when max <= min.
    static float Range(float min, float max);
    // Uniform in [minInclusive, maxInclusive]; minInclusive when the range is empty.
    static int RangeInclusive(int minInclusive, int maxInclusive);
};

}  // namespace glimvale
