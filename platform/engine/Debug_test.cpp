#include "platform/engine/Debug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <new>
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

}  // namespace
}  // namespace engine
