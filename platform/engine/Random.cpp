/*
 * Produces the engine's random numbers from two separate sources. Random's Range() and value()
 * draw from one shared state, while a new RandomGenerator takes a single seed from the generator
 * source and then runs on its own state. InitState() therefore does not affect new generators, and
 * SeedGeneratorSource() does not affect Random's own draws.
 */
#include "platform/engine/Random.h"

#include <mutex>
#include <optional>
#include <random>

namespace engine {
namespace {

// Moves the caller's state on, so four calls in a row turn one seed into four different words.
uint32_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

Xorshift128& SharedState() {
    static Xorshift128 state(std::random_device{}());
    return state;
}

// While fixed holds a generator, seeds come from it and repeat from run to run; otherwise they
// come from the device. The mutex guards both.
struct GeneratorSource {
    std::mutex mutex;
    std::optional<Xorshift128> fixed;
    std::random_device device;
};

GeneratorSource& Source() {
    static GeneratorSource source;
    return source;
}

}  // namespace

void Xorshift128::Seed(uint32_t seed) {
    uint64_t s = seed;
    _x = SplitMix(s);
    _y = SplitMix(s);
    _z = SplitMix(s);
    _w = SplitMix(s);
    // From an all-zero state, Next() would return 0 for ever.
    if ((_x | _y | _z | _w) == 0) _w = 1;
}

uint32_t Xorshift128::Next() {
    uint32_t t = _x ^ (_x << 11);
    _x = _y;
    _y = _z;
    _z = _w;
    _w = _w ^ (_w >> 19) ^ t ^ (t >> 8);
    return _w;
}

void Random::InitState(int seed) { SharedState().Seed(static_cast<uint32_t>(seed)); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because INT_MAX - INT_MIN does not fit in an int. For Range(-3, 4) the
    // span is 7, and a draw of 16 gives -3 + 2 = -1.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(SharedState().Next() % span));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

float Random::value() {
    // 2^24 + 1 equally spaced values, so that both ends can be drawn.
    return static_cast<float>(SharedState().Next() % 16777217u) / 16777216.0f;
}

uint32_t Random::NextGeneratorSeed() {
    auto& source = Source();
    std::lock_guard lock(source.mutex);
    return source.fixed ? source.fixed->Next() : source.device();
}

void Random::SeedGeneratorSource(uint32_t seed) {
    auto& source = Source();
    std::lock_guard lock(source.mutex);
    source.fixed.emplace(seed);
}

void Random::UnseedGeneratorSource() {
    auto& source = Source();
    std::lock_guard lock(source.mutex);
    source.fixed.reset();
}

RandomGenerator::RandomGenerator() : _state(Random::NextGeneratorSeed()) {}
RandomGenerator::RandomGenerator(uint32_t seed) : _state(seed) {}

// The mask clears the sign bit, and the remainder turns 2147483647 into 0, which keeps the result
// below INT32_MAX.
int RandomGenerator::Next() { return static_cast<int>(_state.Next() & 0x7FFFFFFFu) % 0x7FFFFFFF; }

int RandomGenerator::Next(int maxExclusive) { return Next(0, maxExclusive); }

int RandomGenerator::Next(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // For Next(5, 8) the span is 3; a draw of 0.5 scales to 1.5, is cut to 1 and gives 6.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Scale a double draw, so the result has no modulo bias.
    return static_cast<int>(minInclusive + static_cast<int64_t>(_state.NextDouble() * double(span)));
}

double RandomGenerator::NextDouble() { return _state.NextDouble(); }

}  // namespace engine
