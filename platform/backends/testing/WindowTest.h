#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backends/Screenshot.h"
#include "platform/backends/SdlSession.h"

namespace backends::testing {

inline bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The video session every window test of a program shares. It stays open to the end of the
// program, never shut, so the display's libraries stay loaded until the leak check has read them.
inline void KeepDisplaySessionOpen() {
    static SdlSession* const session = new SdlSession(true);
    static_cast<void>(session);
}

// Keeps a test's picture for the docs too, when GLIMVALE_SCREENSHOTS names a folder.
inline void KeepForTheDocs(const Screenshot& picture, const char* name) {
    if (const char* folder = std::getenv("GLIMVALE_SCREENSHOTS"); folder && *folder)
        picture.SavePng(std::filesystem::path(folder) / name);
}

}  // namespace backends::testing

// For a window test's SetUp: the test draws on the display the test command started (Xvfb).
// Without one it is skipped, unless GLIMVALE_REQUIRE_DISPLAY says the run must have one.
#define GLIMVALE_NEEDS_DISPLAY()                                                               \
    do {                                                                                       \
        if (!::backends::testing::HasDisplay()) {                                              \
            if (std::getenv("GLIMVALE_REQUIRE_DISPLAY"))                                       \
                FAIL() << "GLIMVALE_REQUIRE_DISPLAY is set but there is no DISPLAY";           \
            GTEST_SKIP() << "No display: the window tests run under the test command's Xvfb"; \
        }                                                                                      \
        ::backends::testing::KeepDisplaySessionOpen();                                         \
    } while (false)
