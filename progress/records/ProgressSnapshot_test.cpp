#include "progress/records/ProgressSnapshot.h"

#include <gtest/gtest.h>

#include "progress/records/LifeManager.h"
#include "progress/records/Progress.h"
#include "progress/records/TimeManager.h"

namespace glimvale {
namespace {

using Orvek::Extensions::Timestamp;

const Timestamp Now(1'700'000'000, 0);

ProgressData RecordWithMegaSpinnerWins(int megaSpinnerWins) {
    ProgressData record(Now);
    record.Life = 4;
    record.ConsecutiveWinsCount = 6;
    record.ConsecutiveDovrasWinsCount = 2;
    record.MegaSpinnerWinsCount = megaSpinnerWins;
    return record;
}

TEST(ProgressSnapshotTest, RemembersTheValuesAtTheLevelStart) {
    TimeManager timeManager([] { return Now; });
    Progress progress(RecordWithMegaSpinnerWins(7));
    LifeManager lifeManager(timeManager, progress);

    const ProgressSnapshot snapshot(lifeManager, progress);

    EXPECT_EQ(snapshot.Life(), 4);
    EXPECT_EQ(snapshot.ConsecutiveWinsCount(), 6);
    EXPECT_EQ(snapshot.ConsecutiveDovrasWinsCount(), 2);
    EXPECT_EQ(snapshot.MegaSpinnerWinsCount(), 7);
}

TEST(ProgressSnapshotTest, TheMegaSpinnerIsActiveOnlyAtExactlyTenWins) {
    TimeManager timeManager([] { return Now; });
    for (const auto& [wins, active] : {std::pair{0, false}, {7, false}, {9, false}, {10, true}}) {
        Progress progress(RecordWithMegaSpinnerWins(wins));
        LifeManager lifeManager(timeManager, progress);

        EXPECT_EQ(ProgressSnapshot(lifeManager, progress).IsMegaSpinnerActive(), active) << wins;
    }
}

}  // namespace
}  // namespace glimvale
