/*
 * Builds the real shipped prefab library from the assets and checks its templates against the
 * levels and code that rely on them. The fixture sets the sorting layers, registers the component
 * types and only then loads and initializes the library; the tests reach templates through that
 * library or through the static tables. Two tests sweep the level files and the item enum, two
 * copy a template through a container and examine the copy, and the rest check animation curves.
 * The refusal tests build small JSON templates and expect a TemplateError that says what is wrong.
 */
#include "board/BoardComponentTypes.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/level/LevelFormat.h"
#include "items/FlyEffect.h"
#include "items/Item.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/tween/AnimationCurve.h"
#include "tools/MagicBall.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/presentation/SortingLayers.h"
#include "platform/presentation/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "presentation/pool/PlatformComponentTypes.h"
#include "presentation/skeleton/SkeletonAnimationController.h"
#include "presentation/pool/PrefabLibrary.h"

namespace glimvale {
namespace {

using Constants::ItemType;

// Every kind a level record names: on its tiles (nested items too), in its generation lists
// and queues and in its tasks. A random piece is resolved before anything is made.
void CollectKinds(const ItemFormat& item, std::set<ItemType>& kinds) {
    // The holder's own kind goes in before the nested ones, so a container with a crate inside
    // that holds a piece yields all three kinds.
    kinds.insert(item.itemType);
    for (const ItemAttribute& attribute : item.attributeList)
        if (const auto* nested = std::get_if<NestedItemAttribute>(&attribute))
            for (const ItemFormat& inner : nested->nestedItemList)
                CollectKinds(inner, kinds);
}

// Gathers into a set, so a kind used on many tiles is looked up once per level.
std::set<ItemType> KindsNamedBy(const LevelFormat& level) {
    std::set<ItemType> kinds;
    for (const auto& column : level.tileFormatMatrix)
        for (const TileFormat& tile : column.row) {
            // Items on a tile go through CollectKinds because each of them may nest others.
            for (const ItemFormat* item : {&tile.foreground, &tile.midground, &tile.background})
                CollectKinds(*item, kinds);
            for (const TileAttribute& attribute : tile.tileAttributeList)
                if (const auto* generation = std::get_if<GenerationListAttribute>(&attribute)) {
                    // Generation lists and queues hold bare kinds, not items, so there is nothing
                    // to recurse into.
                    kinds.insert(generation->generationList.begin(),
                                 generation->generationList.end());
                    kinds.insert(generation->generationQueue.begin(),
                                 generation->generationQueue.end());
                }
        }
    for (const LevelTask& task : level.levelTasks)
        kinds.insert(task.itemType);
    // Erased once at the end, which covers tiles, nested items, generation and tasks alike.
    // Erasing a kind that was not collected does nothing.
    kinds.erase(ItemType::None);
    kinds.erase(ItemType::RandomPiece);
    return kinds;
}

class ShippedPrefabLibraryTest : public ::testing::Test {
protected:
    ShippedPrefabLibraryTest() {
        // This body runs anew for each test, so it relies on repeated registration changing
        // nothing. Both registrations must come before the load and Initialize, because templates
        // are built from the registered class names.
        engine::SortingLayers::Set({"Default", "BelowBackground", "Background", "Midground",
                                    "Foreground", "Animation", "UI", "Highlight"});
        RegisterPlatformComponentTypes();
        RegisterBoardComponentTypes();
        library = std::make_unique<PrefabLibrary>(
            engine::Resources::Load<PrefabLibraryAsset>(PrefabLibraryAsset::ResourceName));
        library->Initialize();
    }
    // The layers are static and would outlive the fixture, so they are reset for whatever test
    // runs next.
    ~ShippedPrefabLibraryTest() override { engine::SortingLayers::Reset(); }

