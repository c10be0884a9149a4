/*
 * Checks how Progress reads and changes the ProgressData record it holds, and which events its
 * setters raise. A fixture supplies a filled, unmarked record, and the table-driven tests build a
 * new Progress from it for each case so that marks and values do not carry over. Two observers,
 * EventCount and ProgressEventLog, are created just before the call under test, because they only
 * see what is raised while they live. They listen on the handler lists of EventManager, which
 * outlast a single test, so an observer must be gone from those lists before its storage is. Most
 * tests then compare three things: the stored value, the dirty state and the events.
 */
#include "progress/records/Progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Random.h"
#include "progress/records/RecordJson.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using ::testing::ElementsAre;
using testing::ProgressEventLog;

// Reference time for the time rules: once it is stored, a setter given the same time accepts it
// and one given an earlier time throws.
const Timestamp CreatedAt(1'700'000'000, 250);

// Counts the raises of one plain event while it lives.
class EventCount {
public:
    explicit EventCount(EventHandlerList<EventArgsBase>& handlers) : _handlers(handlers) {
        _handlers.Subscribe(this, &EventCount::OnRaised);
    }
    // The handler list outlives this object, so leaving it subscribed would let a later raise call
    // into a destroyed counter.
    ~EventCount() { _handlers.Unsubscribe(this, &EventCount::OnRaised); }
    // The subscription is tied to this object's address. A copy would never have been subscribed,
    // yet its destructor would unsubscribe. Deleting the copy operations also keeps the compiler
    // from declaring moves.
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;

    int count = 0;

private:
    void OnRaised(const EventArgsBase&) { ++count; }

    // Borrowed, not owned: the list must still exist when the destructor unsubscribes.
    EventHandlerList<EventArgsBase>& _handlers;
};

// The progress and preference events.
struct ProgressEventCounter {
    // The member initializers subscribe as soon as a counter is declared, so anything raised
    // before that line is not counted.
    EventCount progressDataChanged{EventManager::OnProgressDataChanged};
    EventCount music{EventManager::OnMusicPreferenceChanged};
    EventCount sounds{EventManager::OnSoundPreferenceChanged};
    EventCount vibrations{EventManager::OnVibrationPreferenceChanged};
    EventCount hints{EventManager::OnHintsPreferenceChanged};
    EventCount notifications{EventManager::OnNotificationPreferenceChanged};

    // Lets a test rule out the other events: if one counter is 1 and the total is also 1, the
    // remaining five are 0.
    int Total() const {
        return progressDataChanged.count + music.count + sounds.count + vibrations.count +
               hints.count + notifications.count;
    }
};

class ProgressTest : public ::testing::Test {
protected:
    // Assigns the members directly instead of through SetPropertyAndMarkDirty, so the record's own
    // dirty flag stays false. Tests that expect IsDirty() to be false after a refused or ignored
    // change depend on this.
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
        // Dereferenced without a check, so this relies on the ProgressData constructor having
        // already made the theme data.
        record.CurrentThemeData->ThemeName = "Harbour";
        record.CurrentThemeData->ThemeIndex = 3;
        record.CurrentThemeData->CompletedInteractions = {4, 7};
        return record;
    }

    // GoogleTest constructs a new fixture object for each TEST_F, so one test's changes never
    // reach the next.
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
    // Exact float equality holds here because the same literal is stored and read back with no
    // arithmetic between.
    EXPECT_EQ(_progress.CurrentDifficultyModifier(), 0.65f);
    // Record() does not set this field; the value comes from the time passed to the ProgressData
    // constructor.
    EXPECT_EQ(_progress.LifeCountdownStartTimestamp(), CreatedAt);
    EXPECT_EQ(_progress.CurrentThemeName(), "Harbour");
    EXPECT_EQ(_progress.CurrentThemeIndex(), 3);
    // Holds only because the views above leave the record unmarked.
    // CurrentThemeCompletedInteractions() is not among them, since reading it marks the theme.
    EXPECT_FALSE(_progress.progressData().IsDirty());
}

