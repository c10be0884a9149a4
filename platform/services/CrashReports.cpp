/*
 * Records fatal signals and caught exceptions as JSON files and hands them to analytics later. A
 * fatal report is made in two stages: the signal handler writes raw text using storage prepared
 * beforehand, and PendingReports, normally at the next start, turns it into JSON with function
 * names. Exceptions are written as JSON at once. Keys, log lines and the user id are rendered into
 * a global pair of buffers at each change, because the handler cannot build JSON itself. One
 * reporter at a time owns the handler.
 */
#include "platform/services/CrashReports.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "platform/engine/Debug.h"

namespace services {

namespace {

// The name does not end in ".json", so listing the finished reports passes it by.
constexpr const char* RawFatalFileName = "fatal.raw";
// The order matters only in that FatalState::previous uses the same indexes, when installing and
// when restoring.
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int MaxFrames = 64;
// The size of each of the two context buffers; longer context is cut off at this length.
constexpr std::size_t ContextBytes = 16 * 1024;

// What the signal handler reads: fixed storage prepared before any signal can come.
struct FatalState {
    // Holds the full path with its terminating zero, so the handler builds no strings.
    char rawPath[4096] = {};
    // One buffer is current while the other is being filled; activeContext holds the index of the
    // current one, and each has its own length.
    std::array<std::array<char, ContextBytes>, 2> context{};
    std::array<std::size_t, 2> contextLength{};
    std::atomic<int> activeContext{0};
    // Claimed by the reporter that installs the handler and given back in its destructor.
    std::atomic<bool> installed{false};
    struct sigaction previous[std::size(FatalSignals)] = {};
};
FatalState g_fatal;
// The handler runs here when the normal stack has no room left.
alignas(16) char g_alternateStack[64 * 1024];

// --- Inside the handler: nothing but async-signal-safe calls ---------------------------------

void WriteAll(int fd, const char* data, std::size_t length) {
    // A write may take only part of the data, so the loop goes on from where it stopped. An error
    // or a zero result ends it, since the handler has no way to report a failure.
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written <= 0)
            return;
        data += written;
        length -= std::size_t(written);
    }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }
// Formats without the C library's printf family, which is not async-signal-safe. Digits come out
// lowest first and are copied back in reverse: 26 in base 16 collects 'a' then '1' and is written
// as "0x1a".
void WriteNumber(int fd, std::uintptr_t value, unsigned base) {
    char digits[32];
    int count = 0;
    // The body runs at least once, so zero is written as "0" and not as nothing.
    do {
        digits[count++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0);
    // Room for the 32 digits plus the "0x" prefix.
    char text[34];
    int length = 0;
    if (base == 16) {
        text[length++] = '0';
        text[length++] = 'x';
    }
    while (count > 0)
        text[length++] = digits[--count];
    WriteAll(fd, text, std::size_t(length));
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    // Truncating means a raw report nobody has collected yet is replaced by the newer one. If the
    // file cannot be opened, the process still ends by its signal below.
    const int fd = ::open(g_fatal.rawPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        WriteText(fd, "signal ");
        WriteNumber(fd, std::uintptr_t(signal), 10);
        WriteText(fd, "\n");
        void* frames[MaxFrames];
        const int count = ::backtrace(frames, MaxFrames);
        for (int i = 0; i < count; ++i) {
            WriteText(fd, "frame ");
            // Only bare addresses are written; looking up names is left to the next start, outside
            // the handler.
            WriteNumber(fd, reinterpret_cast<std::uintptr_t>(frames[i]), 16);
            WriteText(fd, "\n");
        }
        // The acquire pairs with the release in RenderContext: once the new index is seen, that
        // buffer's text and length are complete.
        const int active = g_fatal.activeContext.load(std::memory_order_acquire);
        WriteText(fd, "context\n");
        WriteAll(fd, g_fatal.context[std::size_t(active)].data(),
                 g_fatal.contextLength[std::size_t(active)]);
        WriteText(fd, "\nmaps\n");
        // Addresses mean something only beside the memory map of this run, because modules may be
        // loaded elsewhere next time. The map therefore travels with the frames.
        const int maps = ::open("/proc/self/maps", O_RDONLY);
        if (maps >= 0) {
            char buffer[4096];
            for (ssize_t got; (got = ::read(maps, buffer, sizeof buffer)) > 0;)
                WriteAll(fd, buffer, std::size_t(got));
            ::close(maps);
        }
        ::close(fd);
    }
    // The default action ends the process as the signal would have, core dump and all.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// --- At the next start ----------------------------------------------------------------------

std::int64_t UnixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Falls back to the given name when it is not a mangled C++ name, as with a plain C function. The
// demangler allocates with malloc, so the result is released with free.
std::string Demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && readable ? readable.get() : name;
}

// One file-backed range of memory: the end is exclusive, and fileOffset is where in the file the
// range begins.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::uintptr_t fileOffset = 0;
    std::string path;
};

