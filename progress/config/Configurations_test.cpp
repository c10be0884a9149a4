/*
 * Checks how Configurations fills its typed fields from a source, falls back to built-in defaults
 * and releases its waiters. The Fields() table drives most tests: OtherRemoteValues() turns its
 * remote column into a source, SetValues reads that source, and ExpectEveryField compares the
 * getters with a chosen column. No dependencies are installed, so Initialize works without a
 * remote service and each test passes remote values straight to SetValues. The loading scene's
 * time-out is raised through the static EventManager and reaches an object only between its
 * Initialize and its Dispose.
 */
#include "progress/config/Configurations.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"

namespace glimvale {
namespace {

// Any field's value, for comparing fields of different types in one table.
using FieldValue = std::variant<bool, int, float, std::optional<LevelMoveCountOverrideMap>,
                                std::optional<ReplaceLevelMap>>;

// One row of the key table: a remote key, the getter that shows its value, and the two states the
// tests move it between.
struct Field {
    const char* key;
    std::function<FieldValue(const Configurations&)> read;
    FieldValue builtInDefault;            // written out from the key table, not taken from the code
    ConfigurationValue otherRemoteValue;  // a usable remote value that differs from the default
    // What the getter must give once otherRemoteValue is read as the key's kind: the text "4.25"
    // becomes 4.25f, and a JSON text becomes a map.
    FieldValue otherValue;
};

// A key added to GLIMVALE_REMOTE_CONFIGURATION needs a row here, or the size check against
// Defaults() fails. Literal types matter, because variants holding different alternatives never
// compare equal: an expected whole number is a plain int and an expected decimal a float, while
// the remote side carries whole numbers as std::int64_t.
const std::vector<Field>& Fields() {
    using C = const Configurations&;
    using NoMoves = std::optional<LevelMoveCountOverrideMap>;
    using NoNames = std::optional<ReplaceLevelMap>;
    static const std::vector<Field> fields = {
        {"toolDiagonalEnabled", [](C c) { return FieldValue(c.ToolDiagonalEnabled()); }, false,
         true, true},
        {"bombExplodesTwice", [](C c) { return FieldValue(c.BombExplodesTwice()); }, false, true,
         true},
        {"darkBackground", [](C c) { return FieldValue(c.DarkBackground()); }, false, true, true},
        {"dynamicDifficultyAdjustment",
         [](C c) { return FieldValue(c.DynamicDifficultyAdjustment()); }, true, false, false},
        {"bombCount", [](C c) { return FieldValue(c.BombCount()); }, 7, std::int64_t{6}, 6},
        {"rocketCount", [](C c) { return FieldValue(c.RocketCount()); }, 4, std::int64_t{5}, 5},
        {"spinnerCount", [](C c) { return FieldValue(c.SpinnerCount()); }, 9, std::int64_t{10}, 10},
        {"longLinkExplosionCount", [](C c) { return FieldValue(c.LongLinkExplosionCount()); }, 12,
         std::int64_t{14}, 14},
        {"bombRadius", [](C c) { return FieldValue(c.BombRadius()); }, 2.5f, "3", 3.0f},
        {"superBombRadius", [](C c) { return FieldValue(c.SuperBombRadius()); }, 3.5f, "4.25",
         4.25f},
        {"LevelMoveCountOverride", [](C c) { return FieldValue(c.LevelMoveCountOverride()); },
         NoMoves(), R"({"Level 3": 25, "Level 9": 40})",
         NoMoves(LevelMoveCountOverrideMap{{"Level 3", 25}, {"Level 9", 40}})},
        {"ReplaceLevel", [](C c) { return FieldValue(c.ReplaceLevel()); }, NoNames(),
         R"({"Level 5": "Level 5b"})", NoNames(ReplaceLevelMap{{"Level 5", "Level 5b"}})},
        {"spinnerHasColor", [](C c) { return FieldValue(c.SpinnerHasColor()); }, false, true, true},
        {"reportUncaughtExceptionsAsFatal",
         [](C c) { return FieldValue(c.ReportUncaughtExceptionsAsFatal()); }, true, false, false},
        {"isTestDeploy", [](C c) { return FieldValue(c.IsTestDeploy()); }, true, false, false},
        {"dynamicGeneration", [](C c) { return FieldValue(c.DynamicGeneration()); }, true, false,
         false},
        {"enhancedDynamicGeneration", [](C c) { return FieldValue(c.EnhancedDynamicGeneration()); },
         true, false, false},
        {"enhancedDynamicGenerationReductionPercentage",
         [](C c) { return FieldValue(c.EnhancedDynamicGenerationReductionPercentage()); }, 50,
         std::int64_t{35}, 35},
        {"dynamicGenerationExponent", [](C c) { return FieldValue(c.DynamicGenerationExponent()); },
         2.0f, "1.5", 1.5f},
    };
    return fields;
}

// A remote source whose every value differs from its built-in default.
ConfigurationValues OtherRemoteValues() {
    ConfigurationValues values;
    // "useVariantLevels" has no row and so is absent from this source; the test that needs it adds
    // it by hand.
    for (const Field& field : Fields())
        values.emplace(field.key, field.otherRemoteValue);
    return values;
}

// `expected` is a pointer to member that picks the column to compare, builtInDefault or
// otherValue. EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong key
// by name.
void ExpectEveryField(const Configurations& configurations, FieldValue Field::*expected) {
    for (const Field& field : Fields())
        EXPECT_EQ(field.read(configurations), field.*expected) << field.key;
}

class ConfigurationsTest : public ::testing::Test {
protected:
    // Declared before _configurations, so it is constructed first and destroyed last, and is in
    // place during the whole life of the object under test.
    engine::LogCapture _log;
    Configurations _configurations;
};

// The getters must give value-initialised fields here, not the defaults: BombCount is 0 although
// its built-in default is 7.
TEST_F(ConfigurationsTest, EveryFieldIsZeroUntilTheFirstApplication) {
    EXPECT_FALSE(_configurations.DefaultsInitialized());
    EXPECT_FALSE(_configurations.ConfigurationInitialized());
    EXPECT_EQ(_configurations.BombCount(), 0);
    EXPECT_EQ(_configurations.RocketCount(), 0);
    EXPECT_EQ(_configurations.BombRadius(), 0.0f);
    EXPECT_EQ(_configurations.DynamicGenerationExponent(), 0.0f);
    EXPECT_FALSE(_configurations.DynamicGeneration());
    EXPECT_FALSE(_configurations.IsTestDeploy());
    // Checks that the optional is empty, which is not the same as holding a map with no entries.
    EXPECT_FALSE(_configurations.LevelMoveCountOverride());
    EXPECT_FALSE(_configurations.ReplaceLevel());
}

// The flags are checked straight after the call: with no service installed, both stages must be
// complete when Initialize returns.
TEST_F(ConfigurationsTest, InitializationAppliesTheBuiltInDefaults) {
    _configurations.Initialize();

    EXPECT_TRUE(_configurations.DefaultsInitialized());
    EXPECT_TRUE(_configurations.ConfigurationInitialized());
    ExpectEveryField(_configurations, &Field::builtInDefault);
    // The defaults must themselves be readable as their kinds, so applying them may log no
    // warning; the empty text of the two map keys counts as "no map".
    EXPECT_EQ(_log.Count(engine::LogType::Warning), 0u);
}

// Initialize is not called, so the table must already be filled by the constructor. Whole numbers
// are held as std::int64_t, and decimals and maps as text.
TEST_F(ConfigurationsTest, DefaultsAreBoxedByKindAndIncludeTheVariantSwitch) {
    const ConfigurationValues& defaults = _configurations.Defaults();
    // The extra entry is "useVariantLevels", which is a default but has no typed field in the
    // table.
    EXPECT_EQ(defaults.size(), Fields().size() + 1);
    EXPECT_EQ(defaults.at("useVariantLevels"), ConfigurationValue(false));
    EXPECT_EQ(defaults.at("bombCount"), ConfigurationValue(std::int64_t{7}));
    EXPECT_EQ(defaults.at("dynamicGeneration"), ConfigurationValue(true));
    EXPECT_EQ(defaults.at("bombRadius"), ConfigurationValue(std::string("2.5")));
    EXPECT_EQ(defaults.at("superBombRadius"), ConfigurationValue(std::string("3.5")));
    EXPECT_EQ(defaults.at("dynamicGenerationExponent"), ConfigurationValue(std::string("2")));
    EXPECT_EQ(defaults.at("LevelMoveCountOverride"), ConfigurationValue(std::string()));
    EXPECT_EQ(defaults.at("ReplaceLevel"), ConfigurationValue(std::string()));
}

TEST_F(ConfigurationsTest, RemoteValuesReplaceTheDefaults) {
    _configurations.Initialize();
    _configurations.SetValues(OtherRemoteValues());

    ExpectEveryField(_configurations, &Field::otherValue);
    EXPECT_EQ(_log.Count(engine::LogType::Warning), 0u);
}

// The C locale belongs to the whole process, so it is put back before the test ends. The earlier
// name is copied into a string because a later setlocale call may overwrite the text behind the
// returned pointer.
TEST_F(ConfigurationsTest, DecimalsIgnoreTheDeviceLanguage) {
    // Where a comma-decimal locale is installed, it must not change how "2.5" reads.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Where this locale is not installed, setlocale returns null and changes nothing, so the rest
    // runs under the earlier locale.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    ConfigurationValues values = OtherRemoteValues();
    values["bombRadius"] = std::string("2.5");
    _configurations.SetValues(values);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(_configurations.BombRadius(), 2.5f);
}

// The time-out resets the values but not the progress flags, so code that asks whether
// initialisation is over still gets yes.
TEST_F(ConfigurationsTest, TimeOutPutsTheBuiltInDefaultsBackAndKeepsTheFlags) {
    _configurations.Initialize();
    _configurations.SetValues(OtherRemoteValues());

    EventManager::LoadingSceneTimeOut();

    ExpectEveryField(_configurations, &Field::builtInDefault);
    EXPECT_TRUE(_configurations.DefaultsInitialized());
    EXPECT_TRUE(_configurations.ConfigurationInitialized());
}

TEST_F(ConfigurationsTest, TimeOutReachesOnlyAnInitializedConfiguration) {
    // Subscribed only by Initialize: without it the time-out reaches nothing.
    EventManager::LoadingSceneTimeOut();
    // Still 0: a handler that had run would have set the default, 7.
    EXPECT_EQ(_configurations.BombCount(), 0);

    _configurations.Initialize();
    _configurations.SetValues(OtherRemoteValues());
    _configurations.Dispose();
    EventManager::LoadingSceneTimeOut();
    // 6 is the remote value; 7 would mean that the time-out still reached the object after
    // Dispose.
    EXPECT_EQ(_configurations.BombCount(), 6);
}

TEST_F(ConfigurationsTest, TheVariantSwitchIsNeverTakenFromASource) {
    _configurations.Initialize();
    ConfigurationValues values = OtherRemoteValues();
    values["useVariantLevels"] = true;
    _configurations.SetValues(values);
    EXPECT_FALSE(_configurations.UseVariantLevels());

    // Set at run time, the switch must also survive the time-out, which puts back only the fields
    // of the key table.
    _configurations.SetUseVariantLevels(true);
    EventManager::LoadingSceneTimeOut();
    EXPECT_TRUE(_configurations.UseVariantLevels());
}

TEST_F(ConfigurationsTest, FieldsStayWritable) {
    _configurations.Initialize();
    _configurations.SetBombCount(8);
    _configurations.SetBombRadius(1.75f);
    _configurations.SetLevelMoveCountOverride(LevelMoveCountOverrideMap{{"Level 1", 3}});

    EXPECT_EQ(_configurations.BombCount(), 8);
    EXPECT_EQ(_configurations.BombRadius(), 1.75f);
    // ASSERT ends the test here if there is no map, since the next line dereferences the optional.
    ASSERT_TRUE(_configurations.LevelMoveCountOverride());
    EXPECT_EQ(_configurations.LevelMoveCountOverride()->at("Level 1"), 3);
}

// A key with a value that its kind cannot take.
struct UnusableValue {
    const char* key;
    ConfigurationValue value;
};

// Each unusable value must give its key's built-in default, not keep the earlier remote value.
TEST_F(ConfigurationsTest, UnusableValuesFallBackToTheBuiltInDefault) {
    // "nan", "inf" and "1e999" are refused because a decimal must be a finite float. Whole numbers
    // outside the 32-bit range are refused, not cut down: 4294967321 is 2^32 + 25, so keeping the
    // low 32 bits would give a believable 25. Types are not mixed either: true is no count, 0 is
    // no boolean, and a number is no decimal, which must come as text.
    const std::vector<UnusableValue> cases = {
        {"bombRadius", std::string("abc")},
        {"bombRadius", std::string("2,5")},
        {"bombRadius", std::string("2.5x")},
        {"bombRadius", std::string("")},
        {"bombRadius", std::string("nan")},
        {"bombRadius", std::string("1e999")},
        {"bombRadius", std::int64_t{3}},
        {"dynamicGenerationExponent", std::string("inf")},
        {"bombCount", std::int64_t{1} << 40},
        {"bombCount", std::int64_t{-3'000'000'000}},
        {"bombCount", std::string("seven")},
        {"bombCount", true},
        {"dynamicGeneration", std::string("yes")},
        {"dynamicGeneration", std::int64_t{0}},
        {"LevelMoveCountOverride", std::string(R"({"Level 3": )")},
        {"LevelMoveCountOverride", std::string(R"([25, 40])")},
        {"LevelMoveCountOverride", std::string(R"({"Level 3": "25"})")},
        {"LevelMoveCountOverride", std::string(R"({"Level 3": 25.5})")},
        {"LevelMoveCountOverride", std::string(R"({"Level 3": 0})")},
        {"LevelMoveCountOverride", std::string(R"({"Level 3": -4})")},
        {"LevelMoveCountOverride", std::string(R"({"Level 3": 4294967321})")},
        {"LevelMoveCountOverride", false},
        {"ReplaceLevel", std::string(R"({"Level 5": 5})")},
        {"ReplaceLevel", std::string("Level 5b")},
    };
    _configurations.Initialize();
    for (const UnusableValue& unusable : cases) {
        // Each case starts from a full set of usable values, so exactly one key is bad.
        ConfigurationValues values = OtherRemoteValues();
        values[unusable.key] = unusable.value;
        // Cleared for each case, so that the count below covers this one SetValues call.
        _log.Clear();

        _configurations.SetValues(values);

        // All the fields are checked, not just the bad one: an unusable value must not stop the
        // other keys from being applied.
        for (const Field& field : Fields()) {
            // Going through string_view compares the characters; comparing two const char* would
            // compare addresses.
            const bool isTheUnusableKey = std::string_view(field.key) == unusable.key;
            EXPECT_EQ(field.read(_configurations),
                      isTheUnusableKey ? field.builtInDefault : field.otherValue)
                << unusable.key << " given " << testing::PrintToString(unusable.value)
                << ", checking " << field.key;
        }
        EXPECT_EQ(_log.Count(engine::LogType::Warning), 1u) << unusable.key;
        EXPECT_TRUE(_log.Contains(unusable.key)) << unusable.key;
    }
}

// With "spinnerCount" erased, its default 9 is used instead of the remote 10, while "bombCount"
// still takes the remote 6.
TEST_F(ConfigurationsTest, AMissingKeyTakesItsBuiltInDefault) {
    _configurations.Initialize();
    ConfigurationValues values = OtherRemoteValues();
    values.erase("spinnerCount");

    _configurations.SetValues(values);

    EXPECT_EQ(_configurations.SpinnerCount(), 9);
    EXPECT_EQ(_configurations.BombCount(), 6);
    EXPECT_TRUE(_log.Contains("spinnerCount"));
}

// Texts that are accepted although they are not in the plainest form: blanks and a plus sign
// around a decimal, a number or boolean given as text, and blank text or JSON null for "no map".
TEST_F(ConfigurationsTest, UsableTextFormsAreRead) {
    _configurations.Initialize();
    ConfigurationValues values = OtherRemoteValues();
    values["bombRadius"] = std::string(" +3.0 ");
    values["bombCount"] = std::string("8");
    values["dynamicGeneration"] = std::string("false");
    values["LevelMoveCountOverride"] = std::string("  ");
    values["ReplaceLevel"] = std::string("null");

    _configurations.SetValues(values);

    EXPECT_EQ(_configurations.BombRadius(), 3.0f);
    EXPECT_EQ(_configurations.BombCount(), 8);
    EXPECT_FALSE(_configurations.DynamicGeneration());
    EXPECT_FALSE(_configurations.LevelMoveCountOverride());
    EXPECT_FALSE(_configurations.ReplaceLevel());
    // For the two maps this is the telling check: their default is also "no map", so only the
    // absence of a warning shows that the text was read and not replaced.
    EXPECT_EQ(_log.Count(engine::LogType::Warning), 0u);
}

// The second waiter throws. The exception must be logged and must not keep the third from being
// called or escape from Initialize.
TEST_F(ConfigurationsTest, WaitersAreReleasedOnceInitializedInOrder) {
    std::vector<int> released;
    _configurations.WaitForInitializationAsync([&](bool ok) {
        EXPECT_TRUE(ok);
        released.push_back(1);
    });
    _configurations.WaitForInitializationAsync([](bool) { throw std::runtime_error("waiter"); });
    _configurations.WaitForInitializationAsync([&](bool ok) {
        EXPECT_TRUE(ok);
        // The values are already applied when a waiter runs, so it can read the default 7.
        EXPECT_EQ(_configurations.BombCount(), 7);
        released.push_back(2);
    });
    // Nothing may be called before Initialize; the waiters are only queued.
    EXPECT_TRUE(released.empty());

    _configurations.Initialize();
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
    EXPECT_EQ(_log.Count(engine::LogType::Exception), 1u);

    // Once initialised, a new waiter is answered at once.
    _configurations.WaitForInitializationAsync([&](bool) { released.push_back(3); });
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace glimvale