TEST_F(ProgressTest, ReadingTheCompletedInteractionsHandsOutTheListAndMarksTheTheme) {
    // The pointer is to a mutable list, so the caller can edit it without going through a setter.
    // The theme is therefore marked when the list is handed out, before any edit happens.
    std::vector<int>* interactions = _progress.CurrentThemeCompletedInteractions();
    ASSERT_NE(interactions, nullptr);
    EXPECT_TRUE(_progress.progressData().CurrentThemeData->IsDirty());
    // IsDirty() also looks into nested records that are present, so a marked theme is enough to
    // make the whole record report a change.
    EXPECT_TRUE(_progress.progressData().IsDirty());

    // Goes into the record's own list rather than a copy: {4, 7} becomes {4, 7, 9} with no setter
    // called.
    interactions->push_back(9);
    EXPECT_EQ(_progress.progressData().CurrentThemeData->CompletedInteractions,
              (std::vector<int>{4, 7, 9}));
}

TEST(ProgressWithoutThemeTest, ThemeViewsAnswerWithoutThemeData) {
    ProgressData record(CreatedAt);
    // Leaves the record with no theme data, so each theme view has to answer with a fallback
    // instead of dereferencing it.
    record.CurrentThemeData.reset();
    Progress progress(std::move(record));

    EXPECT_EQ(progress.CurrentThemeName(), std::nullopt);
    EXPECT_EQ(progress.CurrentThemeIndex(), 0);
    EXPECT_EQ(progress.CurrentThemeCompletedInteractions(), nullptr);
    // With no theme there is nothing to hand out or mark, so here the interactions view leaves the
    // record unchanged.
    EXPECT_FALSE(progress.progressData().IsDirty());
}

// Member pointers let one loop drive all the preferences. `get` reads through Progress and `field`
// reads the stored member, so a setter and getter that agree on the wrong field still fail.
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
        // Built anew for each case; otherwise the marks left by the previous preference would
        // satisfy the dirty checks without the setter doing anything.
        Progress progress(Record());
        ProgressEventCounter counter;

        (progress.*preference.set)(true);

        EXPECT_TRUE((progress.*preference.get)()) << preference.name;
        EXPECT_TRUE(progress.progressData().Preferences.*preference.field) << preference.name;
        EXPECT_EQ((counter.*preference.event).count, 1) << preference.name;
        EXPECT_EQ(counter.Total(), 1) << preference.name;
        // The flag belongs to the nested preferences record; the owner's IsDirty() on the next
        // line may be true merely by finding it there.
        EXPECT_TRUE(progress.progressData().Preferences.IsDirty()) << preference.name;
        EXPECT_TRUE(progress.progressData().IsDirty()) << preference.name;

        // Setting the stored value again still raises the event.
        (progress.*preference.set)(true);
        EXPECT_EQ((counter.*preference.event).count, 2) << preference.name;
        (progress.*preference.set)(false);
        EXPECT_FALSE((progress.*preference.get)()) << preference.name;
        // After three sets the general event has still not been raised: a preference change is
        // told through its own event alone.
        EXPECT_EQ(counter.progressDataChanged.count, 0) << preference.name;
    }
}

// The handler reads Progress while the event is being raised, so this fails if the setter raises
// before it stores. `seen` starts false, so a handler that is never called fails too.
TEST_F(ProgressTest, AHandlerOfThePreferenceEventSeesTheNewValue) {
    struct Reader {
        Progress* progress;
        bool seen = false;
        void OnSoundPreferenceChanged(const EventArgsBase&) { seen = progress->SoundsOff(); }
    } reader{&_progress};
    EventManager::OnSoundPreferenceChanged.Subscribe(&reader, &Reader::OnSoundPreferenceChanged);

    _progress.SetSoundsOff(true);

    // `reader` is a local object, so it must leave the shared handler list before the test
    // returns.
    EventManager::OnSoundPreferenceChanged.Unsubscribe(&reader, &Reader::OnSoundPreferenceChanged);
    EXPECT_TRUE(reader.seen);
}

TEST_F(ProgressTest, GoldIsAnnouncedWithItsChangeBeforeItIsStored) {
    _progress.SetGold(100);
    // Created after the first SetGold so that the change from 340 to 100 is not logged.
    ProgressEventLog log(&_progress);

    _progress.SetGold(40);

    // The change is new minus old, 40 - 100 = -60. The line reports 100 as still held, so the
    // specific event comes before the store, the reverse of the preference setters.
    EXPECT_THAT(log.lines, ElementsAre("GoldChanged(-60, 40) held 100", "ProgressDataChanged"));
    EXPECT_EQ(_progress.Gold(), 40);
}

