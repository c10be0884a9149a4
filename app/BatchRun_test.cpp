/*
 * Feeds the echo repeated and mixed log entries and compares the stream's whole text, both while
 * the echo lives and after it has gone.
 */
#include "app/BatchRun.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace glimvale {
namespace {

// A fault met every frame is said once; notes are left out; the echo's end gives the log back.
TEST(BatchLogEchoTest, WritesEachWarningAndErrorOnceAsItComes) {
    std::ostringstream errors;
    {
        const BatchLogEcho echo(errors);
        for (int frame = 0; frame < 100; ++frame)
            engine::Debug::LogWarning("The sprite \"Moss\" has no art");
        engine::Debug::Log("Playing signed out");
        engine::Debug::LogError("The progress could not be saved: the disk is full");
        // A hundred identical warnings have become one line, the plain note is missing, and the
        // text is already complete while the echo is still alive.
        EXPECT_EQ(errors.str(), "glimvale: warning: The sprite \"Moss\" has no art\n"
                                "glimvale: error: The progress could not be saved: the disk is full\n")
            << "written as they come";
        // Repeating the warning after other messages shows that the echo remembers everything it
        // has written, not just the last line.
        engine::Debug::LogWarning("The sprite \"Moss\" has no art");
        engine::Debug::LogException(std::runtime_error("The board broke"));
        engine::Debug::LogError("The sprite \"Moss\" has no art");  // an error is not the warning
    }
    EXPECT_EQ(errors.str(), "glimvale: warning: The sprite \"Moss\" has no art\n"
                            "glimvale: error: The progress could not be saved: the disk is full\n"
                            "glimvale: exception: The board broke\n"
                            "glimvale: error: The sprite \"Moss\" has no art\n");
    // The echo's scope has closed, so this error must reach the new capture and leave the stream
    // as it was.
    engine::LogCapture after;
    engine::Debug::LogError("after the echo");
    EXPECT_EQ(after.Count(engine::LogType::Error), 1u);
    EXPECT_EQ(errors.str().find("after the echo"), std::string::npos);
}

}  // namespace
}  // namespace glimvale