    // Every template of a kind: one, or each of its looks.
    std::vector<const engine::GameObject*> TemplatesOf(ItemType itemType) const {
        const PrefabTables& tables = PrefabLibrary::Tables();
        if (!Constants::MultiplePrefabItemTypes.Contains(itemType))
            return {tables.FindPrefabFromItemType(itemType, 0)};
        std::vector<const engine::GameObject*> looks;
        // Asks for offsets 0 to 7. An offset without a template puts a null in the list, which the
        // caller's null check reports under the kind's name.
        for (int offset = 0; offset < 8; ++offset)
            looks.push_back(tables.SelectFromPrefabs(itemType, offset));
        return looks;
    }

    // Declared before the library, so it exists before the constructor body loads anything and is
    // destroyed after the library.
    engine::Engine engine;
    std::unique_ptr<PrefabLibrary> library;
};

TEST_F(ShippedPrefabLibraryTest, EveryKindAShippedLevelNamesHasATemplate) {
    const std::filesystem::path levels = engine::Resources::AssetsRoot() / "Levels";
    int levelCount = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(levels)) {
        if (entry.path().extension() != ".json")
            continue;
        // Resources are named relative to the assets root and without extension: "Levels/12.json"
        // has 14 characters, and cutting 5 leaves "Levels/12".
        std::string name =
            std::filesystem::relative(entry.path(), engine::Resources::AssetsRoot()).string();
        name.resize(name.size() - std::string_view(".json").size());
        const auto level = engine::Resources::Load<LevelFormat>(name);
        ++levelCount;
        for (ItemType kind : KindsNamedBy(*level))
            EXPECT_NE(library->GetPrefabFromItemType(kind, 0), nullptr) << name << ": " << kind;
    }
    // Without this, a folder holding no level files would let the test pass with nothing checked.
    EXPECT_GT(levelCount, 0);
}

TEST_F(ShippedPrefabLibraryTest, EveryKindALevelCanNameHasAConsistentItemTemplate) {
    // None names nothing, a random piece becomes a colour and a rocket one of the two
    // rockets before anything is made.
    const std::set<ItemType> neverMade = {ItemType::None, ItemType::RandomPiece, ItemType::Rocket};
    // Walks the enum rather than a written list, so a newly added kind fails here until it has a
    // template or joins neverMade.
    for (const auto& entry : Constants::EnumEntries<ItemType>) {
        if (neverMade.contains(entry.value))
            continue;
        for (const engine::GameObject* prefab : TemplatesOf(entry.value)) {
            ASSERT_NE(prefab, nullptr) << entry.name;
            const std::vector<Item*> items = prefab->GetComponents<Item>();
            // Exactly one Item is required, since the checks below read items[0] and a second
            // would go unnoticed.
            ASSERT_EQ(items.size(), 1u) << entry.name;
            const Item& item = *items[0];
            EXPECT_EQ(item.itemType, entry.value) << entry.name;
            EXPECT_FALSE(prefab->activeInHierarchy()) << entry.name;
            ASSERT_NE(item.spriteRenderer.Get(), nullptr) << entry.name;
            EXPECT_TRUE(item.spriteRenderer->hasSprite()) << entry.name;
            EXPECT_GE(item.health, 1) << entry.name;
            // A template with health 3 needs three sprites, and the third must be the one its
            // renderer shows. An empty list is accepted and skips both checks.
            if (!item.spriteList.empty()) {
                // One sprite per health value, the template showing its full health.
                EXPECT_EQ(item.spriteList.size(), static_cast<size_t>(item.health)) << entry.name;
                EXPECT_EQ(item.spriteList.back(), item.spriteRenderer->sprite()) << entry.name;
            }
            const bool piece = Constants::Pieces.Contains(entry.value);
            // Holds in both directions: a piece must be linkable, and anything else must not be.
            EXPECT_EQ(item.isLinkable, piece) << entry.name;
            if (piece) {
                EXPECT_EQ(Constants::PieceType2ItemColor.At(entry.value), item.color) << entry.name;
            }
            if (Constants::IsInToolRange(entry.value)) {
                EXPECT_EQ(item.color, Constants::ItemColor::Tool) << entry.name;
            }
        }
    }
    // Compares pointers: the shortcut must hand out the very template found by type, not an equal
    // one.
    EXPECT_EQ(PrefabLibrary::Tables().MagicBallJr(),
              PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::MagicBallJr, 0));
    for (const auto& entry : Constants::EnumEntries<Constants::ObjectType>) {
        if (entry.value != Constants::ObjectType::None) {
            EXPECT_NE(PrefabLibrary::Tables().GetObjectFromObjectType(entry.value), nullptr)
                << entry.name;
        }
    }
}

