// The theme records, the shipped "Theme Library" and the rule that derives the active theme and
// the themes' flags from the player's progress.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "progress/testing/PlayerServices.h"
#include "ui/themes/ThemeFormat.h"
#include "ui/themes/testing/ThemeTestSupport.h"

namespace glimvale {
namespace {

using testing::MakeLibrary;
using testing::PlayerServices;
using testing::ThemeSpec;

// Each call builds a new library, so flags written by one test or table row cannot reach another.
ThemeLibrary ThreeThemes() { return MakeLibrary({ThemeSpec{}.WithId("theme_1"), ThemeSpec{}.WithId("theme_2"), ThemeSpec{}.WithId("theme_3")}); }

// Themes before the current one come out unlocked and completed, the current one unlocked only,
// and later ones locked. With theme_3 stored, that makes themes 1 and 2 completed and nothing
// locked.
TEST(ThemeLibraryTest, TheActiveThemeAndEveryFlagFollowTheCurrentThemeId) {
    engine::Engine engine;
    const struct {
        std::optional<std::string> stored;
        const char* active;  // none: no theme
        std::vector<bool> locked;
        std::vector<bool> completed;
        // Kept apart from `stored` because resolving can write the identifier: an empty or absent
        // one is expected to read back as theme_1.
        std::optional<std::string> storedAfter;
    } cases[] = {
        {"theme_1", "theme_1", {false, true, true}, {false, false, false}, "theme_1"},
        {"theme_3", "theme_3", {false, false, false}, {true, true, false}, "theme_3"},
        // An empty identifier makes the first theme current and writes it; the others stay as
        // they were (locked, as a fresh library has them).
        {"", "theme_1", {false, true, true}, {false, false, false}, "theme_1"},
        {std::nullopt, "theme_1", {false, true, true}, {false, false, false}, "theme_1"},
        // An identifier the library does not know: nothing is unlocked and nothing shows, and
        // the stored identifier is kept for a version that knows it.
        {"theme_9", nullptr, {true, true, true}, {false, false, false}, "theme_9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(absent)"));
        PlayerServices player;
        if (c.stored)
            player.progress.SetCurrentThemeId(c.stored);
        else
            player.progress.SetCurrentThemeId(std::nullopt);
        // Resolving writes flags into the library's records, so the library is made anew for each
        // row. Shared, it would carry the unlocked flags of the theme_3 row into the
        // empty-identifier row, which expects themes 2 and 3 still locked.
        ThemeLibrary library = ThreeThemes();
        const ThemeFormat* active = library.ResolveActiveTheme(player.progress);
        if (c.active) {
            // ASSERT leaves the test here on null, before the next line dereferences the pointer.
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(active->themeID, c.active);
        } else {
            EXPECT_EQ(active, nullptr);
        }
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(library.themeFormats[i].IsThemeLocked(), c.locked[i]) << "theme " << i + 1;
            EXPECT_EQ(library.themeFormats[i].IsThemeCompleted(), c.completed[i]) << "theme " << i + 1;
        }
        // Read after the resolve call, so it catches both a missing write and an unwanted one.
        EXPECT_EQ(player.progress.CurrentThemeId(), c.storedAfter);
    }
}

TEST(ThemeLibraryTest, AnUnknownThemeIsSaidOnceAndTheLookupsStopAtTheEnds) {
    engine::Engine engine;
    PlayerServices player;
    player.progress.SetCurrentThemeId("theme_9");
    ThemeLibrary library = ThreeThemes();
    // The capture has to exist before the loop, or the first call's warning would be missed. Three
    // failed resolves must then add up to one warning.
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(library.ResolveActiveTheme(player.progress), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);

    // Three themes occupy indices 0 to 2, so 3 is the first index past the end and -1 the first
    // before the start. Both give null.
    EXPECT_EQ(library.GetThemeFormatByIndex(3), nullptr);
    EXPECT_EQ(library.GetThemeFormatByIndex(-1), nullptr);
    EXPECT_EQ(library.GetThemeIndex(*library.GetThemeFormatByID("theme_2")), 1);
    EXPECT_TRUE(library.IsLastTheme(library.themeFormats[2]));
    const ThemeFormat& theme = library.themeFormats[0];
    // Comparing addresses checks that the lookup returns the record inside the theme's own list.
    EXPECT_EQ(theme.GetThemeTaskListByName("task_2"), &theme.themeTaskList[1]);
    EXPECT_EQ(theme.GetThemeTaskListByName("task_9"), nullptr);
    // The lookups differ on a miss: by name a task gives null, by index it throws.
    EXPECT_THROW(theme.GetThemeTaskListByIndex(4), std::out_of_range);
}

