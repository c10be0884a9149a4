#pragma once

#include "platform/async/Task.h"

namespace docdb {
class DocumentDatabase;
}

namespace glimvale {

// The sign-in service's one-off check that the cloud database really answers
// (IsFirebaseAccessible), which the periodic checker repeats.
class IFirebaseAccessibility {
public:
    virtual ~IFirebaseAccessibility() = default;
    virtual async::Task<bool> IsFirebaseAccessible() = 0;
};

// One probe: false at once when the device reports no network or there is no database;
// otherwise reads the probe document with the default source and answers true only when it
// exists and did not come from the device's cache. A database error answers false.
async::Task<bool> ProbeFirebaseAccessibilityAsync(docdb::DocumentDatabase* database);

}  // namespace glimvale
