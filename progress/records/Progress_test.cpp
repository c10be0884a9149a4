#include "progress/records/Progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/events/EventManager.h"

namespace glimvale {
namespace {

using Orvek::Extensions::Timestamp;

const Timestamp CreatedAt(1'700'000'000, 250);

// Counts the raises of one plain event while it lives.
class EventCount {
public:
    explicit EventCount(EventHandlerList<EventArgsBase>& handlers) : _handlers(handlers) {
        _handlers.Subscribe(this, &EventCount::OnRaised);
    }
    ~EventCount() { _handlers.Unsubscribe(this, &EventCount::OnRaised); }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;

    int count = 0;

private:
    void OnRaised(const EventArgsBase&) { ++count; }

    EventHandlerList<EventArgsBase>& _handlers;
};

// The progress and preference events.
struct ProgressEventCounter {
    EventCount progressDataChanged{EventManager::OnProgressDataChanged};
    EventCount music{EventManager::OnMusicPreferenceChanged};
    EventCount sounds{EventManager::OnSoundPreferenceChanged};
    EventCount vibrations{EventManager::OnVibrationPreferenceChanged};
    EventCount hints{EventManager::OnHintsPreferenceChanged};
    EventCount notifications{EventManager::OnNotificationPreferenceChanged};

    int Total() const {
        return progressDataChanged.count + music.count + sounds.count + vibrations.count +
               hints.count + notifications.count;
    }
};

TEST(ProgressDataTest, ANewRecordHoldsTheStartingInventory) {
    const ProgressData record(CreatedAt);

    EXPECT_EQ(record.PlayerLevel, 0);
    EXPECT_EQ(record.Gold, 2000);
    EXPECT_EQ(record.Life, 5);
    EXPECT_EQ(record.GiftLife, 0);
    EXPECT_EQ(record.BombBooster, 5);
    EXPECT_EQ(record.RocketBooster, 3);
    EXPECT_EQ(record.SpinnerBooster, 1);
    EXPECT_EQ(record.HammerPowerUp, 5);
    EXPECT_EQ(record.WreckingBallPowerUp, 3);
    EXPECT_EQ(record.MagicBrushPowerUp, 1);
    EXPECT_EQ(record.ConsecutiveWinsCount, 0);
    EXPECT_EQ(record.ConsecutiveDovrasWinsCount, 0);
    EXPECT_EQ(record.MegaSpinnerWinsCount, 0);
    EXPECT_EQ(record.ConsecutiveFailCount, 0);
    EXPECT_EQ(record.StarDust, 0);
    EXPECT_EQ(record.CurrentDifficultyModifier, 0.5f);
    EXPECT_EQ(record.LifeCountdownStartTimestamp, CreatedAt);
    EXPECT_FALSE(record.InfiniteLifeBonus);
    ASSERT_TRUE(record.CurrentThemeData);
    EXPECT_EQ(record.CurrentThemeData->ThemeId, "theme_1");
    EXPECT_EQ(record.CurrentThemeData->ThemeName, "Theme 1");
    EXPECT_EQ(record.CurrentThemeData->ThemeIndex, 0);
    EXPECT_TRUE(record.CurrentThemeData->CompletedInteractions.empty());
    const PreferenceData& preferences = record.Preferences;
    EXPECT_FALSE(preferences.MusicOff || preferences.SoundsOff || preferences.VibrationsOff ||
                 preferences.HintsOff || preferences.NotificationsOff);
    EXPECT_FALSE(record.IsDirty());
}

TEST(ProgressDataTest, ANestedChangeKeepsTheRecordDirtyAfterItsOwnFlagIsCleared) {
    ProgressData record(CreatedAt);
    record.SetPropertyAndMarkDirty(&ProgressData::Gold, 10);
    record.Preferences.SetPropertyAndMarkDirty(&PreferenceData::HintsOff, true);

    record.SetIsDirty(false);
    EXPECT_TRUE(record.IsDirty());

    record.Preferences.SetIsDirty(false);
    EXPECT_FALSE(record.IsDirty());

    record.InfiniteLifeBonus.emplace(CreatedAt, CreatedAt);
    record.InfiniteLifeBonus->SetIsDirty(true);
    EXPECT_TRUE(record.IsDirty());
    // An absent nested record counts as clean.
    record.InfiniteLifeBonus.reset();
    record.CurrentThemeData.reset();
    EXPECT_FALSE(record.IsDirty());
}

TEST(BonusDataTest, BothEndsOfTheBonusCount) {
    const Timestamp start(1000, 0);
    const Timestamp end(2000, 500);
    const BonusData bonus(start, end);

    EXPECT_TRUE(bonus.BonusIsActive(start));
    EXPECT_TRUE(bonus.BonusIsActive(end));
    EXPECT_FALSE(bonus.BonusIsActive(Timestamp(999, 999'999'999)));
    EXPECT_FALSE(bonus.BonusIsActive(Timestamp(2000, 501)));
}

class ProgressTest : public ::testing::Test {
protected:
    static ProgressData Record() {
        ProgressData record(CreatedAt);
        record.PlayerLevel = 12;
        record.Gold = 340;
        record.Life = 3;
        record.StarDust = 75;
        record.GiftLife = 2;
        record.BombBooster = 4;
        record.RocketBooster = 6;
        record.SpinnerBooster = 8;
        record.HammerPowerUp = 1;
        record.WreckingBallPowerUp = 2;
        record.MagicBrushPowerUp = 9;
        record.ConsecutiveWinsCount = 5;
        record.ConsecutiveDovrasWinsCount = 2;
        record.MegaSpinnerWinsCount = 7;
        record.ConsecutiveFailCount = 1;
        record.CurrentDifficultyModifier = 0.65f;
        record.CurrentThemeData->ThemeName = "Harbour";
        record.CurrentThemeData->ThemeIndex = 3;
        record.CurrentThemeData->CompletedInteractions = {4, 7};
        return record;
    }

    Progress _progress{Record()};
};

TEST_F(ProgressTest, ReadViewsShowTheRecord) {
    EXPECT_EQ(_progress.PlayerLevel(), 12);
    EXPECT_EQ(_progress.Gold(), 340);
    EXPECT_EQ(_progress.Life(), 3);
    EXPECT_EQ(_progress.StarDust(), 75);
    EXPECT_EQ(_progress.GiftLifeCount(), 2);
    EXPECT_EQ(_progress.BombBoosterCount(), 4);
    EXPECT_EQ(_progress.RocketBoosterCount(), 6);
    EXPECT_EQ(_progress.SpinnerBoosterCount(), 8);
    EXPECT_EQ(_progress.HammerPowerUp(), 1);
    EXPECT_EQ(_progress.WreckingBallPowerUp(), 2);
    EXPECT_EQ(_progress.MagicBrushPowerUp(), 9);
    EXPECT_EQ(_progress.ConsecutiveWinsCount(), 5);
    EXPECT_EQ(_progress.ConsecutiveDovrasWinsCount(), 2);
    EXPECT_EQ(_progress.MegaSpinnerWinsCount(), 7);
    EXPECT_EQ(_progress.ConsecutiveFailCount(), 1);
    EXPECT_EQ(_progress.CurrentDifficultyModifier(), 0.65f);
    EXPECT_EQ(_progress.LifeCountdownStartTimestamp(), CreatedAt);
    EXPECT_EQ(_progress.CurrentThemeName(), "Harbour");
    EXPECT_EQ(_progress.CurrentThemeIndex(), 3);
    EXPECT_FALSE(_progress.progressData().IsDirty());
}

TEST_F(ProgressTest, ReadingTheCompletedInteractionsHandsOutTheListAndMarksTheTheme) {
    std::vector<int>* interactions = _progress.CurrentThemeCompletedInteractions();
    ASSERT_NE(interactions, nullptr);
    EXPECT_TRUE(_progress.progressData().CurrentThemeData->IsDirty());
    EXPECT_TRUE(_progress.progressData().IsDirty());

    interactions->push_back(9);
    EXPECT_EQ(_progress.progressData().CurrentThemeData->CompletedInteractions,
              (std::vector<int>{4, 7, 9}));
}

TEST(ProgressWithoutThemeTest, ThemeViewsAnswerWithoutThemeData) {
    ProgressData record(CreatedAt);
    record.CurrentThemeData.reset();
    Progress progress(std::move(record));

    EXPECT_EQ(progress.CurrentThemeName(), std::nullopt);
    EXPECT_EQ(progress.CurrentThemeIndex(), 0);
    EXPECT_EQ(progress.CurrentThemeCompletedInteractions(), nullptr);
    EXPECT_FALSE(progress.progressData().IsDirty());
}

struct PreferenceCase {
    const char* name;
    void (Progress::*set)(bool);
    bool (Progress::*get)() const;
    bool PreferenceData::*field;
    EventCount ProgressEventCounter::*event;
};

TEST_F(ProgressTest, EachPreferenceSetterStoresMarksAndRaisesOnlyItsOwnEvent) {
    const PreferenceCase cases[] = {
        {"MusicOff", &Progress::SetMusicOff, &Progress::MusicOff, &PreferenceData::MusicOff,
         &ProgressEventCounter::music},
        {"SoundsOff", &Progress::SetSoundsOff, &Progress::SoundsOff, &PreferenceData::SoundsOff,
         &ProgressEventCounter::sounds},
        {"VibrationsOff", &Progress::SetVibrationsOff, &Progress::VibrationsOff,
         &PreferenceData::VibrationsOff, &ProgressEventCounter::vibrations},
        {"HintsOff", &Progress::SetHintsOff, &Progress::HintsOff, &PreferenceData::HintsOff,
         &ProgressEventCounter::hints},
        {"NotificationsOff", &Progress::SetNotificationsOff, &Progress::NotificationsOff,
         &PreferenceData::NotificationsOff, &ProgressEventCounter::notifications},
    };
    for (const PreferenceCase& preference : cases) {
        Progress progress(Record());
        ProgressEventCounter counter;

        (progress.*preference.set)(true);

        EXPECT_TRUE((progress.*preference.get)()) << preference.name;
        EXPECT_TRUE(progress.progressData().Preferences.*preference.field) << preference.name;
        EXPECT_EQ((counter.*preference.event).count, 1) << preference.name;
        EXPECT_EQ(counter.Total(), 1) << preference.name;
        EXPECT_TRUE(progress.progressData().Preferences.IsDirty()) << preference.name;
        EXPECT_TRUE(progress.progressData().IsDirty()) << preference.name;

        // Setting the stored value again still raises the event.
        (progress.*preference.set)(true);
        EXPECT_EQ((counter.*preference.event).count, 2) << preference.name;
        (progress.*preference.set)(false);
        EXPECT_FALSE((progress.*preference.get)()) << preference.name;
        EXPECT_EQ(counter.progressDataChanged.count, 0) << preference.name;
    }
}

TEST_F(ProgressTest, AHandlerOfThePreferenceEventSeesTheNewValue) {
    struct Reader {
        Progress* progress;
        bool seen = false;
        void OnSoundPreferenceChanged(const EventArgsBase&) { seen = progress->SoundsOff(); }
    } reader{&_progress};
    EventManager::OnSoundPreferenceChanged.Subscribe(&reader, &Reader::OnSoundPreferenceChanged);

    _progress.SetSoundsOff(true);

    EventManager::OnSoundPreferenceChanged.Unsubscribe(&reader, &Reader::OnSoundPreferenceChanged);
    EXPECT_TRUE(reader.seen);
}

}  // namespace
}  // namespace glimvale