TEST_F(ShippedPrefabLibraryTest, ACopyOfAShippedTemplateIsAnItemThatReadsItsTemplate) {
    di::Container container;
    // The copy gets its library from this binding, so the pointer compared below must be the one
    // the fixture holds.
    container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(*library);
    const auto* prefab = PrefabLibrary::Tables()
                             .GetPrefabFromItemType(ItemType::NeutralWoodCrate, 0)
                             ->GetComponent<Item>();
    Item& crate = container.InstantiatePrefab(*prefab);
    crate.ResetToDefaultState();
    EXPECT_EQ(crate.PrefabLibrary(), library.get());
    EXPECT_EQ(crate.maxHealth, 3);
    EXPECT_EQ(crate.health, 3);
    EXPECT_EQ(crate.defaultSortingLayerName, "Midground");
    // References inside the template must be redirected to the copy's own children. Otherwise
    // changing the picture of one crate would change the template's renderer.
    EXPECT_NE(crate.spriteRenderer.Get(), prefab->spriteRenderer.Get());
    EXPECT_EQ(crate.spriteRenderer->gameObject().transform().parent(), &crate.transform());
    EXPECT_EQ(crate.GetSprite(), "Items/NeutralWoodCrate 3");
}

// Pieces wear the shared piece skeleton: their sprite rides its body bone, so the idle breathes
// and a tap wobbles the picture, and every animation the items ask for has its variant.
TEST_F(ShippedPrefabLibraryTest, APieceIsAnimatedByItsSkeletonWhoseBodyItsSpriteFollows) {
    di::Container container;
    container.Bind<PrefabLibrary>().AlsoAs<IPrefabLibrary>().FromInstance(*library);
    const auto* prefab = PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::BluePiece, 0)->GetComponent<Item>();
    Item& piece = container.InstantiatePrefab(*prefab);
    // Templates are kept inactive, so the copy is switched on before any frames are stepped.
    piece.gameObject().SetActive(true);
    auto* controller = dynamic_cast<SkeletonAnimationController*>(piece.SkeletonAnimationController());
    ASSERT_NE(controller, nullptr);
    const auto* skeleton = piece.GetComponentInChildren<skeleton::SkeletonAnimation>();
    ASSERT_NE(skeleton, nullptr);
    // Animations are found by name, so a variant missing from the skeleton data shows up here.
    for (const auto& reference : controller->animationReferences)
        for (const std::string& name : reference.animationVariants)
            EXPECT_NE(skeleton->skeletonData()->FindAnimation(name), nullptr) << name;
    // The follower must point at the skeleton found under this copy, not at the template's.
    EXPECT_EQ(piece.spriteRenderer->GetComponent<skeleton::BoneFollower>()->skeleton.Get(), skeleton);

    engine.StepFrames(30, 0.02f);  // past the creation
    engine::Transform& sprite = piece.spriteRenderer->transform();
    EXPECT_NEAR(sprite.localEulerAngles().z, 0.0f, 0.01f);
    piece.Tap();
    // Four frames of 0.02 s look 0.08 s into the wobble, while the picture is still turned.
    engine.StepFrames(4, 0.02f);
    // Brings the angle into -180 to 180, so 350 reads as -10 and a slight backward turn does not
    // pass as a large one.
    const float turn = std::remainder(sprite.localEulerAngles().z, 360.0f);
    EXPECT_GT(turn, 5.0f) << "the tap wobbles the picture";
    engine.StepFrames(20, 0.02f);
    EXPECT_NEAR(std::remainder(sprite.localEulerAngles().z, 360.0f), 0.0f, 0.01f) << "and lets it rest again";
    EXPECT_EQ(piece.transform().localEulerAngles().z, 0.0f) << "the item itself never turns";
}