TEST_F(ProgressTest, StardustIsAnnouncedWithItsChangeBeforeItIsStored) {
    ProgressEventLog log(&_progress);

    _progress.SetStarDust(80);

    // Record() holds 75 stardust, so setting 80 announces a change of 5.
    EXPECT_THAT(log.lines, ElementsAre("StardustChanged(5, 80) held 75", "ProgressDataChanged"));
}

TEST_F(ProgressTest, NegativeGoldTellsOfTheShortfallAndStoresNothing) {
    ProgressEventLog log(&_progress);
    try {
        _progress.SetGold(-1);
        // FAIL() returns from the test, so the checks below run only when the exception was
        // thrown.
        FAIL() << "negative gold was stored";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid Gold value '-1'");
    }
    // A refused amount still raises this one event besides throwing; neither GoldChanged nor
    // ProgressDataChanged appears.
    EXPECT_THAT(log.lines, ElementsAre("InsufficientGold"));
    EXPECT_EQ(_progress.Gold(), 340);
    EXPECT_FALSE(_progress.progressData().IsDirty());
}

struct RefusedValueCase {
    const char* message;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(Progress&);
};

TEST_F(ProgressTest, ValuesOutsideTheRulesAreRefusedWithTheirMessageAndChangeNothing) {
    // The two time cases keep the same seconds and lower the second part from 250 to 249, so a
    // comparison of seconds alone would wrongly accept them.
    const RefusedValueCase cases[] = {
        {"Player level cannot be less than zero", [](Progress& p) { p.SetPlayerLevel(-1); }},
        {"Invalid Stardust value '-3'", [](Progress& p) { p.SetStarDust(-3); }},
        {"Life cannot be less than zero", [](Progress& p) { p.SetLife(-1); }},
        {"ThemeIndex cannot be less than zero", [](Progress& p) { p.SetCurrentThemeIndex(-1); }},
        {"Last play cannot be earlier than previous value",
         [](Progress& p) { p.SetLastPlay(Timestamp(CreatedAt.Seconds(), 249)); }},
        {"Life countdown start cannot be earlier than previous value",
         [](Progress& p) { p.SetLifeCountdownStartTimestamp(Timestamp(CreatedAt.Seconds(), 249)); }},
    };
    for (const RefusedValueCase& refused : cases) {
        ProgressData record = Record();
        // Record() leaves the last play time unset, so one is stored here to give the refused time
        // something to be earlier than.
        record.LastPlayTimestamp = CreatedAt;
        Progress progress(record);
        // A JSON snapshot compares the fields written to JSON in one step, so a refused setter
        // that touched some other such field is caught as well.
        const nlohmann::json before = WriteRecordJson(progress.progressData());
        ProgressEventLog log;
        try {
            refused.set(progress);
            // Unlike FAIL(), this does not return, so the remaining cases still run.
            ADD_FAILURE() << refused.message << ": nothing was refused";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), refused.message);
        }
        // Negative stardust is refused silently, whereas negative gold raises InsufficientGold.
        EXPECT_TRUE(log.lines.empty()) << refused.message;
        EXPECT_EQ(WriteRecordJson(progress.progressData()), before) << refused.message;
        EXPECT_FALSE(progress.progressData().IsDirty()) << refused.message;
    }
}

// The lower bound is inclusive: only a strictly earlier time is refused. The countdown needs a
// single call because the constructor already stored CreatedAt.
TEST_F(ProgressTest, TheStoredTimeItselfIsAcceptedAgain) {
    _progress.SetLastPlay(CreatedAt);
    _progress.SetLastPlay(CreatedAt);
    _progress.SetLifeCountdownStartTimestamp(CreatedAt);
    EXPECT_EQ(_progress.LastPlay(), CreatedAt);
    EXPECT_EQ(_progress.LifeCountdownStartTimestamp(), CreatedAt);
}

