#include "ops/debug/UILogger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/ui/testing/InterfaceScene.h"

namespace glimvale {
namespace {

using engine::Debug;
using engine::GameObject;
using engine::LogType;

// Logs a warning of its own whenever an entry is made from a template that carries it.
class LogsWhenMade final : public engine::MonoBehaviour {
public:
    void Awake() override { Debug::LogWarning("an entry was made"); }
};

// A console on a canvas: the list, the entry template (a picture with a text child, hidden)
// and the logger, with the engine's log kept off standard error.
class UILoggerTest : public ::testing::Test {
protected:
    UILoggerTest() {
        GameObject& content = scene.Element("Debug Console Content", {}, {1000.0f, 1800.0f});
        GameObject& entry = scene.Element("Debug Console Entry", {}, {1000.0f, 80.0f});
        entry.SetActive(false);
        GameObject& label = GameObject::Create("Text");
        label.transform().SetParent(&entry.transform(), false);
        label.AddComponent<engine::Text>();
        template_ = &entry;
        GameObject& object = GameObject::Create("UI Logger");
        logger = &object.AddComponent<UILogger>();
        logger->debugConsoleContent = &content;
        logger->debugConsoleEntryPrefab = &entry;
        content_ = &content;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& entry : logger->Entries())
            texts.emplace_back(entry->GetComponentInChildren<engine::Text>(true)->text());
        return texts;
    }

    engine::LogCapture quiet;  // made first, so it outlives the logger's listening
    engine::testing::InterfaceScene scene;
    UILogger* logger = nullptr;
    GameObject* template_ = nullptr;
    GameObject* content_ = nullptr;
};

TEST_F(UILoggerTest, EachKindHasItsColourAndPlainLinesShowNoStack) {
    struct Case {
        LogType type;
        engine::Color colour;
        bool withStack;
    };
    const Case cases[] = {
        {LogType::Log, {0.5f, 0.5f, 0.5f, 0.6f}, false},
        {LogType::Warning, {1.0f, 1.0f, 0.0f, 0.6f}, true},
        {LogType::Error, {1.0f, 0.0f, 0.0f, 0.6f}, true},
        {LogType::Exception, {1.0f, 0.0f, 0.0f, 0.6f}, true},
    };
    for (const Case& c : cases)
        logger->LogToConsole("message", "at somewhere (module+0x10)\n", c.type);
    ASSERT_EQ(logger->Entries().size(), std::size(cases));
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const GameObject& entry = *logger->Entries()[index];
        SCOPED_TRACE(index);
        EXPECT_TRUE(entry.activeSelf());
        EXPECT_EQ(&entry.transform().parent()->gameObject(), content_);
        const engine::Color colour = entry.GetComponent<engine::Image>()->color();
        EXPECT_FLOAT_EQ(colour.r, cases[index].colour.r);
        EXPECT_FLOAT_EQ(colour.g, cases[index].colour.g);
        EXPECT_FLOAT_EQ(colour.b, cases[index].colour.b);
        EXPECT_FLOAT_EQ(colour.a, cases[index].colour.a);
        EXPECT_EQ(Texts()[index], cases[index].withStack
                                      ? "message\n\nat somewhere (module+0x10)\n"
                                      : "message");
    }
}

TEST_F(UILoggerTest, LinesOfTheLogBecomeEntriesAtTheNextFrameWithTheirStack) {
    Debug::Log("hello");
    Debug::LogError("it broke");
    EXPECT_TRUE(logger->Entries().empty());
    scene.Step();
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "hello");
    EXPECT_THAT(texts[1], ::testing::StartsWith("it broke\n\nat "));
}

// A line logged while an entry is made (here by the template itself) waits for the next
// frame instead of making an entry inside the making of another.
TEST_F(UILoggerTest, ALineLoggedWhileAnEntryIsMadeWaitsForTheNextFrame) {
    template_->AddComponent<LogsWhenMade>();
    Debug::Log("first");
    scene.Step();
    EXPECT_THAT(Texts(), ::testing::ElementsAre("first"));
    scene.Step();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_THAT(Texts()[1], ::testing::StartsWith("an entry was made"));
}

TEST_F(UILoggerTest, TheListKeepsTheNewestEntriesAndRemovesTheOldest) {
    constexpr std::size_t Extra = 5;
    for (std::size_t index = 0; index < UILogger::MaxEntries + Extra; ++index)
        logger->LogToConsole("line " + std::to_string(index), "", LogType::Log);
    scene.Step();  // removed entries go at the end of the frame
    ASSERT_EQ(logger->Entries().size(), UILogger::MaxEntries);
    EXPECT_EQ(Texts().front(), "line " + std::to_string(Extra));
    EXPECT_EQ(Texts().back(), "line " + std::to_string(UILogger::MaxEntries + Extra - 1));
    EXPECT_EQ(content_->transform().childCount(), static_cast<int>(UILogger::MaxEntries));
}

// Four threads log at once while the main thread runs frames: every entry is one whole line,
// none twice, and the list stops at its cap. Run under ThreadSanitizer by scripts/tsan.sh.
TEST_F(UILoggerTest, FourThreadsLogAtOnceWhileTheMainThreadBuildsEntries) {
    constexpr int Threads = 4;
    constexpr int LinesPerThread = 150;
    std::atomic<int> running = Threads;
    std::vector<std::thread> loggers;
    for (int thread = 0; thread < Threads; ++thread)
        loggers.emplace_back([thread, &running] {
            for (int line = 0; line < LinesPerThread; ++line) {
                const std::string text = "thread " + std::to_string(thread) + " line " + std::to_string(line);
                if (line % 10 == 0)
                    Debug::LogWarning(text);
                else
                    Debug::Log(text);
            }
            --running;
        });
    while (running > 0)
        scene.Step();
    for (std::thread& thread : loggers)
        thread.join();
    scene.Step();

    const auto texts = Texts();
    ASSERT_EQ(texts.size(), UILogger::MaxEntries);
    std::set<std::string> seen;
    for (const std::string& text : texts) {
        const std::string line = text.substr(0, text.find('\n'));
        EXPECT_THAT(line, ::testing::MatchesRegex("thread [0-3] line [0-9]+"));
        EXPECT_TRUE(seen.insert(line).second) << line << " twice";
    }
}

TEST_F(UILoggerTest, ADestroyedConsoleHearsNoMore) {
    engine::DestroyImmediate(logger->gameObject());
    Debug::Log("after");  // would reach a listener that is gone
    scene.Step();
    EXPECT_TRUE(quiet.Contains("after"));
}

}  // namespace
}  // namespace glimvale
