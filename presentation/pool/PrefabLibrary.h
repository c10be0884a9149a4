#pragma once

// The template library: item templates by kind (several for a few kinds), effect templates
// by effect kind, and the single templates that screens instantiate, all described as data
// in the shipped asset "Prefab Library" and built once into scene objects that never run.
//
// The asset (assets/Prefab Library.json):
//
//   {
//     "prototypes": {"Piece": {...}, ...},     descriptions the templates may extend
//     "itemType2Prefab": [{"name": "BluePiece", "itemType": "BluePiece",
//                          "itemPrefab": {...}}, ...],
//     "objectType2Prefab": [{"name": "Blast", "objectType": "Blast",
//                            "objectPrefab": {...}}, ...],
//     "multiplePrefabItems": [{"itemType": "Plate", "prefabs": [{...}, {...}]}, ...],
//     "magicBallJr": "MagicBallJr",             the item kind whose template it is
//     "link": {...}, "board": {...}, ...         the single templates, each optional
//   }
//
// A row's name is its kind's name (it may be left out). Each {...} is a template
// description as engine/ComponentRegistry.h lays it out.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants/Constants.h"
#include "presentation/ItemServices.h"
#include "platform/di/Lifecycle.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"

namespace glimvale {

// The single templates, each read by the screens that make it.
#define GLIMVALE_SINGLE_TEMPLATES(X)     \
    X(link)                              \
    X(board)                             \
    X(goldAndStardustFlightPanel)        \
    X(leaderboardRow)                    \
    X(themeTaskPopUp)                    \
    X(bundleBuyAnimationUI)              \
    X(toolDetonationToMagicBallBarTrail) \
    X(Area6PackReward)                   \
    X(Area7PackReward)                   \
    X(Area8PackReward)

#define GLIMVALE_SINGLE_TEMPLATE_ENUMERATOR(name) name,
enum class SingleTemplate : int { GLIMVALE_SINGLE_TEMPLATES(GLIMVALE_SINGLE_TEMPLATE_ENUMERATOR) };
#undef GLIMVALE_SINGLE_TEMPLATE_ENUMERATOR
#define GLIMVALE_SINGLE_TEMPLATE_NAME(name) #name,
inline constexpr std::string_view SingleTemplateNames[] = {
    GLIMVALE_SINGLE_TEMPLATES(GLIMVALE_SINGLE_TEMPLATE_NAME)};
#undef GLIMVALE_SINGLE_TEMPLATE_NAME
inline constexpr std::size_t SingleTemplateCount = std::size(SingleTemplateNames);

// The asset as read: descriptions only, shared read-only by whoever loads it.
struct PrefabLibraryAsset {
    static constexpr std::string_view ResourceName = "Prefab Library";

    struct Type2Prefab {
        std::string name;
        Constants::ItemType itemType = Constants::ItemType::None;
        nlohmann::json itemPrefab;
    };
    struct ObjectType2Prefab {
        std::string name;
        Constants::ObjectType objectType = Constants::ObjectType::None;
        nlohmann::json objectPrefab;
    };
    struct Type2PrefabList {
        Constants::ItemType itemType = Constants::ItemType::None;
        std::vector<nlohmann::json> prefabs;
    };

    std::string resourceName;  // where the descriptions came from, for messages
    nlohmann::json prototypes = nlohmann::json::object();
    std::vector<Type2Prefab> itemType2Prefab;
    std::vector<ObjectType2Prefab> objectType2Prefab;
    std::vector<Type2PrefabList> multiplePrefabItems;
    // The mini magic ball's template is the template of this kind; None for none.
    Constants::ItemType magicBallJr = Constants::ItemType::None;
    // By SingleTemplate; null where the asset has none.
    std::array<nlohmann::json, SingleTemplateCount> singleTemplates;

