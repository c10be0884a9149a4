#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>
#include <thread>

namespace engine {
namespace {

TEST(LogCaptureTest, CollectsLinesAndPassesThemOnUnlessQuiet) {
    LogCapture outer;
    {
        LogCapture inner(false);
        Debug::Log("both");
        Debug::LogError("error");
        EXPECT_EQ(inner.Count(LogType::Log), 1u);
        EXPECT_EQ(inner.Count(LogType::Error), 1u);
    }
    {
        LogCapture quiet;
        Debug::LogWarning("quiet");
        EXPECT_TRUE(quiet.Contains("quiet"));
    }
    Debug::Log("after");
    EXPECT_TRUE(outer.Contains("both"));
    EXPECT_TRUE(outer.Contains("error"));
    EXPECT_FALSE(outer.Contains("quiet"));
    EXPECT_TRUE(outer.Contains("after"));
}

class CountingSink final : public ILogSink {
public:
    void Write(const LogEntry&) override { ++count; }
    std::atomic<int> count = 0;
};

// A capture starting while another thread logs must be whole before it is written to: a
// capture made in memory full of garbage shows a field read before it was set.
TEST(LogCaptureTest, IsWholeBeforeAnotherThreadWritesToIt) {
    CountingSink counter;
    ILogSink* previous = Debug::SetSink(&counter);
    std::atomic<bool> done = false;
    std::atomic<bool> logging = false;
    std::thread logger([&] {
        while (!done) {
            Debug::Log("from another thread");
            logging = true;
        }
    });
    while (!logging)
        std::this_thread::yield();
    alignas(LogCapture) unsigned char storage[sizeof(LogCapture)];
    for (int i = 0; i < 20000; ++i) {
        std::memset(storage, 0xFF, sizeof storage);
        auto* capture = new (storage) LogCapture(false);
        capture->~LogCapture();
    }
    done = true;
    logger.join();
    Debug::SetSink(previous);
    EXPECT_GT(counter.count, 0);
}

// Keeps what it heard; with `echo` it logs a line of its own from inside its call.
class RecordingListener final : public ILogListener {
public:
    struct Heard {
        std::string message;
        std::string stackTrace;
        LogType type;
    };
    void OnLogMessage(std::string_view message, std::string_view stackTrace, LogType type) override {
        heard.push_back({std::string(message), std::string(stackTrace), type});
        if (echo)
            Debug::LogWarning("echo of " + std::string(message));
    }
    std::vector<Heard> heard;
    bool echo = false;
};

TEST(LogListenerTest, EveryListenerHearsEachLineWithTheStackOfWhatIsNotPlain) {
    LogCapture sink;
    RecordingListener first;
    RecordingListener second;
    Debug::AddListener(first);
    Debug::AddListener(second);
    Debug::Log("plain");
    Debug::LogError("broken");
    Debug::RemoveListener(first);
    Debug::LogWarning("only the second");
    Debug::RemoveListener(second);
    Debug::Log("nobody");

    ASSERT_EQ(first.heard.size(), 2u);
    ASSERT_EQ(second.heard.size(), 3u);
    EXPECT_EQ(first.heard[0].message, "plain");
    EXPECT_EQ(first.heard[0].stackTrace, "");
    EXPECT_EQ(first.heard[1].type, LogType::Error);
    EXPECT_TRUE(first.heard[1].stackTrace.starts_with("at ")) << first.heard[1].stackTrace;
    EXPECT_EQ(second.heard[2].message, "only the second");
    EXPECT_EQ(sink.Count(LogType::Log), 2u);
}

// A listener that logs while it hears a line must not hear its own line again: that would
// recurse without end.
TEST(LogListenerTest, ALineLoggedInsideAListenerReachesTheSinkOnly) {
    LogCapture sink;
    RecordingListener listener;
    listener.echo = true;
    Debug::AddListener(listener);
    Debug::Log("once");
    Debug::RemoveListener(listener);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_TRUE(sink.Contains("echo of once"));
}

}  // namespace
}  // namespace engine
