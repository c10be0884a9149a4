#pragma once

#include <string_view>

#include "progress/records/PropertyChangeTracker.h"

namespace glimvale {

// Whether this run is the application's first on the device. The answer is read once, when
// the service is made, and holds for the whole run: the first run reports a first launch
// throughout, although the record saying otherwise is stored at once for the runs after it.
class LaunchTrackerUtility {
public:
    static constexpr std::string_view LaunchTrackerPlayerPrefsKey = "LaunchTracker";

    struct LaunchTracker : PropertyChangeTracker<LaunchTracker> {
        static constexpr std::string_view TypeName = "LaunchTracker";
        static constexpr auto Fields() {
            return engine::FieldTable(Stored("LaunchedBefore", &LaunchTracker::LaunchedBefore));
        }
        bool LaunchedBefore = false;
    };

    // Reads the record under "LaunchTracker"; a record that cannot be read counts as a run
    // before this one (something was stored) and is written again whole. A failed store is
    // logged: the next run then reports a first launch again, which costs only a later
    // permission request.
    LaunchTrackerUtility();

    bool IsFirstLaunch() const { return !_launchTracker.LaunchedBefore; }

private:
    LaunchTracker _launchTracker;
};

}  // namespace glimvale
