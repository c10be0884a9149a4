/*
 * Builds libraries from JSON in memory and checks what the pool code can look up in them.
 * MakeLibrary reads the asset, Initialize turns its descriptions into engine objects, and the
 * lookups then go through the static Tables() or through the library itself. The tables are shared
 * between library objects and are emptied when the engine ends, so the tests depend on which
 * engine is alive and which library was initialized first. The failure tests edit a good asset and
 * look for a fragment of the error message.
 */
#include "presentation/pool/PrefabLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "presentation/pool/testing/PoolTestSupport.h"

namespace glimvale {
namespace {

using Constants::ItemType;
using Constants::ObjectType;
using testing::MakeLibrary;
using testing::TestItem;
using testing::TestItemTemplate;

// The engine-side names of the built templates, for reading which one a lookup gave.
std::string NameOf(const engine::GameObject* prefab) {
    // A null lookup becomes "none", so a missing template shows up as a readable mismatch instead
    // of a null dereference.
    return prefab ? prefab->name() : std::string("none");
}

// The engine member is constructed before the constructor body registers the components, and both
// are in place before a test body calls Initialize.
class PrefabLibraryTest : public ::testing::Test {
protected:
    PrefabLibraryTest() { testing::RegisterTestPoolComponents(); }

    // Blue piece and bomb, three plates named by their place, the mini ball, two effects.
    static nlohmann::json Asset() {
        // The order given here fixes the row indices that the broken-asset cases rely on:
        // BluePiece is row 0, Bomb row 1 and MagicBallJr row 2.
        nlohmann::json asset =
            testing::TestLibraryJson({ItemType::BluePiece, ItemType::Bomb, ItemType::MagicBallJr});
        nlohmann::json plates = nlohmann::json::array();
        for (const char* name : {"Plate A", "Plate B", "Plate C"}) {
            // TestItemTemplate sets no name, so without this one the three plates could not be
            // told apart in the modulo checks.
            nlohmann::json plate = TestItemTemplate(ItemType::Plate);
            plate["name"] = name;
            plates.push_back(plate);
        }
        // The outer braces make a list with one row, and that row is an object holding the kind
        // and its three templates.
        asset["multiplePrefabItems"] = {{{"itemType", "Plate"}, {"prefabs", plates}}};
        // This is the name of a kind, not a template. It resolves because MagicBallJr has a row of
        // its own above.
        asset["magicBallJr"] = "MagicBallJr";
        asset["link"] = {{"name", "Link Drawing"}};
        return asset;
    }

