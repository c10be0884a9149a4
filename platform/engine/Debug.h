#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error, Exception };

struct LogEntry {
    LogType type;
    std::string message;
};

// Where log lines go. The default sink writes to standard error.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Hears every log line beside the sink: the on-screen console, developer tools. Several may
// listen at once, each called on the thread that logged, in the order they were added.
class ILogListener {
public:
    virtual ~ILogListener() = default;
    // Warnings, errors and exceptions come with the stack where they were logged (see
    // StackTrace); plain lines with an empty one. Must not throw; a line the listener logs
    // itself reaches the sink only.
    virtual void OnLogMessage(std::string_view message, std::string_view stackTrace, LogType type) = 0;
};

// The engine's log. Safe to call from any thread: each line goes to the sink, then to every
// listener. A line logged from inside a listener goes to the sink and to no listener, so a
// listener can never call itself again.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& exception);
    static void LogException(std::exception_ptr exception);

    // Installs a sink; returns the previous one. nullptr restores the default.
    static ILogSink* SetSink(ILogSink* sink);

    // From any thread, but not from inside a listener's call. Once RemoveListener has
    // returned, the listener is not being called and will not be again.
    static void AddListener(ILogListener& listener);
    static void RemoveListener(ILogListener& listener);

private:
    static void Write(LogType type, std::string_view message);
    static void NotifyListeners(LogType type, std::string_view message);
};

// Collects every log line while it lives, for tests and batch runs; lines
// still reach the previous sink unless `quiet` is set.
class LogCapture final : public ILogSink {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(const LogEntry& entry) override;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Messages(LogType type) const;
    size_t Count(LogType type) const;
    bool Contains(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
    ILogSink* _previous;
    bool _quiet;
};

}  // namespace engine