// Reads lines such as "7f00-7f10 r-xp 00001000 08:01 42 /lib/a.so" into start 0x7f00, end 0x7f10
// and offset 0x1000.
std::vector<Mapping> ParseMaps(std::istream& lines) {
    std::vector<Mapping> maps;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode;
        // Takes the rest of the line, so a path with spaces stays whole.
        std::getline(fields >> std::ws, path);
        const auto dash = range.find('-');
        // Anonymous memory has no path, and entries such as [stack] do not start with a slash;
        // neither belongs to a module file.
        if (dash == std::string::npos || path.empty() || path[0] != '/')
            continue;
        // A line whose numbers do not parse is skipped and the rest are kept.
        try {
            maps.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                            std::stoull(range.substr(dash + 1), nullptr, 16),
                            std::stoull(offset, nullptr, 16), path});
        } catch (const std::exception&) {
        }
    }
    return maps;
}

// "module+0xoffset", and the function when this process has the same module mapped and its
// dynamic symbols name the address.
std::string FrameName(std::uintptr_t address, const std::vector<Mapping>& then,
                      const std::vector<Mapping>& now) {
    // The lookup uses the map of the process that recorded the address. An address in none of its
    // modules is reported as a bare hexadecimal number.
    const auto mapping = std::find_if(then.begin(), then.end(), [&](const Mapping& m) {
        return address >= m.start && address < m.end;
    });
    std::ostringstream text;
    if (mapping == then.end()) {
        text << "0x" << std::hex << address;
        return text.str();
    }
    // An offset in the file stays the same wherever the module is loaded. With a mapping at 0x7000
    // that starts at file offset 0x1000, address 0x7234 becomes 0x1234.
    const std::uintptr_t fileOffset = address - mapping->start + mapping->fileOffset;
    text << mapping->path << "+0x" << std::hex << fileOffset;
    for (const Mapping& here : now)
        if (here.path == mapping->path && fileOffset >= here.fileOffset &&
            fileOffset < here.fileOffset + (here.end - here.start)) {
            Dl_info info{};
            // Reverses the sum for this process: if the same part of the file now starts at
            // 0x9000, offset 0x1234 becomes 0x9234, which dladdr can look up.
            const auto local = reinterpret_cast<void*>(here.start + fileOffset - here.fileOffset);
            if (::dladdr(local, &info) && info.dli_sname)
                text << " (" << Demangled(info.dli_sname) << ")";
            break;
        }
    return text.str();
}

std::vector<Mapping> MapsOfThisProcess() {
    std::ifstream maps("/proc/self/maps");
    return ParseMaps(maps);
}

// Reads the handler's text in the order it was written: signal, frames, context, maps. A file that
// breaks off early still gives a report from what is there; without maps the frames are bare
// addresses.
nlohmann::ordered_json SymbolisedFatalReport(std::istream& raw) {
    nlohmann::ordered_json report{{"kind", "fatal"}};
    std::vector<std::uintptr_t> addresses;
    std::string context;
    std::ostringstream maps;
    enum class Section { Frames, Context, Maps } section = Section::Frames;
    for (std::string line; std::getline(raw, line);) {
        if (section == Section::Frames && line.rfind("signal ", 0) == 0) {
            // Skips the 7 characters of "signal ", so "signal 11" gives 11. The abbreviation comes
            // without its prefix, such as "SEGV", which is added below.
            const int signal = std::atoi(line.c_str() + 7);
            report["signal"] = signal;
            const char* name = sigabbrev_np(signal);
            report["signal_name"] = name ? std::string("SIG") + name : "unknown";
        } else if (section == Section::Frames && line.rfind("frame ", 0) == 0) {
            // Base 16 accepts the "0x" the handler writes, so "frame 0x1a2b" gives 0x1a2b.
            addresses.push_back(std::strtoull(line.c_str() + 6, nullptr, 16));
        } else if (section != Section::Maps && line == "context") {
            // The context is one line of compact JSON starting with a brace, with line breaks
            // inside strings escaped, so no log message can pass for a section heading.
            section = Section::Context;
        } else if (line == "maps") {
            section = Section::Maps;
        } else if (section == Section::Context) {
            context += line + "\n";
        } else if (section == Section::Maps) {
            maps << line << "\n";
        }
    }
    std::istringstream mapsText(maps.str());
    const std::vector<Mapping> then = ParseMaps(mapsText);
    const std::vector<Mapping> now = MapsOfThisProcess();
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    for (const std::uintptr_t address : addresses)
        frames.push_back(FrameName(address, then, now));
    report["frames"] = std::move(frames);
    // Parsing without exceptions matters because context cut off at the buffer's size is no longer
    // valid JSON; the text is then kept as a plain string.
    const nlohmann::ordered_json parsed =
        nlohmann::ordered_json::parse(context, nullptr, false);
    report["context"] = parsed.is_discarded() ? nlohmann::ordered_json(context) : parsed;
    return report;
}