TEST_F(ProgressTest, TheCurrentLifeCountAgainChangesAndRaisesNothing) {
    ProgressEventLog log;
    // Record() already holds 3 lives, so the setter must neither mark nor announce. The preference
    // setters differ: they raise even for an unchanged value.
    _progress.SetLife(3);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(_progress.progressData().IsDirty());

    // Zero is the lowest accepted count, and a real change from 3, so it is announced.
    _progress.SetLife(0);
    EXPECT_THAT(log.lines, ElementsAre("ProgressDataChanged"));
}

struct NotifyingSetterCase {
    const char* name;
    void (*set)(Progress&);
    // Whether ProgressDataChanged is expected; the record must be marked either way.
    bool announced;
};

TEST_F(ProgressTest, SettersStoreMarkTheRecordAndAnnounceAsTheirFieldDemands) {
    // Each value has to differ from what Record() holds, or the JSON comparison below fails. Gold
    // and stardust do not fit this table because they raise a second event of their own.
    const NotifyingSetterCase cases[] = {
        {"Username", [](Progress& p) { p.SetUsername("Tarn"); }, true},
        {"PlayerLevel", [](Progress& p) { p.SetPlayerLevel(13); }, true},
        {"BombBooster", [](Progress& p) { p.SetBombBoosterCount(1); }, true},
        {"RocketBooster", [](Progress& p) { p.SetRocketBoosterCount(1); }, true},
        {"SpinnerBooster", [](Progress& p) { p.SetSpinnerBoosterCount(1); }, true},
        {"HammerPowerUp", [](Progress& p) { p.SetHammerPowerUp(0); }, true},
        {"WreckingBallPowerUp", [](Progress& p) { p.SetWreckingBallPowerUp(0); }, true},
        {"MagicBrushPowerUp", [](Progress& p) { p.SetMagicBrushPowerUp(0); }, true},
        {"ConsecutiveWinsCount", [](Progress& p) { p.SetConsecutiveWinsCount(0); }, true},
        {"ConsecutiveDovrasWinsCount", [](Progress& p) { p.SetConsecutiveDovrasWinsCount(0); }, true},
        {"MegaSpinnerWinsCount", [](Progress& p) { p.SetMegaSpinnerWinsCount(0); }, true},
        {"ConsecutiveFailCount", [](Progress& p) { p.SetConsecutiveFailCount(0); }, true},
        {"LifeCountdownStart",
         [](Progress& p) { p.SetLifeCountdownStartTimestamp(Timestamp(CreatedAt.Seconds() + 1, 0)); },
         true},
        {"ThemeId", [](Progress& p) { p.SetCurrentThemeId("theme_2"); }, true},
        {"ThemeName", [](Progress& p) { p.SetCurrentThemeName("Theme 2"); }, true},
        {"ThemeIndex", [](Progress& p) { p.SetCurrentThemeIndex(1); }, true},
        {"PrizeBarData", [](Progress& p) { p.SetPrizeBarData(PrizeBarData()); }, true},
        {"VerarudIvadodiEventData",
         [](Progress& p) { p.SetVerarudIvadodiEventData(VerarudIvadodiEventData()); }, true},
        {"DovrasTreasureEventData",
         [](Progress& p) { p.SetDovrasTreasureEventData(DovrasTreasureEventData()); }, true},
        {"InfiniteLifeBonus", [](Progress& p) { p.SetInfiniteLifeBonus(BonusData()); }, true},
        {"InfiniteBombBoosterBonus",
         [](Progress& p) { p.SetInfiniteBombBoosterBonus(BonusData()); }, true},
        {"InfiniteRocketBoosterBonus",
         [](Progress& p) { p.SetInfiniteRocketBoosterBonus(BonusData()); }, true},
        {"InfiniteSpinnerBoosterBonus",
         [](Progress& p) { p.SetInfiniteSpinnerBoosterBonus(BonusData()); }, true},
        {"DeviceID", [](Progress& p) { p.SetDeviceID("d"); }, false},
        {"DeviceName", [](Progress& p) { p.SetDeviceName("n"); }, false},
        {"UserID", [](Progress& p) { p.SetUserID("u"); }, false},
        {"CurrentDifficultyModifier", [](Progress& p) { p.SetCurrentDifficultyModifier(0.3f); },
         false},
        {"LastPlay", [](Progress& p) { p.SetLastPlay(CreatedAt); }, false},
        {"CompletedInteractions",
         [](Progress& p) { p.SetCurrentThemeCompletedInteractions({1}); }, false},
    };
    for (const NotifyingSetterCase& setter : cases) {
        Progress progress(Record());
        // Taken before the setter runs, so the later inequality shows that the value reached the
        // stored form and not just the dirty flag.
        const nlohmann::json before = WriteRecordJson(progress.progressData());
        ProgressEventLog log;

        setter.set(progress);

        EXPECT_NE(WriteRecordJson(progress.progressData()), before) << setter.name;
        EXPECT_TRUE(progress.progressData().IsDirty()) << setter.name;
        // Compares the whole list, so an announcing setter must raise the event exactly once and a
        // silent one must raise nothing.
        EXPECT_EQ(log.lines, setter.announced ? std::vector<std::string>{"ProgressDataChanged"}
                                              : std::vector<std::string>{})
            << setter.name;
    }
}

