#pragma once

namespace glimvale {

// Whether this program is a development build (GLIMVALE_DEVELOPMENT): fixed by the build. The
// developer screens remove themselves when it is false; whether a run turns developer features
// on is the run's own switch, DebugModeManager (--developer).
bool IsDevelopmentBuild() noexcept;

// Developer logging that a release build keeps as calls: every operation accepts anything and
// does nothing.
class DebugManager final {
public:
    DebugManager() = delete;

    template <typename... Anything> static void Log(const Anything&...) noexcept {}
    template <typename... Anything> static void LogWarning(const Anything&...) noexcept {}
    template <typename... Anything> static void LogError(const Anything&...) noexcept {}
};

}  // namespace glimvale
