/*
 * Turns the library's JSON into a checked asset, builds the descriptions into scene objects and
 * answers lookups by kind from one process-wide table. FromAsset only checks and copies the data;
 * Initialize does the building later, because it needs a running engine. Initialize works on a
 * local table and moves it over the shared one as its last step, so a failed build leaves the
 * shared table untouched. The lookups call RequireFilled before they read, which ties them to the
 * holder object that is the parent of the templates.
 */
#include "presentation/pool/PrefabLibrary.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "presentation/pool/TemplateValues.h"

namespace glimvale {

namespace {

// The table is created on the first call and then lives as long as the process. This reference is
// mutable, so it stays inside this file; other code gets the const one from PrefabLibrary::Tables.
PrefabTables& SharedTables() {
    static PrefabTables tables;
    return tables;
}

// Reads one value and puts its place in the asset before the reader's own message, as in
// "itemType2Prefab[3].itemType: ...". Only std::invalid_argument gets this prefix; other
// exceptions pass through unchanged.
template <class T>
T ReadValue(const nlohmann::json& value, const std::string& where) {
    try {
        return engine::TemplateValue<T>::Read(value);
    } catch (const std::invalid_argument& error) {
        throw std::invalid_argument(engine::Format("{0}: {1}", where, error.what()));
    }
}

// The entry's keys must all be known ones; `required` ones must be there.
void CheckKeys(const nlohmann::json& entry, const std::string& where,
               std::initializer_list<std::string_view> known,
               std::initializer_list<std::string_view> required) {
    // This has to come first: items() on an array yields the indexes as keys, so a list would
    // otherwise be reported as having an unknown key "0".
    if (!entry.is_object())
        throw std::invalid_argument(engine::Format("{0}: expected an object", where));
    // Unknown keys are looked for before missing ones, so a misspelled required key is reported
    // under the spelling found in the asset.
    for (const auto& [key, value] : entry.items())
        if (std::find(known.begin(), known.end(), key) == known.end())
            throw std::invalid_argument(engine::Format("{0}: unknown key \"{1}\"", where, key));
    for (std::string_view key : required)
        if (!entry.contains(key))
            throw std::invalid_argument(engine::Format("{0}: \"{1}\" is missing", where, key));
}

// Passes its argument through, so callers can check and copy in one expression. Only the outer
// shape is checked here; what is inside the object is first examined when Initialize builds it.
const nlohmann::json& Description(const nlohmann::json& value, const std::string& where) {
    if (!value.is_object())
        throw std::invalid_argument(engine::Format("{0}: a template is a JSON object", where));
    return value;
}

// A key that is absent gives the same result as an empty list, while a key that is present with
// another type, null included, is an error.
const nlohmann::json& List(const nlohmann::json& asset, std::string_view key) {
    // Static because the function returns a reference, which would dangle if it referred to a
    // local.
    static const nlohmann::json empty = nlohmann::json::array();
    auto found = asset.find(key);
    if (found == asset.end())
        return empty;
    if (!found->is_array())
        throw std::invalid_argument(engine::Format("\"{0}\" is a list", key));
    return *found;
}

// A row's name is its kind's name; the asset may leave it out.
template <class Kind>
std::string RowName(const nlohmann::json& row, Kind kind, const std::string& where) {
    // The result is the kind's name whether or not the row gives one; a given name can only agree
    // or fail. Initialize later hands this name to the template builder.
    const std::string kindName = Constants::ToString(kind);
    if (auto name = row.find("name"); name != row.end()) {
        const std::string given = ReadValue<std::string>(*name, where + ".name");
        if (given != kindName)
            throw std::invalid_argument(engine::Format(
                "{0}: the row is named \"{1}\" but holds {2}", where, given, kindName));
    }
    return kindName;
}

// Brings an offset of either sign into 0..count-1. In C++ the remainder takes the sign of the
// offset: with count 3, -1 leaves -1 and becomes 2, while -3 leaves 0 and stays 0. The count must
// be above zero, so callers rule out an empty list first.
int Modulo(int offset, int count) {
    const int remainder = offset % count;
    return remainder < 0 ? remainder + count : remainder;
}

}  // namespace

// --- the asset -----------------------------------------------------------------------------

PrefabLibraryAsset PrefabLibraryAsset::FromAsset(const nlohmann::json& asset,
                                                 std::string_view resourceName) {
    if (!asset.is_object())
        throw std::invalid_argument("the library is a JSON object");
    // Done before anything is read, since a misspelled list key would otherwise look like an
    // absent one and give an empty list. A new top-level key must be added here; the single
    // templates' names come in through SingleTemplateNames.
    for (const auto& [key, value] : asset.items()) {
        const bool known = key == "prototypes" || key == "itemType2Prefab" ||
                           key == "objectType2Prefab" || key == "multiplePrefabItems" ||
                           key == "magicBallJr" ||
                           std::find(std::begin(SingleTemplateNames), std::end(SingleTemplateNames),
                                     key) != std::end(SingleTemplateNames);
        if (!known)
            throw std::invalid_argument(engine::Format("unknown key \"{0}\"", key));
    }

    PrefabLibraryAsset library;
    library.resourceName = std::string(resourceName);
    // Without this key the asset keeps its default, an empty object. The loop is there only for
    // Description's check; the whole object is copied afterwards.
    if (auto prototypes = asset.find("prototypes"); prototypes != asset.end()) {
        if (!prototypes->is_object())
            throw std::invalid_argument("\"prototypes\" is an object of named descriptions");
        for (const auto& [name, description] : prototypes->items())
            Description(description, engine::Format("prototypes.{0}", name));
        library.prototypes = *prototypes;
    }

    const nlohmann::json& items = List(asset, "itemType2Prefab");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string where = engine::Format("itemType2Prefab[{0}]", i);
        // The required keys must be confirmed before the lines below index them: operator[] on a
        // const json object has undefined behaviour for a missing key.
        CheckKeys(items[i], where, {"name", "itemType", "itemPrefab"}, {"itemType", "itemPrefab"});
        Type2Prefab row;
        row.itemType = ReadValue<Constants::ItemType>(items[i]["itemType"], where + ".itemType");
        // The kind is read first because RowName compares the given name with it. Kinds listed
        // twice are not looked for here; Initialize does that.
        row.name = RowName(items[i], row.itemType, where);
        row.itemPrefab = Description(items[i]["itemPrefab"], where + ".itemPrefab");
        library.itemType2Prefab.push_back(std::move(row));
    }