    // Throws std::invalid_argument naming the entry for an unknown key, a kind that is not a
    // kind's name, a row whose name is not its kind's, or a description that is not an object.
    static PrefabLibraryAsset FromAsset(const nlohmann::json& asset, std::string_view resourceName);
};

// The built templates, shared by the whole process so that code without the container (the
// item handler's creation, the pools, the actions) can look them up: the one table of the
// game named by PrefabLibrary::Tables(). Filled by the first PrefabLibrary::Initialize; until
// then every lookup fails with std::logic_error. The templates are scene objects of the
// running engine, so an engine that ends takes them along and a library made under the next
// one fills the table anew.
class PrefabTables {
public:
    bool IsFilled() const;

    // None gives none; a kind with several templates gives SelectFromPrefabs; any other kind
    // its template, and a kind without one is std::out_of_range.
    const engine::GameObject* GetPrefabFromItemType(Constants::ItemType itemType, int offset) const;
    // Template `offset` modulo the number of the kind's templates; std::out_of_range for a
    // kind without a list.
    const engine::GameObject* SelectFromPrefabs(Constants::ItemType itemType, int offset) const;
    // The same lookup, with none where it would fail for a kind without a template.
    const engine::GameObject* FindPrefabFromItemType(Constants::ItemType itemType,
                                                     int offset) const;
    // Whether the single-template table has the kind.
    bool ContainsItemPrefab(Constants::ItemType itemType) const;
    // None gives none; a kind without a template is std::out_of_range.
    const engine::GameObject* GetObjectFromObjectType(Constants::ObjectType objectType) const;
    const engine::GameObject* MagicBallJr() const;
    const engine::GameObject* Single(SingleTemplate which) const;

private:
    friend class PrefabLibrary;
    void RequireFilled() const;

    // Holds every template, inactive, in the engine's persistent scene.
    engine::Ref<engine::GameObject> _holder;
    std::map<Constants::ItemType, engine::Ref<engine::GameObject>> _itemType2PrefabDict;
    std::map<Constants::ObjectType, engine::Ref<engine::GameObject>> _objectType2PrefabListDict;
    std::map<Constants::ItemType, std::vector<engine::Ref<engine::GameObject>>>
        _itemType2PrefabListDict;
    engine::Ref<engine::GameObject> _magicBallJr;
    std::array<engine::Ref<engine::GameObject>, SingleTemplateCount> _singleTemplates;
};

// The template library service ("Prefab Library"), bound in the application's container
// under its class and IPrefabLibrary. Its start-up step builds the templates.
class PrefabLibrary final : public IPrefabLibrary, public di::IInitializable {
public:
    explicit PrefabLibrary(std::shared_ptr<const PrefabLibraryAsset> asset);

    // Builds every template of the asset and fills the shared table, unless a library did so
    // under the running engine already (the table is filled once). A kind listed twice in
    // one list is std::invalid_argument and a broken description engine::TemplateError, both
    // naming the asset; the table then stays as it was and no template remains. Needs every
    // component type the descriptions name registered, and a running engine.
    void Initialize() override;

    // The shared table, for code without an instance.
    static const PrefabTables& Tables();
    const PrefabLibraryAsset& Asset() const { return *_asset; }

    // The template of a kind, or none: for None and for a kind without a template.
    const engine::GameObject* GetPrefabFromItemType(Constants::ItemType itemType,
                                                    int offset) const override;
    // PrefabTables::GetPrefabFromItemType through an instance.
    const engine::GameObject* GetPrefabFromItemTypeNonStatic(Constants::ItemType itemType,
                                                             int offset) const;

    // The single templates: link(), board(), ...; none where the asset has none.
#define GLIMVALE_SINGLE_TEMPLATE_ACCESSOR(name)       \
    const engine::GameObject* name() const {          \
        return Tables().Single(SingleTemplate::name); \
    }
    GLIMVALE_SINGLE_TEMPLATES(GLIMVALE_SINGLE_TEMPLATE_ACCESSOR)
#undef GLIMVALE_SINGLE_TEMPLATE_ACCESSOR

private:
    std::shared_ptr<const PrefabLibraryAsset> _asset;
};

#undef GLIMVALE_SINGLE_TEMPLATES

}  // namespace glimvale
