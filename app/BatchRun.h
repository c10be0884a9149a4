#pragma once

// What every batch run of the game stands on: the game's randomness seeded for the run, and a
// profile of the run's own.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/TemporaryDataDirectory.h"

namespace glimvale {

// The game's randomness seeded for the run and unseeded again after it; nothing without a seed.
class SeededRandomness {
public:
    explicit SeededRandomness(std::optional<int> seed) : _seeded(seed.has_value()) {
        if (!seed)
            return;
        engine::Random::InitState(*seed);
        // New generators draw their seeds from a source of their own, seeded apart.
        engine::Random::SeedGeneratorSource(static_cast<std::uint32_t>(*seed) ^ 0x9e3779b9u);
    }
    ~SeededRandomness() {
        if (_seeded)
            engine::Random::UnseedGeneratorSource();
    }
    SeededRandomness(const SeededRandomness&) = delete;
    SeededRandomness& operator=(const SeededRandomness&) = delete;

private:
    bool _seeded;
};

// A batch run plays on a profile of its own, so it never reads or changes what the player has
// saved on this device, unless it is given a profile to play on.
class BatchProfile {
public:
    explicit BatchProfile(const std::optional<std::filesystem::path>& directory) {
        if (!directory) {
            _temporary.emplace("glimvale-batch");
            return;
        }
        _previous = engine::PlayerPrefs::DataDirectory();
        engine::PlayerPrefs::SetDataDirectory(*directory);
    }
    ~BatchProfile() {
        if (_previous)
            engine::PlayerPrefs::SetDataDirectory(*_previous);
    }
    BatchProfile(const BatchProfile&) = delete;
    BatchProfile& operator=(const BatchProfile&) = delete;

private:
    std::optional<engine::TemporaryDataDirectory> _temporary;
    std::optional<std::filesystem::path> _previous;
};

}  // namespace glimvale