    const nlohmann::json& objects = List(asset, "objectType2Prefab");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::string where = engine::Format("objectType2Prefab[{0}]", i);
        CheckKeys(objects[i], where, {"name", "objectType", "objectPrefab"},
                  {"objectType", "objectPrefab"});
        ObjectType2Prefab row;
        row.objectType =
            ReadValue<Constants::ObjectType>(objects[i]["objectType"], where + ".objectType");
        row.name = RowName(objects[i], row.objectType, where);
        row.objectPrefab = Description(objects[i]["objectPrefab"], where + ".objectPrefab");
        library.objectType2Prefab.push_back(std::move(row));
    }

    const nlohmann::json& lists = List(asset, "multiplePrefabItems");
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string where = engine::Format("multiplePrefabItems[{0}]", i);
        // These rows take no name, as several templates share one kind; Initialize makes names
        // from the kind and the position.
        CheckKeys(lists[i], where, {"itemType", "prefabs"}, {"itemType", "prefabs"});
        Type2PrefabList row;
        row.itemType = ReadValue<Constants::ItemType>(lists[i]["itemType"], where + ".itemType");
        const nlohmann::json& prefabs = lists[i]["prefabs"];
        // An empty list is refused here, so a kind listed in an asset read this way has at least
        // one template to select.
        if (!prefabs.is_array() || prefabs.empty())
            throw std::invalid_argument(
                engine::Format("{0}.prefabs: expected a list of templates", where));
        for (std::size_t j = 0; j < prefabs.size(); ++j)
            row.prefabs.push_back(
                Description(prefabs[j], engine::Format("{0}.prefabs[{1}]", where, j)));
        library.multiplePrefabItems.push_back(std::move(row));
    }

    // Only the kind is read at this point. Whether it has a template is checked in Initialize,
    // once the item templates are built.
    if (auto magicBallJr = asset.find("magicBallJr"); magicBallJr != asset.end())
        library.magicBallJr = ReadValue<Constants::ItemType>(*magicBallJr, "magicBallJr");
    // Index i is also the value of the matching SingleTemplate, since the enumerators and the
    // names expand from the same macro list. An absent key leaves the entry null, but a key
    // written with the value null is rejected by Description.
    for (std::size_t i = 0; i < SingleTemplateCount; ++i)
        if (auto single = asset.find(SingleTemplateNames[i]); single != asset.end())
            library.singleTemplates[i] = Description(*single, std::string(SingleTemplateNames[i]));
    return library;
}

