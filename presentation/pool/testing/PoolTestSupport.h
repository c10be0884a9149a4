#pragma once

// Stand-ins for board items in the pool and template library tests: an item that counts its
// copies and resets, and a template part that names a kind the item makes.

#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/constants/Constants.h"
#include "presentation/ItemServices.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/MonoBehaviour.h"
#include "presentation/pool/PrefabLibrary.h"
#include "presentation/pool/TemplateValues.h"

namespace glimvale::testing {

class TestItem : public engine::MonoBehaviour, public IPooledItem {
public:
    void Awake() override { ++copiesMade; }
    Constants::ItemType PooledItemType() const override { return itemType; }
    void ResetToDefaultState() override { ++resets; }
    void BindToPools(const engine::Ref<IItemPools>& bound) override { pools = bound; }

    // Copies woken since the last Reset; templates never wake.
    static inline int copiesMade = 0;
    Constants::ItemType itemType = Constants::ItemType::None;
    int resets = 0;
    engine::Ref<IItemPools> pools;
};

class TestSpawner : public engine::MonoBehaviour, public IItemSpawner {
public:
    Constants::ItemType SpawnedItemType() const override { return spawnedItemType; }
    Constants::ItemType spawnedItemType = Constants::ItemType::None;
};

inline constexpr auto TestItemFields =
    engine::FieldTable(engine::Member("itemType", &TestItem::itemType));
inline constexpr auto TestSpawnerFields =
    engine::FieldTable(engine::Member("spawnedItemType", &TestSpawner::spawnedItemType));

inline void RegisterTestPoolComponents() {
    engine::ComponentRegistry::Register<TestItem, TestItemFields>("TestItem");
    engine::ComponentRegistry::Register<TestSpawner, TestSpawnerFields>("TestSpawner");
}

// A template of the kind carrying a TestItem of that kind.
inline nlohmann::json TestItemTemplate(Constants::ItemType itemType) {
    nlohmann::json item = {{"type", "TestItem"}, {"itemType", Constants::ToString(itemType)}};
    return {{"components", nlohmann::json::array({item})}};
}

// A library asset with a TestItem template for each kind and an empty effect template for
// every effect kind.
inline nlohmann::json TestLibraryJson(std::initializer_list<Constants::ItemType> itemTypes) {
    nlohmann::json asset = {{"itemType2Prefab", nlohmann::json::array()},
                            {"objectType2Prefab", nlohmann::json::array()}};
    for (Constants::ItemType itemType : itemTypes)
        asset["itemType2Prefab"].push_back({{"itemType", Constants::ToString(itemType)},
                                            {"itemPrefab", TestItemTemplate(itemType)}});
    for (const auto& entry : Constants::EnumEntries<Constants::ObjectType>)
        if (entry.value != Constants::ObjectType::None)
            asset["objectType2Prefab"].push_back({{"objectType", std::string(entry.name)},
                                                  {"objectPrefab", nlohmann::json::object()}});
    return asset;
}

inline std::unique_ptr<PrefabLibrary> MakeLibrary(const nlohmann::json& asset) {
    return std::make_unique<PrefabLibrary>(std::make_shared<const PrefabLibraryAsset>(
        PrefabLibraryAsset::FromAsset(asset, "Test Library")));
}

}  // namespace glimvale::testing