// The error's type and text, then each error nested in it.
nlohmann::ordered_json ErrorChain(std::exception_ptr error) {
    nlohmann::ordered_json chain = nlohmann::ordered_json::array();
    // Goes from the outermost error inwards: B thrown with A nested in it gives B, then A. A null
    // pointer gives an empty list, and an error not derived from std::exception ends the chain as
    // "unknown".
    while (error) {
        std::exception_ptr inner;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& caught) {
            chain.push_back({{"type", Demangled(typeid(caught).name())}, {"message", caught.what()}});
            if (const auto* nested = dynamic_cast<const std::nested_exception*>(&caught))
                inner = nested->nested_ptr();
        } catch (...) {
            chain.push_back({{"type", "unknown"}, {"message", ""}});
        }
        error = inner;
    }
    return chain;
}

void WriteReportFile(const std::filesystem::path& file, const nlohmann::ordered_json& report) {
    // The report is written under another name and renamed when finished, so a reader never finds
    // half a report under the final name. "x.json.partial" has the extension ".partial" and is not
    // listed as a report.
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Text that is not valid UTF-8 gets replacement characters; the default would be to throw
        // and lose the report.
        out << report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        if (!out)
            throw std::runtime_error("The crash report could not be written to " + partial.string());
    }
    std::filesystem::rename(partial, file);
}

}  // namespace

FileCrashReporter::FileCrashReporter(std::filesystem::path directory)
    : _directory(std::move(directory)) {
    std::error_code ignored;
    std::filesystem::create_directories(_directory, ignored);
    const std::lock_guard lock(_mutex);
    // Does nothing unless a handler is already installed in this process.
    RenderContext();
}

FileCrashReporter::~FileCrashReporter() {
    if (!_holdsHandler)
        return;
    // The earlier handlers go back before the flag is cleared. In the other order, a new reporter
    // could install its handler and have it overwritten here.
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i], &g_fatal.previous[i], nullptr);
    g_fatal.installed.store(false);
}

bool FileCrashReporter::InstallFatalSignalHandler() {
    bool expected = false;
    // The exchange lets one reporter win. Calling again on the owner returns true, and on any
    // other reporter false.
    if (!g_fatal.installed.compare_exchange_strong(expected, true))
        return _holdsHandler;
    const std::string path = (_directory / RawFatalFileName).string();
    // A path of 4095 characters still fits with its terminating zero. A longer one gives the claim
    // back, so that another reporter can try.
    if (path.size() >= sizeof g_fatal.rawPath) {
        g_fatal.installed.store(false);
        engine::Debug::LogWarning("The crash-report folder's path is too long for fatal reports");
        return false;
    }
    std::memcpy(g_fatal.rawPath, path.c_str(), path.size() + 1);
    // The first backtrace loads the unwinder; done here, the handler's call allocates nothing.
    void* warmUp[4];
    ::backtrace(warmUp, 4);
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&alternate, nullptr);  // a stack overflow still gets its report
    struct sigaction action {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK makes the kernel switch to the alternate stack; without the flag, registering
    // that stack would have no effect.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i], &action, &g_fatal.previous[i]);
    _holdsHandler = true;
    const std::lock_guard lock(_mutex);
    // Keys, log lines and the user id set before the installation were not rendered then, so they
    // are published now.
    RenderContext();
    return true;
}

void FileCrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
    const std::lock_guard lock(_mutex);
    _keys[std::string(key)] = std::string(value);
    RenderContext();
}

void FileCrashReporter::Log(std::string_view message) {
    const std::lock_guard lock(_mutex);
    _log.emplace_back(message);
    // Each call adds one line, so dropping the oldest one is enough to keep the limit.
    if (_log.size() > MaxLogLines)
        _log.pop_front();
    RenderContext();
}

void FileCrashReporter::SetUserId(std::string_view userId) {
    const std::lock_guard lock(_mutex);
    _userId = std::string(userId);
    RenderContext();
}

void FileCrashReporter::SetCollectionEnabled(bool enabled) {
    const std::lock_guard lock(_mutex);
    _collectionEnabled = enabled;
}

// Reads the fields without locking; its callers hold the mutex already, and taking it again would
// deadlock.
nlohmann::ordered_json FileCrashReporter::ContextJson() const {
    nlohmann::ordered_json context;
    context["user_id"] = _userId;
    context["keys"] = _keys;
    context["log"] = _log;
    return context;
}

