#pragma once

#include <array>
#include <map>
#include <vector>

#include "core/constants/Constants.h"
#include "presentation/ItemServices.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "presentation/pool/ObjectPool.h"

namespace glimvale {

class LevelFormat;
class PrefabLibrary;

// Board items and short-lived effect objects made ahead of time and reused instead of being
// made and destroyed during play: one pool per item kind and one per effect kind, each
// holding at most MaxPoolSize inactive objects. A level load fills the item pools for that
// level; effect pools are filled when the pool manager is created. A pool that runs low
// refills itself over the next frames, one object per frame, and a low-memory notice halves
// every pool.
//
// A scene component, one per scene, found through the scene (`PoolManager::In`); a newer one
// in the same scene replaces the older, whose object is destroyed. It is also the host of the
// routines that must outlive the objects that start them. Main thread only.
class PoolManager final : public di::Injectable<PoolManager>, public IItemPools {
public:
    static constexpr int MaxPoolSize = 99;
    static constexpr int PiecePreInstantiateCount = 30;
    static constexpr int PreInstantiateCount = 25;
    static constexpr int RefillCount = 5;
    // A refill starts when fewer inactive objects than this remain after a take.
    static constexpr int PoolRefillThreshold = 3;
    static constexpr int ComboAnimationPreInstantiateCount = 4;

    // Kinds that are never pooled (the yellow wood crate is, unlike the other crates).
    static constexpr auto BannedItemTypes = Constants::MakeSet<Constants::ItemType>({
        Constants::ItemType::RandomPiece,
        Constants::ItemType::MagicBall,
        Constants::ItemType::NeutralBottle,
        Constants::ItemType::BlueBottle,
        Constants::ItemType::GreenBottle,
        Constants::ItemType::OrangeBottle,
        Constants::ItemType::PurpleBottle,
        Constants::ItemType::RedBottle,
        Constants::ItemType::YellowBottle,
        Constants::ItemType::Plate,
        Constants::ItemType::CabinetDoors,
        Constants::ItemType::Bubble,
        Constants::ItemType::NeutralWoodCrate,
        Constants::ItemType::BlueWoodCrate,
        Constants::ItemType::GreenWoodCrate,
        Constants::ItemType::OrangeWoodCrate,
        Constants::ItemType::PurpleWoodCrate,
        Constants::ItemType::RedWoodCrate,
        Constants::ItemType::Leaves,
        Constants::ItemType::Lantern,
        Constants::ItemType::Chains,
        Constants::ItemType::MailBox,
        Constants::ItemType::Cabinet,
        Constants::ItemType::Honey,
        Constants::ItemType::LogRight,
        Constants::ItemType::LogUp,
        Constants::ItemType::LogLeft,
        Constants::ItemType::LogDown,
        Constants::ItemType::CurtainBlue,
        Constants::ItemType::CurtainGreen,
        Constants::ItemType::CurtainOrange,
        Constants::ItemType::CurtainPurple,
        Constants::ItemType::CurtainRed,
        Constants::ItemType::CurtainYellow,
        Constants::ItemType::ColoredBalloonTask,
        Constants::ItemType::ColoredWoodCrateTask,
        Constants::ItemType::ColoredBottleTask,
        Constants::ItemType::LogTask,
    });
    static constexpr std::array ComboAnimationObjectTypes = {
        Constants::ObjectType::RocketBombAnimation,
        Constants::ObjectType::SuperBombAnimation,
        Constants::ObjectType::SuperSpinnerAnimation,
        Constants::ObjectType::SuperMegaSpinnerAnimation,
    };
    // The effect kinds a scene pools from the start unless it says otherwise: every effect
    // that is not a combo animation.
    static constexpr std::array DefaultPoolObjects = {
        Constants::ObjectType::RocketPiece,
        Constants::ObjectType::Blast,
        Constants::ObjectType::Link,
        Constants::ObjectType::SelectionLight,
        Constants::ObjectType::RocketPieceUp,
        Constants::ObjectType::RocketPieceDown,
        Constants::ObjectType::RocketPieceLeft,
        Constants::ObjectType::RocketPieceRight,
        Constants::ObjectType::ToolDetonationMagicBallBarFillBeam,
    };

    // --- Scene values ---------------------------------------------------------------------
    // Refuse, with an error, the release of an object a pool already holds (read by each
    // pool when it is made).
    bool collectionCheck = true;
    // The effect kinds pooled when the manager is created.
    std::vector<Constants::ObjectType> poolObjects{DefaultPoolObjects.begin(),
                                                   DefaultPoolObjects.end()};
    // The parent of every pooled effect object; none: the manager's own object.
    engine::Ref<engine::Transform> objectParent;

    // The pools of the scene, or of the asker's scene; nullptr when it has none.
    static PoolManager* In(const engine::Scene& scene);
    static PoolManager* Of(const engine::Component& asker);

    PoolManager() = default;
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;
    ~PoolManager() override;

