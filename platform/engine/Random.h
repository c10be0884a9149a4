#pragma once

#include <cstdint>

namespace engine {

// A small, fast generator (xorshift128) shared by the engine's Random and by
// the generators that game code makes anew.
class Xorshift128 {
public:
    explicit Xorshift128(uint32_t seed = 0) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t Next();
    // Uniform in [0, 1).
    double NextDouble() { return (Next() >> 5) * (1.0 / 134217728.0); }

private:
    uint32_t _x, _y, _z, _w;
};

// The engine's shared random source. The program never seeds it; tests do.
class Random {
public:
    static void InitState(int seed);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [min, max], both included.
    static float Range(float min, float max);
    // Uniform in [0, 1], both included.
    static float value();

    // Where new generators draw their seeds: unpredictable unless a test fixes it.
    static uint32_t NextGeneratorSeed();
    static void SeedGeneratorSource(uint32_t seed);
    static void UnseedGeneratorSource();
};

// "A new generator": each one draws its own seed from Random's generator source.
class RandomGenerator {
public:
    RandomGenerator();
    explicit RandomGenerator(uint32_t seed);

    // Uniform in [0, INT32_MAX).
    int Next();
    // Uniform in [0, maxExclusive); 0 when maxExclusive <= 0.
    int Next(int maxExclusive);
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Next(int minInclusive, int maxExclusive);
    // Uniform in [0, 1).
    double NextDouble();

private:
    Xorshift128 _state;
};

}  // namespace engine