TEST(ProgressWithoutThemeTest, SettingAThemeValueMakesTheThemeData) {
    ProgressData record(CreatedAt);
    record.CurrentThemeData.reset();
    Progress progress(std::move(record));

    progress.SetCurrentThemeIndex(2);

    // Stops the test if no theme was made, since the view checks below depend on it.
    ASSERT_TRUE(progress.progressData().CurrentThemeData);
    EXPECT_EQ(progress.CurrentThemeIndex(), 2);
    // Only the index was set, so this id comes from the newly made theme data and is not worked
    // out from index 2.
    EXPECT_EQ(progress.CurrentThemeId(), "theme_1");
}

TEST_F(ProgressTest, TheDifficultyModifierMovesByASmallRandomStepWithinItsBounds) {
    // The rows from 0.5 show a step between 0.05 and 0.1 each way. Near a bound the result is
    // clamped: 0.82 + 0.05 = 0.87 already exceeds 0.85, and 0.27 - 0.05 = 0.22 is below 0.25.
    const struct {
        float start;
        bool increase;
        float low;
        float high;
    } cases[] = {
        {0.82f, true, 0.85f, 0.85f},  // any step passes the upper bound
        {0.27f, false, 0.25f, 0.25f},
        {0.5f, true, 0.55f, 0.6f},
        {0.5f, false, 0.4f, 0.45f},
        {0.85f, true, 0.85f, 0.85f},
        {0.25f, false, 0.25f, 0.25f},
    };
    // A fixed seed makes the steps the same on each run, so a failure can be repeated.
    engine::Random::InitState(11);
    for (const auto& [start, increase, low, high] : cases) {
        for (int draw = 0; draw < 20; ++draw) {
            // Each draw moves the modifier, so it is put back to the start value before the next
            // one.
            _progress.SetCurrentDifficultyModifier(start);
            ProgressEventLog log;
            increase ? _progress.IncreaseDifficultyModifier()
                     : _progress.DecreaseDifficultyModifier();
            const float modifier = _progress.CurrentDifficultyModifier();
            // The small tolerance absorbs float rounding, since a sum such as 0.5f plus a step may
            // land just outside the decimal limit.
            EXPECT_GE(modifier, low - 1e-6f) << start << (increase ? " up" : " down");
            EXPECT_LE(modifier, high + 1e-6f) << start << (increase ? " up" : " down");
            // Moving the modifier is silent, just as setting it directly is.
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST_F(ProgressTest, TheTeamOpensAtPlayerLevelTwentyAndLivesAreFullAtFive) {
    // Levels on both sides of 20 pin the comparison as "at least 20" rather than "above 20" or
    // "exactly 20".
    for (const auto& [level, active] : {std::pair{19, false}, {20, true}, {21, true}}) {
        _progress.SetPlayerLevel(level);
        EXPECT_EQ(_progress.IsTeamActive(), active) << level;
    }
    for (const auto& [life, full] : {std::pair{4, false}, {5, true}}) {
        _progress.SetLife(life);
        EXPECT_EQ(_progress.LivesAreFull(), full) << life;
    }
}

}  // namespace
}  // namespace glimvale