    // Needed from the creation step on: every pooled object is made through the container.
    void InstallDependencies(di::Container& container, const PrefabLibrary& prefabLibrary);

    // Replaces an older manager of its scene, listens for low memory and fills the effect
    // pools. Pooled items live under the parents their scene's `IItemParents` gives, at the
    // scene's root while it has none.
    void Awake() override;
    void OnDestroy() override;

    // --- Items ----------------------------------------------------------------------------
    // The pools a level needs, in order: pieces, tools (the spinner or the mega spinner,
    // whichever the player's mega spinner state leaves), the mini magic ball, the fore and
    // mid kinds of the level's tiles, the kinds it generates, its task kinds (as many as the
    // task asks, at most MaxPoolSize) and the gold coin. Pools only grow.
    void InitializePooledItems(const LevelFormat& levelFormat, bool megaSpinnerActive);
    // Makes a kind's pool hold `instantiateCount` inactive items (PreInstantiateCount for 0
    // or less), making only the difference, and tops up the kinds its template makes. A
    // never-pooled kind, or one without a template, is left alone.
    void InstantiateAndPoolItems(Constants::ItemType itemType, int instantiateCount);
    // An item of the kind, reset to its template's state, its object active or inactive as
    // asked. std::out_of_range for a kind without a pool.
    IPooledItem& GetItemFromPool(Constants::ItemType itemType, bool activate);
    // An item of the kind as it was put back (not reset, its object inactive), for a maker
    // that readies it before the reset announces it. std::out_of_range for a kind without a
    // pool.
    IPooledItem& TakeItemFromPool(Constants::ItemType itemType);
    // The item component is disabled and its object deactivated. std::out_of_range for a kind
    // without a pool; releasing an item twice is std::logic_error (with collectionCheck).
    void ReturnItemToPool(IPooledItem& item) override;
    // Deactivates the item at once and returns it after the delay (scaled time), unless it
    // was destroyed meanwhile.
    void ReturnItemToPoolAfterDelay(IPooledItem& item, float delayInSeconds) override;
    bool ItemIsPooled(Constants::ItemType itemType) const override;
    int CountInactiveItems(Constants::ItemType itemType) const;

    // --- Effect objects ---------------------------------------------------------------------
    // Creates the kind's pool, unless it exists, with `count` objects (PreInstantiateCount
    // below 1) made from `prefab`, or from the library's template of the kind when none.
    void AddObjectTypeToPool(Constants::ObjectType objectType, const engine::GameObject* prefab,
                             int count);
    // Re-parented to `parent` when one is given, activated when asked. std::out_of_range for
    // a kind without a pool.
    engine::GameObject& GetObjectFromPool(Constants::ObjectType objectType,
                                          engine::Transform* parent, bool activate);
    // Back under objectParent, inactive, in the kind's pool.
    void ReturnObjectToPool(engine::GameObject& object, Constants::ObjectType objectType);
    void ReturnObjectToPoolAfterDelay(engine::GameObject& object, Constants::ObjectType objectType,
                                      float delayInSeconds);
    int CountInactiveObjects(Constants::ObjectType objectType) const;

private:
    struct ItemPool {
        ObjectPool<IPooledItem> pool;
        engine::Coroutine refill;
    };
    struct EffectPool {
        ObjectPool<engine::GameObject> pool;
        engine::Ref<const engine::GameObject> prefab;
        engine::Coroutine refill;
    };

    const PrefabLibrary& RequireLibrary() const;
    di::Container& RequireContainer() const;
    ItemPool& RequireItemPool(Constants::ItemType itemType);
    EffectPool& RequireEffectPool(Constants::ObjectType objectType);
    engine::Transform& ObjectParent();

    IPooledItem& MakeItem(Constants::ItemType itemType);
    engine::GameObject& MakeObject(Constants::ObjectType objectType);
    ItemPool& AddItemPool(Constants::ItemType itemType);
    void RefillItemPoolIfLow(Constants::ItemType itemType);
    void RefillEffectPoolIfLow(Constants::ObjectType objectType);
    engine::Routine RefillItemPoolRoutine(Constants::ItemType itemType);
    engine::Routine RefillEffectPoolRoutine(Constants::ObjectType objectType);
    engine::Routine ReturnItemAfterDelayRoutine(engine::Ref<IPooledItem> item, float delay);
    engine::Routine ReturnObjectAfterDelayRoutine(engine::Ref<engine::GameObject> object,
                                                  Constants::ObjectType objectType, float delay);
    bool IsRunning(engine::Coroutine routine) const;
    void LowMemoryEventHandler();

    di::Container* _diContainer = nullptr;
    const PrefabLibrary* _prefabLibrary = nullptr;
    std::map<Constants::ItemType, ItemPool> _itemType2ItemPool;
    std::map<Constants::ObjectType, EffectPool> _objectType2ObjectPool;
    engine::Signal<>::Token _lowMemorySubscription = 0;
    engine::Scene* _scene = nullptr;  // where it is provided, from its wake
};

}  // namespace glimvale