// The mini's flight follows the curve its template gives: here one that starts slowly and
// speeds up into the target over 0.9 s.
TEST_F(ShippedPrefabLibraryTest, TheMiniMagicBallReadsItsSpeedCurveFromItsTemplate) {
    const auto* mini =
        PrefabLibrary::Tables().MagicBallJr()->GetComponent<MagicBallJr>();
    ASSERT_NE(mini, nullptr);
    const tween::AnimationCurve& curve = mini->speedCurve;
    // Must hold before front() and back() are read, as an empty curve has neither.
    ASSERT_EQ(curve.length(), 2);
    EXPECT_FLOAT_EQ(curve.keys().back().time, 0.9f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(curve.keys().front().outTangent, 0.6f);
    // At half of the 0.9 s, a straight line from 0 to 1 would give 0.5; a lower value proves the
    // slow start.
    EXPECT_LT(curve.Evaluate(0.45f), 0.5f);
}

TEST_F(ShippedPrefabLibraryTest, ABrokenSpeedCurveIsRefusedNamingWhatIsWrong) {
    struct Case {
        const char* curve;
        const char* expected;
    };
    // Every curve here is valid JSON, so parsing succeeds and the refusal has to come from the
    // template builder.
    const Case cases[] = {
        {R"([])", "expected a list of keys"},
        {R"({"time": 0, "value": 0})", "expected a list of keys"},
        {R"([{"time": 0}])", "a key needs a \"time\" and a \"value\""},
        {R"([{"time": 0, "value": 0, "slope": 1}])", "a key has no \"slope\""},
        {R"([{"time": 0, "value": "fast"}])", "field \"speedCurve\""},
        {R"([{"time": 0.5, "value": 0}, {"time": 0.5, "value": 1}])", "two keys at time 0.5"},
    };
    // Objects built under an inactive parent are not active in the hierarchy, whatever their own
    // state.
    engine::GameObject& holder = engine::GameObject::Create("Templates");
    holder.SetActive(false);
    for (const Case& c : cases) {
        // The nested braces give "components" a list with one object, whose members are the type
        // and the curve.
        const nlohmann::json description = {
            {"components",
             {{{"type", "MagicBallJr"}, {"speedCurve", nlohmann::json::parse(c.curve)}}}}};
        try {
            engine::TemplateBuilder builder("Test Library", nullptr);
            builder.Build(description, holder.transform(), "Mini");
            // Reached only when Build accepts the curve. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "built: " << c.curve;
        } catch (const engine::TemplateError& error) {
            const std::string message = error.what();
            // The message must name the field as well as the reason. For the "fast" case the two
            // checks look for the same text.
            EXPECT_NE(message.find("field \"speedCurve\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST_F(ShippedPrefabLibraryTest, AMailGlideCurveWithFewerThanTwoKeysIsRefusedWhenTheTemplateLoads) {
    engine::GameObject& holder = engine::GameObject::Create("Templates");
    holder.SetActive(false);
    // The single key has both a time and a value, so it is the number of keys that gets refused.
    const nlohmann::json description = {
        {"components",
         {{{"type", "MailFlyEffect"}, {"secondPhaseYCurve", nlohmann::json::parse(R"([{"time": 0, "value": 0}])")}}}}};
    try {
        engine::TemplateBuilder builder("Test Library", nullptr);
        builder.Build(description, holder.transform(), "Mail");
        ADD_FAILURE() << "built";
    } catch (const engine::TemplateError& error) {
        EXPECT_NE(std::string(error.what()).find("at least two keys"), std::string::npos) << error.what();
    }
    // The shipped mail template is held to the same minimum of two keys.
    const engine::GameObject* shipped = PrefabLibrary::Tables().GetPrefabFromItemType(ItemType::Mail, 0);
    ASSERT_NE(shipped, nullptr);
    ASSERT_NE(shipped->GetComponent<MailFlyEffect>(), nullptr);
    EXPECT_GE(shipped->GetComponent<MailFlyEffect>()->secondPhaseYCurve.length(), 2);
}

}  // namespace
}  // namespace glimvale