    // A fresh engine for each test. Its end empties the shared tables, without which the first
    // test's templates would stay in place for the later ones.
    engine::Engine engine;
};

// Covers the lookups that succeed, those that answer null and those that throw, all against one
// filled table.
TEST_F(PrefabLibraryTest, LooksUpTemplatesByKindAndSeveralTemplatesByModulo) {
    auto library = MakeLibrary(Asset());
    library->Initialize();
    const PrefabTables& tables = PrefabLibrary::Tables();

    // Six offsets go round the three plates twice: offset 4 gives 4 % 3 = 1, which is "Plate B".
    for (int offset = 0; offset < 6; ++offset)
        EXPECT_EQ(NameOf(tables.GetPrefabFromItemType(ItemType::Plate, offset)),
                  std::string("Plate ") + "ABC"[offset % 3])
            << offset;
    // A negative offset wraps to the end of the list. A plain C++ remainder would give -1 here,
    // which is no valid index.
    EXPECT_EQ(NameOf(tables.SelectFromPrefabs(ItemType::Plate, -1)), "Plate C");
    EXPECT_EQ(NameOf(library->GetPrefabFromItemType(ItemType::Plate, 4)), "Plate B");

    // None is a valid question with the answer null, unlike a real kind that has no template.
    EXPECT_EQ(tables.GetPrefabFromItemType(ItemType::None, 4), nullptr);
    // A kind with a single template ignores the offset. The object is named after its kind, since
    // the description carries no name.
    EXPECT_EQ(NameOf(tables.GetPrefabFromItemType(ItemType::BluePiece, 7)), "BluePiece");
    EXPECT_TRUE(tables.ContainsItemPrefab(ItemType::Bomb));
    EXPECT_FALSE(tables.ContainsItemPrefab(ItemType::Plate));  // not in the single table
    // Compares addresses: the mini ball is the very template of its row, not a second one built
    // from it.
    EXPECT_EQ(tables.MagicBallJr(), tables.GetPrefabFromItemType(ItemType::MagicBallJr, 0));
    EXPECT_EQ(NameOf(library->link()), "Link Drawing");
    // The asset has no board entry, and an absent optional template reads as null.
    EXPECT_EQ(library->board(), nullptr);
    EXPECT_EQ(NameOf(tables.GetObjectFromObjectType(ObjectType::Blast)), "Blast");
    EXPECT_EQ(tables.GetObjectFromObjectType(ObjectType::None), nullptr);

    // A kind without a template: an error for the library's lookups, none for the interface
    // items use.
    EXPECT_THROW(tables.GetPrefabFromItemType(ItemType::Honey, 0), std::out_of_range);
    EXPECT_THROW(library->GetPrefabFromItemTypeNonStatic(ItemType::Honey, 0), std::out_of_range);
    EXPECT_THROW(tables.SelectFromPrefabs(ItemType::Leaves, 0), std::out_of_range);
    EXPECT_EQ(library->GetPrefabFromItemType(ItemType::Honey, 0), nullptr);
    EXPECT_EQ(library->GetPrefabFromItemType(ItemType::Leaves, 2), nullptr);
}

// Shows that a template stays asleep across frames while a copy of it wakes at once.
TEST_F(PrefabLibraryTest, TemplatesLieInactiveInThePersistentSceneAndNeverWake) {
    // The counter is static and keeps its value from one test to the next, so it has to start from
    // zero here.
    TestItem::copiesMade = 0;
    auto library = MakeLibrary(Asset());
    library->Initialize();
    const engine::GameObject* bomb =
        PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::Bomb, 0);
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->survivesSceneChanges());
    EXPECT_FALSE(bomb->activeInHierarchy());
    // Running frames gives a wrongly active template the chance to wake, which the counter would
    // then show.
    engine.StepFrames(2, 0.02f);
    EXPECT_EQ(TestItem::copiesMade, 0);

    // The copy differs from its template in both respects: it is active, and it does not outlive a
    // scene change.
    engine::GameObject& copy = engine::Instantiate(*bomb);
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_FALSE(copy.survivesSceneChanges());
    EXPECT_EQ(TestItem::copiesMade, 1);
    // The kind was written into the component from the JSON field, and the copy carries it over.
    EXPECT_EQ(copy.GetComponent<TestItem>()->itemType, ItemType::Bomb);
}

TEST_F(PrefabLibraryTest, TheFirstInitializeFillsTheTableAndLaterOnesKeepIt) {
    // Before any Initialize even a kind that the asset lists cannot be looked up.
    EXPECT_THROW(PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::Bomb, 0),
                 std::logic_error);
    auto first = MakeLibrary(Asset());
    first->Initialize();
    const engine::GameObject* bomb =
        PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::Bomb, 0);

    // This asset has RedPiece but no Bomb. Finding the old Bomb and no RedPiece afterwards proves
    // that the second Initialize replaced and added nothing.
    auto second = MakeLibrary(testing::TestLibraryJson({ItemType::RedPiece}));
    second->Initialize();
    EXPECT_EQ(PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::Bomb, 0), bomb);
    EXPECT_EQ(second->GetPrefabFromItemType(ItemType::RedPiece, 0), nullptr);
    // Repeating the call on the library that filled the table must not rebuild either, so the
    // address stays the same and pointers held elsewhere remain valid.
    first->Initialize();
    EXPECT_EQ(PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::Bomb, 0), bomb);
}

// Uses no fixture because it needs to end one engine and start another while the same library
// lives on.
TEST(PrefabLibraryLifetimeTest, TemplatesEndWithTheirEngineAndTheNextEngineBuildsThemAnew) {
    testing::RegisterTestPoolComponents();
    auto library = MakeLibrary(testing::TestLibraryJson({ItemType::Bomb}));
    {
        engine::Engine engine;
        library->Initialize();
        EXPECT_TRUE(PrefabLibrary::Tables().IsFilled());
    }
    EXPECT_FALSE(PrefabLibrary::Tables().IsFilled());
    // A new engine starts with an empty table. The library must be initialized again, and it can
    // be, since it can build from its asset more than once.
    engine::Engine engine;
    EXPECT_THROW(library->GetPrefabFromItemType(ItemType::Bomb, 0), std::logic_error);
    library->Initialize();
    EXPECT_NE(library->GetPrefabFromItemType(ItemType::Bomb, 0), nullptr);
}

