#pragma once

// What every batch run of the game stands on: the game's randomness seeded for the run, a
// profile of the run's own, what went wrong said on standard error as it happens, and the
// checks that end a run: the player's progress saved, and the cloud reached when one is set.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/services/CloudSettings.h"
#include "presentation/skeleton/AnimationRandom.h"
#include "progress/records/Progress.h"

namespace glimvale {

// The log's warnings, errors and exceptions written to `errors` as they come ("glimvale:
// warning: ..."), each message once however often it is logged, so a fault met every frame
// is said once; other lines are left out. The log's sink while it lives.
class BatchLogEcho final : public engine::ILogSink {
public:
    explicit BatchLogEcho(std::ostream& errors);
    ~BatchLogEcho() override;
    BatchLogEcho(const BatchLogEcho&) = delete;
    BatchLogEcho& operator=(const BatchLogEcho&) = delete;

    void Write(const engine::LogEntry& entry) override;

private:
    std::ostream& _errors;
    engine::ILogSink* _previous;
    // The log calls its sink under its own lock: one line at a time.
    std::set<std::pair<engine::LogType, std::string>> _written;
};

// Writes the player's progress to the run's profile at once, as the run ends; the reason,
// logged as an error, when it could not be saved.
std::optional<std::string> SaveProgressAsTheRunEnds(Progress& progress);

// How the start's synchronisation with the cloud ended. It needs the sign-in, which runs over
// the network in real time while frames step fast, so frames are stepped a frame's time apart
// in real time until it ended or StartSyncWaitLimit passed; none when it had not ended.
inline constexpr std::chrono::seconds StartSyncWaitLimit{15};
std::optional<Progress::SyncStatus> AwaitStartSync(const Progress& progress, float frameSeconds);

// With a cloud set, whether the start's synchronisation exchanged the progress with it; the
// problem is logged as an error when it did not. True without a cloud.
bool CloudReached(const services::CloudSettings& cloud,
                  std::optional<Progress::SyncStatus> startSync);

// The game's randomness seeded for the run and unseeded again after it; nothing without a seed.
class SeededRandomness {
public:
    explicit SeededRandomness(std::optional<int> seed) : _seeded(seed.has_value()) {
        if (!seed)
            return;
        engine::Random::InitState(*seed);
        // New generators draw their seeds from a source of their own, seeded apart.
        engine::Random::SeedGeneratorSource(static_cast<std::uint32_t>(*seed) ^ 0x9e3779b9u);
        // The animations' draws too, so the same seed shows the same poses.
        AnimationRandom::Seed(static_cast<std::uint32_t>(*seed));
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
