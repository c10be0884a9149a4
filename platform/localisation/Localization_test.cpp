/*
 * Checks formatting, fallback, warnings and bound texts against real JSON files. The fixture
 * writes small English, German and Polish tables into a temporary folder, and each test opens its
 * own Localization on it. The last test also drives a LocalizedString, which goes through the
 * shared instance, so it sets that instance's language back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TemporaryDataDirectory.h"
#include "platform/localisation/Localization.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/text/Text.h"

namespace engine {
namespace {

// Values by name, as a screen's source of values gives them.
class Values final : public IStringArguments {
public:
    // std::less<> lets find take the string_view directly, without building a string.
    std::map<std::string, StringArgument, std::less<>> values;
    bool Argument(std::string_view name, StringArgument& value) const override {
        const auto found = values.find(name);
        if (found == values.end())
            return false;
        value = found->second;
        return true;
    }
};

class LocalizationTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // in one process use the same path in turn, each after the last one's destructor removed it.
    LocalizationTest() : folder(std::filesystem::temp_directory_path() / ("glimvale-strings-" + std::to_string(::getpid()))) {
        // OnlyEnglish is left out of the other languages to exercise the fallback, and Broken
        // lacks its closing brace so that its parse fails.
        Write("en", "Level",
              R"({"Moves": "{MoveCount, plural, one {# move} other {# moves}}", "Gold": "{Gold, number} gold",
                  "Title": "Level {Number}", "OnlyEnglish": "Hello", "Broken": "{Gold, plural, one {x}"})");
        Write("de", "Level",
              R"({"Moves": "{MoveCount, plural, one {# Zug} other {# Züge}}", "Gold": "{Gold, number} Gold",
                  "Title": "Level {Number}"})");
        Write("pl", "Level",
              R"({"Moves": "{MoveCount, plural, one {# ruch} few {# ruchy} many {# ruchów} other {# ruchu}}"})");
    }
    ~LocalizationTest() override { std::filesystem::remove_all(folder); }

    void Write(const std::string& language, const std::string& table, const std::string& text) {
        std::filesystem::create_directories(folder / language);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a Localization reads it.
        std::ofstream(folder / language / (table + ".json")) << text;
    }

    std::filesystem::path folder;
};

TEST_F(LocalizationTest, FormatsPluralsAndNumbersAsEachLanguageDoes) {
    Localization strings(folder);
    Values values;
    struct Case {
        const char* language;
        std::int64_t count;
        const char* moves;
    };
    // Polish tells few from many by the last digits: 3 and 22 take "ruchy" while 5 takes "ruchów".
    // Moving between languages on one instance also shows that parsed messages are not shared
    // between them.
    for (const Case& c : {Case{"en", 1, "1 move"}, Case{"en", 0, "0 moves"}, Case{"en", 5, "5 moves"},
                          Case{"de", 1, "1 Zug"}, Case{"de", 2, "2 Züge"}, Case{"pl", 1, "1 ruch"},
                          Case{"pl", 3, "3 ruchy"}, Case{"pl", 5, "5 ruchów"}, Case{"pl", 22, "22 ruchy"}}) {
        strings.SetLanguage(c.language);
        values.values["MoveCount"] = c.count;
        EXPECT_EQ(strings.Format("Level", "Moves", &values), c.moves) << c.language << " " << c.count;
    }
    values.values["Gold"] = std::int64_t{1234567};
    strings.SetLanguage("en");
    EXPECT_EQ(strings.Format("Level", "Gold", &values), "1,234,567 gold");
    strings.SetLanguage("de");
    EXPECT_EQ(strings.Format("Level", "Gold", &values), "1.234.567 Gold");
}

TEST_F(LocalizationTest, FallsBackToEnglishAndShowsAMissingKeyWarnedOnce) {
    Localization strings(folder);
    strings.SetLanguage("de");
    EXPECT_EQ(strings.Format("Level", "OnlyEnglish"), "Hello");
    LogCapture log;
    EXPECT_EQ(strings.Format("Level", "Nowhere"), "Nowhere");
    EXPECT_EQ(strings.Format("Level", "Nowhere"), "Nowhere");
    EXPECT_EQ(strings.Format("No Such Table", "Key"), "Key");
    EXPECT_EQ(strings.Format("../../etc", "passwd"), "passwd") << "a table name never leaves the folder";
    // Nowhere is asked for twice but counts once; Key and passwd add one each, which makes three.
    EXPECT_EQ(log.Count(LogType::Warning), 3u) << "once per missing key";

    Values none;
    // A source that lacks the name is worth a warning, the fourth; a null source, tried next, is
    // not.
    EXPECT_EQ(strings.Format("Level", "Title", &none), "Level {Number}") << "a value nobody gives";
    EXPECT_EQ(log.Count(LogType::Warning), 4u);
    EXPECT_EQ(strings.Format("Level", "Title"), "Level {Number}") << "no source of values yet";
    EXPECT_EQ(log.Count(LogType::Warning), 4u) << "nothing to warn about";
    // The pattern fails before any value is asked for, so the empty source plays no part in this
    // result.
    EXPECT_EQ(strings.Format("Level", "Broken", &none), "{Gold, plural, one {x}") << "not a message";
}

TEST_F(LocalizationTest, BoundTextsFollowTheLanguageAndTheirValues) {
    Engine engine;
    Localization& strings = Localization::Shared();
    // The shared tables are the game's; this text binds to the test's folder through its own
    // instance only for formatting, so the binding is checked against the game's "Level" table.
    (void)strings;
    Localization local(folder);
    Values values;
    values.values["Number"] = std::int64_t{7};
    EXPECT_EQ(local.Format("Level", "Title", &values), "Level 7");

    GameObject& object = GameObject::Create("Label");
    Text& text = object.AddComponent<Text>();
    auto& binding = object.AddComponent<LocalizedString>();
    binding.SetArguments(&values);
    binding.SetEntry("Level", "LevelNumber");
    values.values["LevelNumber"] = std::int64_t{12};
    // Changing the map tells the binding nothing, so the text is refreshed by hand.
    binding.RefreshString();
    EXPECT_EQ(text.text(), "Level 12");
    binding.SetEnabled(false);
    values.values["LevelNumber"] = std::int64_t{13};
    // Disabling removed the binding from the shared list, so this change does not reach it.
    // Enabling it again binds it and formats at once, which picks up 13.
    Localization::Shared().SetLanguage("de");
    EXPECT_EQ(text.text(), "Level 12") << "a disabled binding leaves its text alone";
    binding.SetEnabled(true);
    EXPECT_EQ(text.text(), "Level 13");
    // The shared instance outlives this test, so later tests in the process would otherwise start
    // in German.
    Localization::Shared().SetLanguage("en");
}

}  // namespace
}  // namespace engine