// Each case damages one spot of a good asset, so the expected message can come from that damage
// alone.
TEST_F(PrefabLibraryTest, ABrokenLibraryFailsNamingTheAssetAndLeavesNoTemplate) {
    // The label is for failure output, the function edits the asset in place, and the expected
    // text need only occur somewhere in the message. The lambdas capture nothing, which lets them
    // convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*breakIt)(nlohmann::json&);
        const char* expected;
    };
    const Case cases[] = {
        {"a kind twice",
         [](nlohmann::json& a) {
             // The good asset has rows 0 to 2, so the appended duplicate is row 3, the one the
             // message must name.
             a["itemType2Prefab"].push_back(
                 {{"itemType", "Bomb"}, {"itemPrefab", TestItemTemplate(ItemType::Bomb)}});
         },
         "itemType2Prefab[3]: Bomb is listed twice in itemType2Prefab"},
        {"a row whose template makes another kind",
         [](nlohmann::json& a) {
             a["itemType2Prefab"][0]["itemPrefab"] = TestItemTemplate(ItemType::RedPiece);
         },
         "itemType2Prefab[0]: the template of BluePiece makes items of kind RedPiece"},
        {"a template among several that makes another kind",
         [](nlohmann::json& a) {
             // Index 2 is "Plate C". The message has to give both the row and the position inside
             // its list.
             a["multiplePrefabItems"][0]["prefabs"][2] = TestItemTemplate(ItemType::Leaves);
         },
         "multiplePrefabItems[0].prefabs[2]: the template of Plate makes items of kind Leaves"},
        {"an unknown component",
         [](nlohmann::json& a) {
             a["itemType2Prefab"][1]["itemPrefab"]["components"].push_back({{"type", "Bmob"}});
         },
         "itemType2Prefab[1]: template \"Bomb\", object \"Bomb\": unknown component type "
         "\"Bmob\""},
        {"an unknown field",
         [](nlohmann::json& a) {
             // The test item's field table lists "itemType" and nothing else, so any other key in
             // the component is refused.
             a["itemType2Prefab"][0]["itemPrefab"]["components"][0]["health"] = 2;
         },
         "component \"TestItem\": no such field \"health\""},
        {"a mini ball without a template", [](nlohmann::json& a) { a["magicBallJr"] = "Honey"; },
         "magicBallJr names Honey"},
    };
    for (const Case& c : cases) {
        // A fresh asset for each case keeps one case's damage out of the next.
        nlohmann::json asset = Asset();
        c.breakIt(asset);
        try {
            // Reading and building both happen inside the try, so a case passes whichever of the
            // two steps refuses the asset.
            MakeLibrary(asset)->Initialize();
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const std::exception& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(engine::Resources::SourceOf("Test Library")), std::string::npos)
                << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
        // A failure must undo what was already built: the table stays unfilled and the persistent
        // scene has no root objects left over.
        EXPECT_FALSE(PrefabLibrary::Tables().IsFilled()) << c.what;
        EXPECT_EQ(engine.PersistentScene().rootCount(), 0) << c.what;
    }
}

// Exercises the reading step alone. No Initialize is called, so these faults must be found before
// any template is built.
TEST_F(PrefabLibraryTest, ReadingTheAssetRefusesWhatItCannotPlace) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"itemTypePrefabs": []})", "unknown key \"itemTypePrefabs\""},
        {R"({"itemType2Prefab": [{"itemType": "Bmob", "itemPrefab": {}}]})",
         "itemType2Prefab[0].itemType: \"Bmob\" is not a name of its kind"},
        {R"({"itemType2Prefab": [{"name": "Bomb", "itemType": "BluePiece", "itemPrefab": {}}]})",
         "the row is named \"Bomb\" but holds BluePiece"},
        {R"({"itemType2Prefab": [{"itemType": "Bomb"}]})", "\"itemPrefab\" is missing"},
        {R"({"objectType2Prefab": [{"objectType": "Blast", "objectPrefab": 3}]})",
         "a template is a JSON object"},
        {R"({"multiplePrefabItems": [{"itemType": "Plate", "prefabs": []}]})",
         "expected a list of templates"},
    };
    for (const auto& [text, expected] : cases) {
        try {
            PrefabLibraryAsset::FromAsset(nlohmann::json::parse(text), "Test Library");
            // Reached when nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace glimvale