TEST(ThemeLibraryTest, TheShippedLibraryHasEveryThemeWithAStagePerTaskAndRewardsWithAScreen) {
    engine::Engine engine;
    const auto library = engine::Resources::Load<ThemeLibrary>(ThemeLibrary::ResourceName);
    // Fatal on a mismatch, because the sum further down indexes themeFormats[2].
    ASSERT_EQ(library->themeFormats.size(), 3u);
    // Gathers the task costs of all three themes; the third theme's share is taken off afterwards.
    int stardust = 0;
    for (const ThemeFormat& theme : library->themeFormats) {
        SCOPED_TRACE(theme.themeID);
        EXPECT_EQ(theme.themeTaskList.size(), theme.animationObjectPrefab.stages.size());
        EXPECT_FALSE(theme.themeRewardList.empty());
        for (const ThemeReward& reward : theme.themeRewardList)
            EXPECT_TRUE(reward.rewards.size() >= 6 && reward.rewards.size() <= 8) << "a screen shows 6 to 8 prizes";
        for (const ThemeTask& task : theme.themeTaskList)
            stardust += task.cost;
    }
    // One stardust a win: the shipped levels are enough for the first two areas.
    const int firstTwo = stardust - [&] {
        int last = 0;
        for (const ThemeTask& task : library->themeFormats[2].themeTaskList)
            last += task.cost;
        return last;
    }();
    // At one stardust a win, 21 wins must pay for every task of the first two themes.
    EXPECT_LE(firstTwo, 21);
}

TEST(ThemeLibraryTest, ABrokenLibraryIsRefusedNamingTheField) {
    // Read as raw JSON and not through the resource loader, so that each row can damage a field
    // before the library is built from it.
    const nlohmann::json shipped = [] {
        std::ifstream file(engine::Resources::PathOf(ThemeLibrary::ResourceName));
        return nlohmann::json::parse(file);
    }();
    const struct {
        const char* name;
        // A plain function pointer is enough, as none of the lambdas below captures anything.
        void (*breakIt)(nlohmann::json& theme);
        // A fragment is matched, not the whole message. Erasing the fourth task, for instance,
        // must give "holds 3 tasks for 4 stages".
        const char* message;
    } cases[] = {
        {"unknown field", [](nlohmann::json& t) { t["colour"] = 1; }, "themeFormats[0].colour is not a known field"},
        {"no string table", [](nlohmann::json& t) { t["themeID"] = "theme_7"; }, "has no string table"},
        {"stage twice", [](nlohmann::json& t) { t["themeTaskList"][1]["animationIndex"] = 1; }, "restores stage 1 a second time"},
        {"stage out of range", [](nlohmann::json& t) { t["themeTaskList"][0]["animationIndex"] = 9; }, "must be a stage number"},
        {"too few tasks", [](nlohmann::json& t) { t["themeTaskList"].erase(3); }, "holds 3 tasks for 4 stages"},
        {"negative cost", [](nlohmann::json& t) { t["themeTaskList"][0]["cost"] = -1; }, "cost must be a whole number"},
        {"missing animation", [](nlohmann::json& t) { t["scene"]["stages"][0]["animation"] = "nope"; }, "the skeleton lacks"},
        {"empty prize", [](nlohmann::json& t) { t["themeRewardList"][0]["rewards"][0]["Amount"] = 0; }, "needs an Amount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each row keeps the damage from piling up, so the message can only come
        // from this row's change.
        nlohmann::json broken = shipped;
        c.breakIt(broken["themeFormats"][0]);
        try {
            ThemeLibrary::FromAsset(broken);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace glimvale