void FileCrashReporter::RenderContext() {
    if (!_holdsHandler && !g_fatal.installed.load())
        return;
    // Rendered into the buffer the handler is not reading, then made the one it reads.
    const int next = 1 - g_fatal.activeContext.load(std::memory_order_relaxed);
    // Compact output keeps the context on one line, which the parser of the raw file relies on.
    std::string text = ContextJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    auto& buffer = g_fatal.context[std::size_t(next)];
    // Text longer than the buffer is cut, and the length stored with it tells the handler where to
    // stop.
    const std::size_t length = std::min(text.size(), buffer.size());
    std::memcpy(buffer.data(), text.data(), length);
    g_fatal.contextLength[std::size_t(next)] = length;
    g_fatal.activeContext.store(next, std::memory_order_release);
}

void FileCrashReporter::RecordException(std::exception_ptr error) {
    void* frames[MaxFrames];
    const int count = ::backtrace(frames, MaxFrames);
    // These addresses belong to the running process, so one map serves as both "then" and "now" in
    // FrameName.
    const std::vector<Mapping> maps = MapsOfThisProcess();
    nlohmann::ordered_json stack = nlohmann::ordered_json::array();
    for (int i = 1; i < count; ++i)  // not this function
        stack.push_back(FrameName(reinterpret_cast<std::uintptr_t>(frames[i]), maps, maps));
    const std::lock_guard lock(_mutex);
    if (!_collectionEnabled)
        return;
    nlohmann::ordered_json report{{"kind", "non_fatal"}, {"time", UnixSecondsNow()}};
    report["errors"] = ErrorChain(error);
    report["frames"] = std::move(stack);
    report["context"] = ContextJson();
    // The time, process id and counter together keep names apart: two errors in the same second
    // differ by the counter.
    const std::string name = "nonfatal-" + std::to_string(UnixSecondsNow()) + "-" +
                             std::to_string(::getpid()) + "-" + std::to_string(_reportsWritten++) +
                             ".json";
    // A failed write is logged and not thrown, so recording one error does not raise another at
    // the caller.
    try {
        WriteReportFile(_directory / name, report);
    } catch (const std::exception& failure) {
        engine::Debug::LogWarning(failure.what());
    }
}

std::vector<CrashReport> FileCrashReporter::PendingReports() {
    const std::filesystem::path raw = _directory / RawFatalFileName;
    std::error_code error;
    if (std::filesystem::exists(raw, error)) {
        std::ifstream in(raw, std::ios::binary);
        nlohmann::ordered_json report = SymbolisedFatalReport(in);
        report["time"] = UnixSecondsNow();  // when it was found
        in.close();
        // The raw file is removed only after the JSON is in place. If the write fails, it stays
        // and the next call tries again.
        try {
            WriteReportFile(_directory / ("fatal-" + std::to_string(UnixSecondsNow()) + "-" +
                                          std::to_string(::getpid()) + ".json"),
                            report);
            std::filesystem::remove(raw, error);
        } catch (const std::exception& failure) {
            engine::Debug::LogWarning(failure.what());
        }
    }
    std::vector<CrashReport> reports;
    // With the error code passed in, a folder that cannot be opened gives no entries and does not
    // throw.
    for (const auto& entry : std::filesystem::directory_iterator(_directory, error)) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        nlohmann::ordered_json body = nlohmann::ordered_json::parse(in, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            engine::Debug::LogWarning("A crash report that is not JSON was left as it is: " +
                                      entry.path().string());
            continue;
        }
        reports.push_back({entry.path(), std::move(body)});
    }
    // Oldest first; a report without a time counts as 0 and comes before the rest.
    std::sort(reports.begin(), reports.end(), [](const CrashReport& a, const CrashReport& b) {
        return a.body.value("time", std::int64_t{0}) < b.body.value("time", std::int64_t{0});
    });
    return reports;
}

void FileCrashReporter::Remove(const CrashReport& report) {
    std::error_code ignored;
    std::filesystem::remove(report.file, ignored);
}

// Sends each pending report as one event and returns how many were sent.
std::size_t UploadPendingCrashReports(FileCrashReporter& reporter, IAnalytics& analytics) {
    std::size_t uploaded = 0;
    for (const CrashReport& report : reporter.PendingReports()) {
        analytics.LogEvent(AnalyticsEvent(
            "crash_report",
            {{"kind", report.body.value("kind", std::string("unknown"))},
             {"report", report.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}}));
        // The next call would send a report again if its file were still there, so the file goes
        // right after its event is logged.
        FileCrashReporter::Remove(report);
        ++uploaded;
    }
    // With nothing pending, analytics is not asked to flush.
    if (uploaded > 0)
        analytics.Flush();
    return uploaded;
}

}  // namespace services
