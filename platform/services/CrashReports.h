#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/Telemetry.h"

namespace services {

// A report found at start: its file in the profile and what it says (JSON).
struct CrashReport {
    std::filesystem::path file;
    nlohmann::ordered_json body;
};

// The crash reporter of the desktop: reports are files in one folder of the profile.
//
// A non-fatal error becomes "nonfatal-<time>-<n>.json" at once: the error's type and text with
// its nested errors, the stack where it was recorded, the custom keys, the last log lines and
// the user. A fatal signal (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT) is caught by a handler
// that does only async-signal-safe work: it writes "fatal.raw" (the signal, the raw return
// addresses, the keys and log lines as they last stood, the process's memory map) with
// open/write on an alternate stack, then lets the signal end the process as it would have.
// The next start turns that file into "fatal-<time>.json", naming each frame by module and
// offset and, where the dynamic symbol table knows it, by function.
//
// Keys, log lines and the user are also rendered into one of two fixed buffers on each
// change, which the handler reads; a change costs a render, so they are for breadcrumbs, not
// for every frame. Safe to call from any thread.
class FileCrashReporter final : public ICrashReporter {
public:
    static constexpr std::size_t MaxLogLines = 64;

    explicit FileCrashReporter(std::filesystem::path directory);
    ~FileCrashReporter() override;
    FileCrashReporter(const FileCrashReporter&) = delete;
    FileCrashReporter& operator=(const FileCrashReporter&) = delete;

    void SetCustomKey(std::string_view key, std::string_view value) override;
    void Log(std::string_view message) override;
    void RecordException(std::exception_ptr error) override;
    void SetUserId(std::string_view userId) override;
    void SetCollectionEnabled(bool enabled) override;

    // One reporter a process holds the handler; it is given back when that reporter ends.
    // False when another reporter holds it.
    bool InstallFatalSignalHandler();

    // The reports earlier runs left, oldest first; a fatal one is symbolised now and kept as
    // JSON. They stay until Remove.
    std::vector<CrashReport> PendingReports();
    static void Remove(const CrashReport& report);

    const std::filesystem::path& Directory() const { return _directory; }

private:
    void RenderContext();  // with _mutex held
    nlohmann::ordered_json ContextJson() const;

    std::filesystem::path _directory;
    mutable std::mutex _mutex;
    std::map<std::string, std::string, std::less<>> _keys;
    std::deque<std::string> _log;
    std::string _userId;
    bool _collectionEnabled = true;
    bool _holdsHandler = false;
    int _reportsWritten = 0;
};

// Hands every pending report to the analytics service as a "crash_report" event (its kind
// and the report's JSON text) and removes its file; answers how many went.
std::size_t UploadPendingCrashReports(FileCrashReporter& reporter, IAnalytics& analytics);

}  // namespace services