// --- the shared table ----------------------------------------------------------------------

bool PrefabTables::IsFilled() const {
    // The holder stands for the whole table: the templates are its children, so one reference
    // tells whether they still exist. When it tests false, Initialize builds again.
    return static_cast<bool>(_holder);
}

// Uses std::logic_error so that a lookup made too early can be told from a kind without a
// template, which gives null or std::out_of_range.
void PrefabTables::RequireFilled() const {
    if (!IsFilled())
        throw std::logic_error(
            "The template library is not initialised: no templates exist under the running "
            "engine");
}

const engine::GameObject* PrefabTables::FindPrefabFromItemType(Constants::ItemType itemType,
                                                               int offset) const {
    // Comes before the test for None, so a lookup made too early fails even when the answer would
    // be null.
    RequireFilled();
    if (itemType == Constants::ItemType::None)
        return nullptr;
    // The constant set, not the table's contents, decides where to look. A kind in the set is
    // never searched in the single table, and for a kind outside it the offset has no effect.
    if (Constants::MultiplePrefabItemTypes.Contains(itemType)) {
        auto found = _itemType2PrefabListDict.find(itemType);
        if (found == _itemType2PrefabListDict.end() || found->second.empty())
            return nullptr;
        const auto& prefabs = found->second;
        // The size is cast to int so that the remainder is taken on signed numbers; with an
        // unsigned size a negative offset would wrap. With two templates, offsets 5 and -1 both
        // select index 1.
        return prefabs[static_cast<std::size_t>(Modulo(offset, static_cast<int>(prefabs.size())))]
            .Get();
    }
    auto found = _itemType2PrefabDict.find(itemType);
    return found == _itemType2PrefabDict.end() ? nullptr : found->second.Get();
}

const engine::GameObject* PrefabTables::GetPrefabFromItemType(Constants::ItemType itemType,
                                                              int offset) const {
    // None must be answered here: the null that FindPrefabFromItemType returns for it would end in
    // the exception below. The filled check is made by hand because this path skips that call.
    if (itemType == Constants::ItemType::None) {
        RequireFilled();
        return nullptr;
    }
    // Sent on directly so that a missing list is reported as a list, not as a single template.
    if (Constants::MultiplePrefabItemTypes.Contains(itemType))
        return SelectFromPrefabs(itemType, offset);
    if (const engine::GameObject* prefab = FindPrefabFromItemType(itemType, offset))
        return prefab;
    throw std::out_of_range(engine::Format("No item template for item type {0}", itemType));
}

const engine::GameObject* PrefabTables::SelectFromPrefabs(Constants::ItemType itemType,
                                                          int offset) const {
    // The set of multiple-template kinds is not consulted, so a kind outside it works here too if
    // the asset lists it under multiplePrefabItems.
    RequireFilled();
    auto found = _itemType2PrefabListDict.find(itemType);
    if (found == _itemType2PrefabListDict.end() || found->second.empty())
        throw std::out_of_range(
            engine::Format("No list of item templates for item type {0}", itemType));
    const auto& prefabs = found->second;
    return prefabs[static_cast<std::size_t>(Modulo(offset, static_cast<int>(prefabs.size())))]
        .Get();
}

