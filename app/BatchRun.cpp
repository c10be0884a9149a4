/*
 * Echoes the log's problems to a stream and carries out the checks that close a run. A caller
 * waits for the start's synchronisation, passes the outcome to CloudReached and saves the
 * progress; failures are logged as errors, so an installed echo prints them as well.
 */
#include "app/BatchRun.h"

#include <chrono>
#include <exception>
#include <ostream>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/JsonInput.h"

namespace glimvale {

using engine::Format;

// SetSink hands back the sink it replaces, and the destructor reinstates it. Nested echoes must
// therefore end in the reverse order of their making.
BatchLogEcho::BatchLogEcho(std::ostream& errors)
    : _errors(errors), _previous(engine::Debug::SetSink(this)) {}

BatchLogEcho::~BatchLogEcho() {
    engine::Debug::SetSink(_previous);
}

void BatchLogEcho::Write(const engine::LogEntry& entry) {
    // Plain log lines return before the set is touched, so they take no memory. The key pairs type
    // with message: the same text as a warning and as an error is written twice.
    if (entry.type == engine::LogType::Log || !_written.emplace(entry.type, entry.message).second)
        return;
    static constexpr const char* Kind[] = {"", "warning", "error", "exception"};
    _errors << "glimvale: " << Kind[static_cast<int>(entry.type)] << ": " << entry.message
            << std::endl;
}

std::optional<std::string> SaveProgressAsTheRunEnds(Progress& progress) {
    try {
        progress.SaveProgressDataLocally();
        return std::nullopt;
    } catch (const std::exception& failure) {
        engine::Debug::LogError(
            Format("The player's progress could not be saved: {0}", failure.what()));
        return failure.what();
    }
}

std::optional<Progress::SyncStatus> AwaitStartSync(const Progress& progress, float frameSeconds) {
    const auto end = std::chrono::steady_clock::now() + StartSyncWaitLimit;
    // A status that is already there returns at once, without a sleep or a step.
    while (!progress.StartSyncStatus() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::duration<float>(frameSeconds));
        engine::Engine::Instance().Step(frameSeconds);
    }
    return progress.StartSyncStatus();
}

bool CloudReached(const services::CloudSettings& cloud,
                  std::optional<Progress::SyncStatus> startSync) {
    using SyncStatus = Progress::SyncStatus;
    if (!cloud.endpoint || startSync == SyncStatus::SyncedUsingLocal ||
        startSync == SyncStatus::SyncedUsingRemote)
        return true;
    engine::Debug::LogError(Format(
        "The cloud at {0} could not be reached: the progress was not synchronised with it ({1})",
        engine::Excerpt(*cloud.endpoint, 200),
        startSync ? Progress::ToString(*startSync) : std::string_view("no answer in time")));
    return false;
}

}  // namespace glimvale
