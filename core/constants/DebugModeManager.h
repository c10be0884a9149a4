#pragma once

namespace glimvale {

// Whether developer features are on in this run: the level scene's developer keys now, the
// admin panels as they come. Off unless the program is started with --developer, so a player's
// run never has them. The application's container serves it; a reader that finds none takes
// developer features as off.
class DebugModeManager {
public:
    explicit DebugModeManager(bool debugModeEnabled = false)
        : _debugModeEnabled(debugModeEnabled) {}

    bool DebugModeEnabled() const { return _debugModeEnabled; }

private:
    bool _debugModeEnabled;
};

}  // namespace glimvale
