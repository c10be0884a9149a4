#include "platform/engine/Debug.h"

#include <algorithm>
#include <cstdio>
#include <shared_mutex>

#include "platform/engine/StackTrace.h"

namespace engine {
namespace {

class StandardErrorSink final : public ILogSink {
public:
    void Write(const LogEntry& entry) override {
        static constexpr const char* Prefix[] = {"", "warning: ", "error: ", "exception: "};
        std::fprintf(stderr, "%s%s\n", Prefix[static_cast<int>(entry.type)], entry.message.c_str());
    }
};

StandardErrorSink& DefaultSink() {
    static StandardErrorSink sink;
    return sink;
}

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

ILogSink* g_sink = nullptr;

// Callers of the listeners hold it shared, so lines from several threads reach them at once;
// adding and removing hold it alone, so a removed listener is no longer being called.
std::shared_mutex& ListenerMutex() {
    static std::shared_mutex mutex;
    return mutex;
}

std::vector<ILogListener*>& Listeners() {
    static std::vector<ILogListener*> listeners;
    return listeners;
}

// Set while this thread is inside a listener: what the listener logs stops at the sink.
thread_local bool t_notifying = false;

// The stack seen from a listener leaves out the log's own calls (this file's three).
constexpr int LoggingFrames = 3;

}  // namespace

ILogSink* Debug::SetSink(ILogSink* sink) {
    std::lock_guard lock(SinkMutex());
    ILogSink* previous = g_sink ? g_sink : &DefaultSink();
    g_sink = sink;
    return previous;
}

void Debug::AddListener(ILogListener& listener) {
    std::unique_lock lock(ListenerMutex());
    Listeners().push_back(&listener);
}

void Debug::RemoveListener(ILogListener& listener) {
    std::unique_lock lock(ListenerMutex());
    std::erase(Listeners(), &listener);
}

void Debug::Write(LogType type, std::string_view message) {
    {
        std::lock_guard lock(SinkMutex());
        ILogSink* sink = g_sink ? g_sink : &DefaultSink();
        sink->Write(LogEntry{type, std::string(message)});
    }
    NotifyListeners(type, message);
}

void Debug::NotifyListeners(LogType type, std::string_view message) {
    if (t_notifying)
        return;
    std::shared_lock lock(ListenerMutex());
    if (Listeners().empty())
        return;
    t_notifying = true;
    const std::string stack = type == LogType::Log ? std::string() : StackTrace::Capture(LoggingFrames);
    for (ILogListener* listener : Listeners()) {
        try {
            listener->OnLogMessage(message, stack, type);
        } catch (...) {
            // A listener that throws loses its line; the log goes on for the others.
        }
    }
    t_notifying = false;
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& exception) {
    Write(LogType::Exception, exception.what());
}
void Debug::LogException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        LogException(e);
    } catch (...) {
        Write(LogType::Exception, "unknown exception");
    }
}

// Sinks are called under the sink mutex, so a capture only guards its own list. It is
// published as the sink only once it is whole, under that mutex, so a line logged from
// another thread meanwhile never sees a half-made capture.
LogCapture::LogCapture(bool quiet) : _previous(nullptr), _quiet(quiet) {
    std::lock_guard lock(SinkMutex());
    _previous = g_sink ? g_sink : &DefaultSink();
    g_sink = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(SinkMutex());
    g_sink = _previous == &DefaultSink() ? nullptr : _previous;
}

void LogCapture::Write(const LogEntry& entry) {
    {
        std::lock_guard lock(_mutex);
        _entries.push_back(entry);
    }
    if (!_quiet && _previous) _previous->Write(entry);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<std::string> LogCapture::Messages(LogType type) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> messages;
    for (const auto& entry : _entries)
        if (entry.type == type) messages.push_back(entry.message);
    return messages;
}

size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(_mutex);
    size_t count = 0;
    for (const auto& entry : _entries) count += entry.type == type;
    return count;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    for (const auto& entry : _entries)
        if (entry.message.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace engine
