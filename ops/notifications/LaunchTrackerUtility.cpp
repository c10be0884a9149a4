/*
 * Reads the launch record once, in the constructor, and stores a new one when it is absent, says
 * false or cannot be read.
 */
#include "ops/notifications/LaunchTrackerUtility.h"

#include <exception>
#include <string>

#include "platform/engine/Debug.h"
#include "progress/records/SaveUtility.h"

namespace glimvale {

LaunchTrackerUtility::LaunchTrackerUtility() {
    bool rewrite = false;
    try {
        _launchTracker = SaveUtility::GetObject(LaunchTrackerPlayerPrefsKey, LaunchTracker{});
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("The launch record cannot be read and is written again: ") +
                                  error.what());
        // This makes IsFirstLaunch answer false; rewrite is needed because the flag alone would
        // take the early return below.
        _launchTracker.LaunchedBefore = true;
        rewrite = true;
    }
    if (_launchTracker.LaunchedBefore && !rewrite)
        return;
    // A separate object is stored, so _launchTracker keeps its false for this run.
    LaunchTracker launched;
    launched.LaunchedBefore = true;
    try {
        SaveUtility::SaveObject(LaunchTrackerPlayerPrefsKey, launched);
    } catch (const std::exception& error) {
        engine::Debug::LogWarning(std::string("The launch record cannot be stored: ") + error.what());
    }
}

}  // namespace glimvale
