/*
 * Draws the animations' random numbers from one generator of their own, which Seed restarts for a
 * repeatable sequence.
 */
#include "presentation/skeleton/AnimationRandom.h"

#include <random>

namespace glimvale {
namespace {

std::minstd_rand& Generator() {
    // Created at the first draw or Seed, with an unpredictable starting value.
    static std::minstd_rand generator{std::random_device{}()};
    return generator;
}

}  // namespace

void AnimationRandom::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

float AnimationRandom::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min instead of reaching the
    // distribution.
    if (!(max > min))
        return min;
    return std::uniform_real_distribution<float>(min, max)(Generator());
}

int AnimationRandom::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive)
        return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(Generator());
}

}  // namespace glimvale
