/*
 * Checks the text that labels show for given progress states, using a real text, a "Common" table
 * entry and the component together on one object. A table of cases covers single values, and
 * further tests cover refreshing on events, the tick that only the timer text hears, and the
 * counting of affordable tasks on its own. The progress state is passed to the fixture's
 * constructor, because the services are built from it before a test body runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/text/Text.h"
#include "presentation/localisation/LocalizationComponent.h"
#include "progress/testing/PlayerServices.h"

namespace glimvale {
namespace {

using Orvek::Extensions::AddSeconds;

// Indexes without a range check, so it relies on the component comparing the theme index with
// ThemeCount first.
class ThemeCosts final : public IThemeTaskCosts {
public:
    std::vector<std::vector<int>> themes;
    int ThemeCount() const override { return static_cast<int>(themes.size()); }
    std::span<const int> TaskCosts(int index) const override { return themes[static_cast<std::size_t>(index)]; }
};

// One progress state: what the record holds before the text is formatted.
struct ProgressState {
    int playerLevel = 0;
    // Five lives are a full set, so cases that leave this alone run with full lives.
    int life = 5;
    int gold = 2000;
    int starDust = 0;
    bool unlimitedLives = false;
    int themeIndex = 0;
    int completedCount = 0;  // theme tasks done
};

struct ValueCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* key;  // of the "Common" table
    ProgressState state;
    std::string shown;
};

class LocalizationComponentTest : public ::testing::Test {
protected:
    explicit LocalizationComponentTest(ProgressState state = {}) : services(Record(state)) {
        container.Bind<Progress>().FromInstance(services.progress);
        container.Bind<LifeManager>().FromInstance(services.lifeManager);
        // The first theme has three tasks and the second has one, so theme index 2 is the first
        // past the end.
        themes.themes = {{100, 200, 50}, {10}};
        container.Bind<IThemeTaskCosts>().FromInstance(static_cast<IThemeTaskCosts&>(themes));
    }

    // Static because the constructor calls it while the fixture's members are still being built.
    static ProgressData Record(const ProgressState& state) {
        ProgressData record(testing::PlayerServicesStart);
        record.PlayerLevel = state.playerLevel;
        record.Life = state.life;
        record.Gold = state.gold;
        record.StarDust = state.starDust;
        // The bonus began 60 s before the start time and ends 125 s after it, so it is active with
        // 125 s left, shown as "02:05".
        if (state.unlimitedLives)
            record.InfiniteLifeBonus = BonusData(AddSeconds(testing::PlayerServicesStart, -60),
                                                 AddSeconds(testing::PlayerServicesStart, 125));
        record.CurrentThemeData->ThemeIndex = state.themeIndex;
        // The task numbers themselves do not matter here, as the component only counts them.
        for (int task = 0; task < state.completedCount; ++task)
            record.CurrentThemeData->CompletedInteractions.push_back(task);
        return record;
    }

    // A text bound to the entry `key`, its values from a LocalizationComponent.
    engine::Text& Bound(const char* key, const char* name = "Label") {
        engine::GameObject& object = engine::GameObject::Create(name);
        // Kept inactive while it is put together, so that the entry and the dependencies are in
        // place before the components wake.
        object.SetActive(false);
        auto& text = object.AddComponent<engine::Text>();
        object.AddComponent<engine::LocalizedString>().SetEntry("Common", key);
        container.AddComponent<LocalizationComponent>(object);
        object.SetActive(true);
        return text;
    }

    // Declared first, so the engine exists before the other members and outlives them.
    engine::Engine engine;
    testing::PlayerServices services;
    di::Container container;
    ThemeCosts themes;
};

class ValueTextTest : public LocalizationComponentTest, public ::testing::WithParamInterface<ValueCase> {
protected:
    // GetParam is static, so it can be called here before the base that provides it is
    // constructed.
    ValueTextTest() : LocalizationComponentTest(GetParam().state) {}
};

TEST_P(ValueTextTest, ShowsTheValueOfTheProgressState) {
    EXPECT_EQ(Bound(GetParam().key).text(), GetParam().shown);
}

// The affordable-task cases use costs 100, 200, 50. With 250 stardust, 100 and 50 are paid and 200
// is skipped, giving 2. With 220 and the first task done, 200 is paid and the remaining 20 does
// not cover 50, giving 1.
INSTANTIATE_TEST_SUITE_P(
    States, ValueTextTest,
    ::testing::Values(
        ValueCase{"LevelShownAsTheNextOne", "PlayerLevel", {.playerLevel = 0}, "Level 1"},
        ValueCase{"LevelAfterTen", "PlayerLevel", {.playerLevel = 10}, "Level 11"},
        ValueCase{"GoldGrouped", "PlayerGold", {.gold = 1234567}, "1,234,567"},
        ValueCase{"Lives", "PlayerLife", {.life = 3}, "3"},
        ValueCase{"UnlimitedLivesIcon", "PlayerLife", {.unlimitedLives = true}, "<sprite=10>"},
        ValueCase{"FullLives", "LifeCountdownText", {.life = 5}, "Full"},
        ValueCase{"UnlimitedLivesCountdown", "LifeCountdownText", {.unlimitedLives = true}, "02:05"},
        ValueCase{"CountdownEvenWhenFull", "LifeCountdown", {.life = 5}, "Next life in 30:00"},
        ValueCase{"ExtraMovesWithoutABoard", "BuyExtraMoveCount", {}, "<sprite=0>900"},
        ValueCase{"HammerPrice", "BuyExtraHammerCost", {}, "<sprite=0>300"},
        ValueCase{"AffordableThemeTasksSkipTheDearOne", "ThemeTask", {.starDust = 250}, "2"},
        ValueCase{"AffordableAfterDoneTasks", "ThemeTask", {.starDust = 220, .completedCount = 1}, "1"},
        ValueCase{"AllThemeTasksDone", "ThemeTask", {.starDust = 999, .completedCount = 3}, "0"},
        // Past the last theme there is no theme to read: 0 rather than reading beyond it.
        ValueCase{"PastTheLastTheme", "ThemeTask", {.starDust = 999, .themeIndex = 2}, "0"},
        ValueCase{"ThemeProgress", "ThemeProgress", {.completedCount = 2}, "2/3"},
        ValueCase{"DovrasGiftUnlock", "DovrasGiftUnlockLevel", {}, "Unlocks at level 32"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalizationComponentTest, RefreshesOnItsEventsAndRemembersThePrizesAndMoves) {
    engine::Text& prizes = Bound("NewPrizeCount");
    engine::Text& gold = Bound("PlayerGold");
    EXPECT_EQ(prizes.text(), "+0");
    EventManager::LevelEnded("3", true, nullptr, 5, 2000, 0, 0, 3, 40);
    EXPECT_EQ(prizes.text(), "+3") << "every enabled component hears the prizes";
    services.progress.SetGold(2500);
    EXPECT_EQ(gold.text(), "2,500") << "a change of progress refreshes";
    EventManager::MoveCountChanged(7);
    // The prize label does not show moves, so the remembered count is read from the component
    // itself.
    EXPECT_EQ(prizes.gameObject().GetComponent<LocalizationComponent>()->MoveCount, 7);
}

class TimerTextTest : public LocalizationComponentTest {
protected:
    // Three lives are fewer than the full five, so a countdown to the next life is running.
    TimerTextTest() : LocalizationComponentTest({.life = 3}) {}
};

TEST_F(TimerTextTest, OnlyTheTimerTextTicksAndARenameLeavesNoHandler) {
    services.Tick();
    // Taken before the labels exist, so the later comparison holds whatever else listens to the
    // tick.
    const std::size_t handlers = EventManager::OnTickedForASecond.HandlerCount();
    engine::Text& timer = Bound("LifeCountdown", "TimerText");
    engine::Text& other = Bound("LifeCountdown", "Other");
    const std::string start = timer.text();
    EXPECT_EQ(other.text(), start);
    services.Advance(1.0);  // the clock's ticks
    services.Advance(1.0);
    EXPECT_NE(timer.text(), start) << "the countdown runs on screen";
    EXPECT_EQ(other.text(), start) << "not named TimerText: no ticks";

    // The rename comes before the object is switched off, so an unsubscribe that went by the
    // current name would miss the handler.
    timer.gameObject().SetName("Renamed");
    timer.gameObject().SetActive(false);
    EXPECT_EQ(EventManager::OnTickedForASecond.HandlerCount(), handlers)
        << "unsubscribed from the tick it subscribed to, whatever its name now";
    const std::string stopped = timer.text();
    // A further tick after switching off must not reach the text.
    services.Advance(1.0);
    EXPECT_EQ(timer.text(), stopped);
}

TEST(ThemeTaskTest, CountsInListOrderSkippingWhatCostsTooMuch) {
    const std::vector<int> costs{100, 200, 50};
    EXPECT_EQ(CountAffordableThemeTasks(costs, 0, 250), 2);
    // 350 is exactly the sum of the three costs, so the last task is paid with nothing left over.
    EXPECT_EQ(CountAffordableThemeTasks(costs, 0, 350), 3);
    EXPECT_EQ(CountAffordableThemeTasks(costs, 3, 999), 0);
    // More tasks done than the list holds still gives 0, not a negative count.
    EXPECT_EQ(CountAffordableThemeTasks(costs, 5, 999), 0);
    EXPECT_EQ(CountAffordableThemeTasks({}, 0, 999), 0);
}

}  // namespace
}  // namespace glimvale
