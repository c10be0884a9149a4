/*
 * Checks loading by name against real files. Each test writes JSON into a temporary folder of its
 * own, makes that folder the assets root and loads through Resources. One small asset type counts
 * the runs of its loader, which tells a shared instance from a fresh parse, and another loads
 * further assets from inside its own loader. Failures are judged by fragments of the exception's
 * message. The root and the counter belong to the whole process, so the fixture sets both before a
 * test and gives the default root back after it.
 */
#include "platform/engine/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
namespace {

// Raised on entry to Greeting's loader, before the text is read, so an attempt that the loader
// then refuses counts as well.
int g_greetingLoads = 0;

struct Greeting {
    std::string text;
    // Takes no name, so ResourceLoader falls through to its one-argument branch. The at() call
    // throws when "text" is absent, which is how a file of the wrong shape is refused.
    static Greeting FromAsset(const nlohmann::json& asset) {
        ++g_greetingLoads;
        return {asset.at("text").get<std::string>()};
    }
};

// A second type over the same files, and one that wants to know its name.
struct NamedAsset {
    std::string name;
    // The two-argument form, which ResourceLoader prefers when it compiles. The JSON is ignored,
    // so any file that parses will do.
    static NamedAsset FromAsset(const nlohmann::json&, std::string_view resourceName) {
        return {std::string(resourceName)};
    }
};

// An asset that refers to others by name, as a library refers to its entries.
struct Collection {
    std::vector<std::shared_ptr<const Greeting>> entries;
    // Calls Resources::Load while the load of the collection itself is still running, so loading
    // has to allow re-entry from a loader.
    static Collection FromAsset(const nlohmann::json& asset) {
        Collection collection;
        for (const auto& name : asset.at("entries")) {
            collection.entries.push_back(Resources::Load<Greeting>(name.get<std::string>()));
        }
        return collection;
    }
};

class ResourcesTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart, and the test name keeps the
    // tests of one program apart.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("glimvale-resources-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        std::filesystem::create_directories(root);
        // Also drops whatever an earlier test loaded, so a name used again, such as "Greeting", is
        // read from this test's folder.
        Resources::SetAssetsRoot(root);
        g_greetingLoads = 0;
    }
    void TearDown() override {
        Resources::SetAssetsRoot({});
        std::filesystem::remove_all(root);
    }

    // Replaces a file that already exists, which lets a test break an asset and then mend it. The
    // stream is a temporary, so the file is closed before the next statement can load it.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Gives the message of a failed load, or "loaded", which holds none of the fragments the tests
    // search for. An exception of another type is not caught and fails the test.
    static std::string LoadError(std::string_view name) {
        try {
            Resources::Load<Greeting>(name);
        } catch (const ResourceException& error) {
            return error.what();
        }
        return "loaded";
    }
};

TEST_F(ResourcesTest, LoadsByNameFromFoldersAndNamesWithSpaces) {
    Write("Events/PrizeBar/ZuzidUvuzRed.json", R"({"text": "red"})");
    Write("Level Library.json", R"({"text": "levels"})");
    EXPECT_EQ(Resources::Load<Greeting>("Events/PrizeBar/ZuzidUvuzRed")->text, "red");
    EXPECT_EQ(Resources::Load<Greeting>("Level Library")->text, "levels");
    EXPECT_EQ(Resources::PathOf("Events/PrizeBar/ZuzidUvuzRed"),
              root / "Events" / "PrizeBar" / "ZuzidUvuzRed.json");
}

TEST_F(ResourcesTest, LoadsOncePerTypeAndShares) {
    Write("Greeting.json", R"({"text": "hello"})");
    auto first = Resources::Load<Greeting>("Greeting");
    auto second = Resources::Load<Greeting>("Greeting");
    // The same address, not just equal text, shows that the instance is shared.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(g_greetingLoads, 1);

    // Another type reads the same file into its own instance, and is told the name.
    EXPECT_EQ(Resources::Load<NamedAsset>("Greeting")->name, "Greeting");
    // Still 1, since the second type ran its own loader and left Greeting's alone.
    EXPECT_EQ(g_greetingLoads, 1);
}

TEST_F(ResourcesTest, EntriesLoadedThroughAnotherAssetAreTheSharedOnes) {
    Write("Greeting.json", R"({"text": "hello"})");
    Write("Collection.json", R"({"entries": ["Greeting", "Greeting"]})");
    auto collection = Resources::Load<Collection>("Collection");
    ASSERT_EQ(collection->entries.size(), 2u);
    EXPECT_EQ(collection->entries[0].get(), collection->entries[1].get());
    EXPECT_EQ(collection->entries[0].get(), Resources::Load<Greeting>("Greeting").get());
    // Two entries and one direct load by name add up to a single parse.
    EXPECT_EQ(g_greetingLoads, 1);
}

TEST_F(ResourcesTest, MissingAssetNamesTheResourceAndItsFile) {
    std::string error = LoadError("Events/Nowhere");
    EXPECT_NE(error.find("\"Events/Nowhere\" not found"), std::string::npos) << error;
    EXPECT_NE(error.find((root / "Events" / "Nowhere.json").string()), std::string::npos) << error;
}

