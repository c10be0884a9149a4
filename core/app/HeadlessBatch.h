#pragma once

#include <iosfwd>

namespace glimvale {

struct HeadlessBatchOptions {
    int maxFrames = 600;
    float frameSeconds = 1.0f / 60.0f;
};

// Starts the game on the running engine the way the program starts, steps fixed frames until
// the first playing scene (the level scene for a new player, else the main menu) has loaded
// or `maxFrames` have passed, and writes what happened to `out`: the scenes loaded and
// unloaded frame by frame, then the scenes on screen and the level the player is about to
// play. The run uses a temporary profile of its own (preferences, device identity), removed
// afterwards, so it never touches the player's saved data; the consent dialog, which always
// shows on a new profile, is accepted as a player would. Returns 0 when the playing scene
// was reached, else 1.
int RunHeadlessBatch(const HeadlessBatchOptions& options, std::ostream& out);

}  // namespace glimvale