bool PrefabTables::ContainsItemPrefab(Constants::ItemType itemType) const {
    RequireFilled();
    // A kind that has only a list of templates gives false here, although GetPrefabFromItemType
    // can still find one for it.
    return _itemType2PrefabDict.contains(itemType);
}

const engine::GameObject* PrefabTables::GetObjectFromObjectType(
    Constants::ObjectType objectType) const {
    RequireFilled();
    if (objectType == Constants::ObjectType::None)
        return nullptr;
    // Effect kinds have no lookup that returns null for a missing template; apart from None, a
    // kind without one throws.
    auto found = _objectType2PrefabListDict.find(objectType);
    if (found == _objectType2PrefabListDict.end())
        throw std::out_of_range(
            engine::Format("No effect template for object type {0}", objectType));
    return found->second.Get();
}

const engine::GameObject* PrefabTables::MagicBallJr() const {
    RequireFilled();
    // This is the same object that the item lookup gives for the kind named by the asset, not a
    // copy of it.
    return _magicBallJr.Get();
}

const engine::GameObject* PrefabTables::Single(SingleTemplate which) const {
    RequireFilled();
    return _singleTemplates[static_cast<std::size_t>(which)].Get();
}

// --- the library ---------------------------------------------------------------------------

PrefabLibrary::PrefabLibrary(std::shared_ptr<const PrefabLibraryAsset> asset)
    : _asset(std::move(asset)) {
    // Tests the member because the parameter has already been moved from. Initialize and Asset
    // dereference it without a further check.
    if (!_asset)
        throw std::invalid_argument("A template library needs its asset");
}

const PrefabTables& PrefabLibrary::Tables() {
    return SharedTables();
}