TEST_F(ResourcesTest, BrokenAssetsAreReportedAndNotRemembered) {
    // The text stops inside a string, so parsing fails before the loader is reached.
    Write("Greeting.json", R"({"text": "hel)");
    std::string truncated = LoadError("Greeting");
    EXPECT_NE(truncated.find("\"Greeting\""), std::string::npos) << truncated;
    EXPECT_NE(truncated.find("not valid JSON"), std::string::npos) << truncated;

    // Valid JSON this time, but without the key the loader asks for, so the refusal comes from
    // at() and the message has to carry the key's name.
    Write("Greeting.json", R"({"words": "hello"})");
    std::string refused = LoadError("Greeting");
    EXPECT_NE(refused.find("\"Greeting\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("is broken"), std::string::npos) << refused;
    EXPECT_NE(refused.find("text"), std::string::npos) << refused;

    // The root is not set again in between, so this load succeeds only if neither failure was
    // stored under the name.
    Write("Greeting.json", R"({"text": "mended"})");
    EXPECT_EQ(Resources::Load<Greeting>("Greeting")->text, "mended");
}

// Each of these costs more than its file is worth; it is refused with a short message.
TEST_F(ResourcesTest, OversizedAssetsAreRefusedBeforeAnyLoaderSeesThem) {
    // 4096 + 1 = 4097 bytes, the shortest text that is over the limit.
    const std::string longText(Resources::AssetLimits.maxStringBytes + 1, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Each case breaks one limit. LongKey and HugeFile also hold a valid "text", so the loader
    // would accept them if they got that far. HugeFile has 16777216 spaces, the whole allowance,
    // and the JSON around them takes it over.
    const Case cases[] = {
        {"DeeplyNested",
         std::string(100000, '[') + std::string(100000, ']'), "nests deeper than 128 levels"},
        {"LongText", R"({"text": ")" + longText + R"("})", "a text of 4097 bytes"},
        {"LongKey", R"({")" + longText + R"(": 1, "text": "hi"})", "a key of 4097 bytes"},
        {"HugeFile", R"({"text": "hi", "padding": [)" +
                         std::string(Resources::MaxAssetBytes, ' ') + "]}",
         "more than the 16777216 bytes"},
    };
    for (const Case& c : cases) {
        Write("Greeting.json", c.text);
        const std::string error = LoadError("Greeting");
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error.substr(0, 300);
        // The bound holds for files of many megabytes too, so a message cannot quote the content
        // it refuses.
        EXPECT_LT(error.size(), 600u) << c.name;
    }
    EXPECT_EQ(g_greetingLoads, 0);
}

TEST_F(ResourcesTest, MessagesCutALongNameShort) {
    // 10 << 20 is 10485760 letters. The name is well formed, so the load gets past the name check
    // and fails at the file.
    const std::string name = "Levels/" + std::string(10 << 20, 'L');
    const std::string error = LoadError(name);
    EXPECT_NE(error.find("not found"), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 600u);
}

TEST_F(ResourcesTest, ABrokenEntryNamesBothAssets) {
    // The inner load throws inside Collection's loader, and the outer message has to keep the
    // inner one for both names to appear.
    Write("Greeting.json", "[");
    Write("Collection.json", R"({"entries": ["Greeting"]})");
    try {
        Resources::Load<Collection>("Collection");
        FAIL() << "loaded";
    } catch (const ResourceException& error) {
        std::string message = error.what();
        EXPECT_NE(message.find("\"Collection\""), std::string::npos) << message;
        EXPECT_NE(message.find("\"Greeting\""), std::string::npos) << message;
    }
}

TEST_F(ResourcesTest, NamesThatLeaveTheAssetsFolderAreRefused) {
    // The file really exists outside the root, so only the name check can account for the refusal.
    Write("../outside.json", R"({"text": "secret"})");
    // In order: empty, absolute, a step to the parent, an empty segment, a dot segment, a trailing
    // slash and a backslash.
    for (const char* name : {"", "/etc/passwd", "../outside", "a//b", "a/./b", "a/", "a\\b"}) {
        std::string error = LoadError(name);
        EXPECT_NE(error.find("Resource name"), std::string::npos) << name << ": " << error;
    }
    // It lies beside the root, where TearDown's remove_all does not reach.
    std::filesystem::remove(root / ".." / "outside.json");
}

TEST_F(ResourcesTest, DefaultRootComesFromTheEnvironment) {
    // The value is copied at once because setenv may invalidate the pointer. Afterwards the
    // pointer only tells whether the variable was set.
    const char* previous = std::getenv("GLIMVALE_ASSETS");
    std::string saved = previous ? previous : "";
    // Gives up the fixture's folder so that the lookup gets as far as the environment variable.
    Resources::SetAssetsRoot({});
    setenv("GLIMVALE_ASSETS", root.c_str(), 1);
    Write("Greeting.json", R"({"text": "from the environment"})");
    EXPECT_EQ(Resources::AssetsRoot(), root);
    EXPECT_EQ(Resources::Load<Greeting>("Greeting")->text, "from the environment");
    // Unset and empty are different states, so a variable that was not there is removed rather
    // than set to "".
    if (previous) {
        setenv("GLIMVALE_ASSETS", saved.c_str(), 1);
    } else {
        unsetenv("GLIMVALE_ASSETS");
    }
}

TEST_F(ResourcesTest, ChangingTheRootForgetsWhatWasLoaded) {
    Write("one/Greeting.json", R"({"text": "one"})");
    Write("two/Greeting.json", R"({"text": "two"})");
    Resources::SetAssetsRoot(root / "one");
    EXPECT_EQ(Resources::Load<Greeting>("Greeting")->text, "one");
    // Both files answer to the name "Greeting", so a kept instance would show up here as "one".
    Resources::SetAssetsRoot(root / "two");
    EXPECT_EQ(Resources::Load<Greeting>("Greeting")->text, "two");
}

}  // namespace
}  // namespace engine
