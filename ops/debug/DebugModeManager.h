#pragma once

namespace glimvale {

// Whether developer features (admin bars, debug menus and scenes, detailed merge messages)
// are on: fixed by the build, true in a development build (GLIMVALE_DEVELOPMENT), false in
// a release build. Code that must behave as a release build in a test takes the flag as a
// parameter defaulted from here rather than reading it deep inside.
class DebugModeManager final {
public:
    DebugModeManager() = delete;

    static bool DebugModeEnabled() noexcept;
};

// Developer logging that a release build keeps as calls: every operation accepts anything and
// does nothing.
class DebugManager final {
public:
    DebugManager() = delete;

    template <typename... Anything> static void Log(const Anything&...) noexcept {}
    template <typename... Anything> static void LogWarning(const Anything&...) noexcept {}
    template <typename... Anything> static void LogError(const Anything&...) noexcept {}
};

} // namespace glimvale