void PrefabLibrary::Initialize() {
    PrefabTables& shared = SharedTables();
    // The first library to finish under an engine wins: a later one returns here without reading
    // its own asset, even if that asset differs.
    if (shared.IsFilled())
        return;

    const PrefabLibraryAsset& asset = *_asset;
    engine::Engine& engine = engine::Engine::Instance();
    // Filled in place of the shared table, so lookups never see a half-built one.
    PrefabTables built;
    engine::GameObject& holder = engine::GameObject::Create(
        std::string(PrefabLibraryAsset::ResourceName), engine.PersistentScene());
    // Switched off before the first template is built under it, so none is ever created below an
    // active parent.
    holder.SetActive(false);  // templates never run
    built._holder = &holder;
    engine::Transform& parent = holder.transform();
    // Every message names the file and the row it is about.
    const std::string source = engine::Resources::SourceOf(asset.resourceName);
    // Builds one description under the holder. The row text serves only the messages, while the
    // name is given to the builder for the object. The builder gets a pointer to the asset's
    // prototypes, which stay alive because this library shares ownership of the asset.
    auto build = [&](const nlohmann::json& description, const std::string& row,
                     std::string_view name) -> engine::GameObject& {
        engine::TemplateBuilder builder(engine::Format("{0}, {1}", source, row),
                                        &asset.prototypes);
        return builder.Build(description, parent, name);
    };
    // A template whose item reports another kind would be pooled and placed as that kind.
    auto buildItem = [&](const nlohmann::json& description, Constants::ItemType itemType,
                         const std::string& row, std::string_view name) -> engine::GameObject& {
        engine::GameObject& built = build(description, row, name);
        // Can only be checked after building, as the kind comes from a component of the finished
        // object. A template without an IPooledItem component passes unchecked. Inside this
        // lambda, built is the new object and not the table.
        if (const auto* item = built.GetComponent<IPooledItem>();
            item && item->PooledItemType() != itemType)
            throw std::invalid_argument(engine::Format(
                "{0}, {1}: the template of {2} makes items of kind {3}", source, row, itemType,
                item->PooledItemType()));
        return built;
    };
    // Returns the exception instead of throwing it, so the throw stays visible in each loop. The
    // kind is auto because the lists hold item kinds and object kinds.
    auto duplicate = [&](std::string_view list, std::size_t row, auto kind) {
        return std::invalid_argument(
            engine::Format("{0}, {1}[{2}]: {3} is listed twice in {1}", source, list, row, kind));
    };
    // From here on the holder exists in the scene, so a failure has to remove it; the catch block
    // below does that for any exception.
    try {
        for (std::size_t i = 0; i < asset.itemType2Prefab.size(); ++i) {
            const auto& row = asset.itemType2Prefab[i];
            // Tested before building because emplace keeps the first entry and silently ignores a
            // second. Duplicates are sought within one list only, so a kind may stand both here
            // and in multiplePrefabItems.
            if (built._itemType2PrefabDict.contains(row.itemType))
                throw duplicate("itemType2Prefab", i, row.itemType);
            built._itemType2PrefabDict.emplace(
                row.itemType, &buildItem(row.itemPrefab, row.itemType,
                                         engine::Format("itemType2Prefab[{0}]", i), row.name));
        }
        for (std::size_t i = 0; i < asset.objectType2Prefab.size(); ++i) {
            const auto& row = asset.objectType2Prefab[i];
            if (built._objectType2PrefabListDict.contains(row.objectType))
                throw duplicate("objectType2Prefab", i, row.objectType);
            built._objectType2PrefabListDict.emplace(
                row.objectType,
                &build(row.objectPrefab, engine::Format("objectType2Prefab[{0}]", i), row.name));
        }
        for (std::size_t i = 0; i < asset.multiplePrefabItems.size(); ++i) {
            const auto& row = asset.multiplePrefabItems[i];
            if (built._itemType2PrefabListDict.contains(row.itemType))
                throw duplicate("multiplePrefabItems", i, row.itemType);
            // Creates the kind's empty list and then fills it in the asset's order, which is
            // therefore the order that offsets select by. The objects are named by kind and
            // position, such as "Plate 0" and "Plate 1".
            auto& prefabs = built._itemType2PrefabListDict[row.itemType];
            for (std::size_t j = 0; j < row.prefabs.size(); ++j)
                prefabs.emplace_back(
                    &buildItem(row.prefabs[j], row.itemType,
                               engine::Format("multiplePrefabItems[{0}].prefabs[{1}]", i, j),
                               engine::Format("{0} {1}", row.itemType, j)));
        }
        // A null description means the asset has no such template; its reference stays empty and
        // Single gives none.
        for (std::size_t i = 0; i < SingleTemplateCount; ++i)
            if (!asset.singleTemplates[i].is_null())
                built._singleTemplates[i] =
                    &build(asset.singleTemplates[i], std::string(SingleTemplateNames[i]),
                           SingleTemplateNames[i]);
        // Must follow the itemType2Prefab loop, whose results it searches. Only that table counts:
        // a kind that appears solely in multiplePrefabItems is refused. The reference is copied,
        // so no second object is built.
        if (asset.magicBallJr != Constants::ItemType::None) {
            auto found = built._itemType2PrefabDict.find(asset.magicBallJr);
            if (found == built._itemType2PrefabDict.end())
                throw std::invalid_argument(
                    engine::Format("{0}: magicBallJr names {1}, which has no template", source,
                                   asset.magicBallJr));
            built._magicBallJr = found->second;
        }
    } catch (...) {
        // Destroying the holder takes the templates built so far with it, as they are its
        // children. The exception then goes on to the caller unchanged.
        engine::DestroyImmediate(holder);
        throw;
    }
    // Reached only when everything has been built. The holder moves over with the rest, so from
    // here IsFilled is true and lookups work.
    shared = std::move(built);
}

const engine::GameObject* PrefabLibrary::GetPrefabFromItemType(Constants::ItemType itemType,
                                                               int offset) const {
    // The lenient lookup: a kind without a template gives null, so callers must test the result.
    // An unfilled table still throws.
    return Tables().FindPrefabFromItemType(itemType, offset);
}

const engine::GameObject* PrefabLibrary::GetPrefabFromItemTypeNonStatic(
    Constants::ItemType itemType, int offset) const {
    // The strict lookup: a kind other than None that has no template throws std::out_of_range, so
    // null here means None was asked for.
    return Tables().GetPrefabFromItemType(itemType, offset);
}

}  // namespace glimvale
