#pragma once

#include "progress/records/ProgressData.h"

namespace glimvale {

// The merge rule between the cloud copy of the player's record and the device's copy: may
// the device's copy overwrite the cloud's? It may when it is there and either the cloud has
// none or every check passes, taken in this order and stopping at the first that fails:
//
//   last play    the cloud's LastPlayTimestamp is no later than the device's
//   level        the device's PlayerLevel is no lower than the cloud's
//   bonuses      for each unlimited bonus (lives, bomb, rocket, spinner) held on both sides:
//                the cloud's start is no later than the device's, then its end no later
//   theme        a higher ThemeIndex passes and a lower fails; at equal indices more completed
//                interactions pass and fewer fail; at equal counts the check passes when both
//                lists hold the same identifiers, order and repetition aside
//
// A record without theme data counts as behind one that has it. Records are borrowed, not
// copied; both must outlive the sanitizer.
class ProgressSanitizer {
public:
    // Either may be null: absent.
    ProgressSanitizer(const ProgressData* cloud, const ProgressData* local)
        : _cloud(cloud), _local(local) {}

    // True: the device's copy is valid and may overwrite the cloud's.
    bool SanitizeLocalProgressData() const;
    // The record that wins: the device's when SanitizeLocalProgressData holds, else the
    // cloud's (null when neither is there).
    const ProgressData* WinningProgressData() const {
        return SanitizeLocalProgressData() ? _local : _cloud;
    }

private:
    const ProgressData* _cloud;
    const ProgressData* _local;
};

}  // namespace glimvale
