/*
 * Keeps inactive copies of item and effect templates in maps keyed by kind, and hands them out and
 * takes them back. Waking fills the effect pools, while item pools are added by a level load or a
 * direct request. A take runs the pool's hook, which may start a coroutine on this manager that
 * makes more copies over several frames. Copies are made through the injected container from
 * templates in the injected library, so both must be installed before the object wakes. Unknown
 * kinds throw on a take or return, but count as zero in the inactive counts.
 */
#include "presentation/pool/PoolManager.h"

#include "presentation/audio/AudioLibrary.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "core/level/LevelFormat.h"
#include "platform/di/Container.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "presentation/pool/PrefabLibrary.h"

namespace glimvale {

namespace {

using Constants::ItemType;
using Constants::ObjectType;

// Pooled items are item components, which are behaviours of their objects.
engine::Behaviour& BehaviourOf(IPooledItem& item) {
    // A cast across the object, since the pooled interface and the behaviour are separate bases of
    // the item. It yields null for an item that is no behaviour, and the pools could neither
    // enable such an item nor reach its object.
    auto* behaviour = dynamic_cast<engine::Behaviour*>(&item);
    if (!behaviour)
        throw std::logic_error("A pooled item is a behaviour of its object");
    return *behaviour;
}

}  // namespace

PoolManager* PoolManager::In(const engine::Scene& scene) {
    return scene.services().Find<PoolManager>();
}

PoolManager* PoolManager::Of(const engine::Component& asker) {
    return In(asker.gameObject().scene());
}

PoolManager::~PoolManager() = default;

void PoolManager::InstallDependencies(di::Container& container,
                                      const PrefabLibrary& prefabLibrary) {
    // Both are kept as plain pointers, so the container and the library must outlive the manager's
    // use of them.
    _diContainer = &container;
    _prefabLibrary = &prefabLibrary;
}

// The order matters. The scene is stored first because OnDestroy needs it to withdraw, and the
// older manager is looked up before this one is provided, as the lookup would otherwise find this
// one. The dependencies must already be there, because filling the effect pools uses both.
void PoolManager::Awake() {
    _scene = &gameObject().scene();
    if (PoolManager* older = In(*_scene); older && older != this)
        engine::Destroy(older->gameObject());
    _scene->services().Provide(*this);
    _lowMemorySubscription =
        engine::Application::lowMemory().Subscribe([this] { LowMemoryEventHandler(); });
    for (ObjectType objectType : poolObjects)
        AddObjectTypeToPool(objectType, nullptr, PreInstantiateCount);
    // A kind already pooled is skipped, so a combo animation that is also listed in poolObjects
    // keeps its 25 copies from the first loop instead of getting 4.
    for (ObjectType objectType : ComboAnimationObjectTypes)
        AddObjectTypeToPool(objectType, nullptr, ComboAnimationPreInstantiateCount);
}

void PoolManager::OnDestroy() {
    // The notice belongs to the application, not the scene, and its handler holds a bare pointer
    // to this manager, so it must be cut before the manager is gone.
    engine::Application::lowMemory().Unsubscribe(_lowMemorySubscription);
    // The scene is null when the object is destroyed without ever having woken; nothing was
    // provided then.
    if (_scene)
        _scene->services().Withdraw(*this);
}

const PrefabLibrary& PoolManager::RequireLibrary() const {
    if (!_prefabLibrary)
        throw std::logic_error(
            "The pool manager has no template library; it comes with InstallDependencies");
    return *_prefabLibrary;
}

di::Container& PoolManager::RequireContainer() const {
    if (!_diContainer)
        throw std::logic_error(
            "The pool manager has no container; it comes with InstallDependencies");
    return *_diContainer;
}

bool PoolManager::IsRunning(engine::Coroutine routine) const {
    // An empty handle means no refill was started or the last one ran to its end.
    return routine && engine::Engine::Instance().Routines().IsRunning(routine);
}

// --- Items ---------------------------------------------------------------------------------

void PoolManager::InitializePooledItems(const LevelFormat& levelFormat, bool megaSpinnerActive) {
    // The sounds of the level's items are loaded with them; pools alone (tests) have no
    // sound table to load from.
    AudioLibrary* audioLibrary = _diContainer ? _diContainer->TryResolve<AudioLibrary>() : nullptr;
    // The requests below may name the same kind several times. That costs nothing extra, because a
    // request makes just what its pool lacks.
    for (ItemType piece : Constants::Pieces)
        InstantiateAndPoolItems(piece, PiecePreInstantiateCount);
    for (ItemType tool : Constants::Tools) {
        // Exactly one of the two spinner kinds is skipped, so a level never makes both ahead
        // through this loop.
        if ((tool == ItemType::Spinner && megaSpinnerActive) ||
            (tool == ItemType::MegaSpinner && !megaSpinnerActive))
            continue;
        InstantiateAndPoolItems(tool, 0);
    }
    InstantiateAndPoolItems(ItemType::MagicBallJr, 0);

    for (const LevelFormat::ListWrapper& column : levelFormat.tileFormatMatrix)
        for (const TileFormat& tile : column.row) {
            // An empty cell may still name an item in its data; it must not bring a pool into
            // being.
            if (tile.type == Constants::TileType::Empty)
                continue;
            for (ItemType itemType : {tile.foreground.itemType, tile.midground.itemType})
                if (itemType != ItemType::None) {
                    // A kind that is never pooled is ignored by this call, yet its sound is still
                    // loaded below, once for each cell layer that names it.
                    InstantiateAndPoolItems(itemType, 0);
                    if (audioLibrary)
                        audioLibrary->PreLoadAudioData(itemType);
                }
        }

    for (ItemType generated : levelFormat.GetAllGenerationTypes(false))
        InstantiateAndPoolItems(generated, 0);
    // A task for 150 asks for 99. A task for 10 makes nothing if an earlier step already left 25
    // inactive, and a count of 0 falls back to 25.
    for (const LevelTask& task : levelFormat.levelTasks)
        InstantiateAndPoolItems(task.itemType, std::min(task.count, MaxPoolSize));
    InstantiateAndPoolItems(ItemType::GoldCoin, 0);
}

void PoolManager::InstantiateAndPoolItems(ItemType itemType, int instantiateCount) {
    if (BannedItemTypes.Contains(itemType))
        return;
    // The template is looked up before a pool is added, so a kind without one gets no empty pool
    // and still reads as not pooled.
    const engine::GameObject* prefab =
        RequireLibrary().Tables().FindPrefabFromItemType(itemType, 0);
    if (!prefab)
        return;
    // More than a pool keeps would only be made to be destroyed.
    const int wanted =
        instantiateCount <= 0 ? PreInstantiateCount : std::min(instantiateCount, MaxPoolSize);
    auto found = _itemType2ItemPool.find(itemType);
    ItemPool& pool = found == _itemType2ItemPool.end() ? AddItemPool(itemType) : found->second;
    // Items out in play do not count. With 30 wanted, and 5 of 30 taken, 25 are inactive and 5
    // more are made; when those in play come back the pool holds 35.
    const int missing = wanted - pool.pool.CountInactive();
    if (missing <= 0)
        return;
    // A new copy goes through the normal return, so it starts disabled and inactive like a used
    // one.
    for (int i = 0; i < missing; ++i)
        ReturnItemToPool(pool.pool.Create());

    // This runs after the pool is filled, which ends cycles: if two kinds spawn each other, the
    // second visit to the first finds at least the default number inactive and returns above.
    for (const IItemSpawner* spawner : prefab->GetComponents<IItemSpawner>())
        InstantiateAndPoolItems(spawner->SpawnedItemType(), 0);
}

PoolManager::ItemPool& PoolManager::AddItemPool(ItemType itemType) {
    // The hooks capture the manager and the kind rather than the pool, because the pool is still a
    // temporary here and is moved into the map below.
    ObjectPool<IPooledItem>::Hooks hooks{
        .create = [this, itemType]() -> IPooledItem& { return MakeItem(itemType); },
        .onTake =
            [this, itemType](IPooledItem& item) {
                // The component is enabled while its object is still inactive; activating the
                // object is left to the caller. The refill check comes last and may add a copy
                // before the take returns, so a pool taken from 3 down to 2 reads 3 afterwards.
                BehaviourOf(item).SetEnabled(true);
                RefillItemPoolIfLow(itemType);
            },
        .onRelease =
            [](IPooledItem& item) {
                engine::Behaviour& behaviour = BehaviourOf(item);
                behaviour.SetEnabled(false);
                behaviour.gameObject().SetActive(false);
            },
        .onDestroy = [](IPooledItem& item) { engine::Destroy(BehaviourOf(item).gameObject()); },
    };
    return _itemType2ItemPool
        .emplace(itemType,
                 ItemPool{ObjectPool<IPooledItem>(Constants::ToString(itemType), std::move(hooks),
                                                  MaxPoolSize, collectionCheck),
                          {}})
        .first->second;
}

IPooledItem& PoolManager::MakeItem(ItemType itemType) {
    const engine::GameObject* prefab =
        RequireLibrary().Tables().FindPrefabFromItemType(itemType, 0);
    if (!prefab)
        throw std::out_of_range(engine::Format("No item template for item type {0}", itemType));
    // The parents are looked up for each copy, so a provider that appears later applies to the
    // copies made from then on.
    const IItemParents* parents = gameObject().scene().services().Find<IItemParents>();
    engine::GameObject& copy = RequireContainer().InstantiatePrefab(
        *prefab, parents ? parents->GetItemParent(itemType) : nullptr);
    auto* item = copy.GetComponent<IPooledItem>();
    if (!item) {
        // Without this the unusable copy would stay in the scene after the throw.
        engine::DestroyImmediate(copy);
        throw std::logic_error(
            engine::Format("The template of item type {0} has no item component", itemType));
    }
    // The item gets a reference to its pools here, once, so that it can return itself later
    // without searching for the manager.
    item->BindToPools(engine::Ref<IItemPools>(this));
    return *item;
}

PoolManager::ItemPool& PoolManager::RequireItemPool(ItemType itemType) {
    auto found = _itemType2ItemPool.find(itemType);
    if (found == _itemType2ItemPool.end())
        throw std::out_of_range(engine::Format("Item type {0} has no pool", itemType));
    return found->second;
}

IPooledItem& PoolManager::TakeItemFromPool(ItemType itemType) {
    return RequireItemPool(itemType).pool.Take();
}

// The reset comes before the activation, so whatever runs when the object becomes active sees the
// template's state and not what the last use left.
IPooledItem& PoolManager::GetItemFromPool(ItemType itemType, bool activate) {
    IPooledItem& item = TakeItemFromPool(itemType);
    item.ResetToDefaultState();
    BehaviourOf(item).gameObject().SetActive(activate);
    return item;
}

void PoolManager::ReturnItemToPool(IPooledItem& item) {
    // The item names its own kind, so it must report the same kind for as long as it is out.
    RequireItemPool(item.PooledItemType()).pool.Release(item);
}

void PoolManager::ReturnItemToPoolAfterDelay(IPooledItem& item, float delayInSeconds) {
    // Called for its throw alone: a kind without a pool fails here, at the caller and before the
    // item is hidden, instead of later inside the routine.
    RequireItemPool(item.PooledItemType());
    BehaviourOf(item).gameObject().SetActive(false);
    // A manager that cannot run routines (switched off) takes the item back at once rather
    // than never.
    if (!StartCoroutine(ReturnItemAfterDelayRoutine(&item, delayInSeconds)))
        ReturnItemToPool(item);
}

// The reference is a parameter by value, so it lives in the routine across the wait and reads null
// if the item was destroyed meanwhile.
engine::Routine PoolManager::ReturnItemAfterDelayRoutine(engine::Ref<IPooledItem> item,
                                                         float delay) {
    co_await engine::WaitForSeconds{delay};
    if (IPooledItem* alive = item.Get())
        ReturnItemToPool(*alive);
}

bool PoolManager::ItemIsPooled(ItemType itemType) const {
    return _itemType2ItemPool.contains(itemType);
}

int PoolManager::CountInactiveItems(ItemType itemType) const {
    auto found = _itemType2ItemPool.find(itemType);
    return found == _itemType2ItemPool.end() ? 0 : found->second.pool.CountInactive();
}

void PoolManager::RefillItemPoolIfLow(ItemType itemType) {
    ItemPool& pool = RequireItemPool(itemType);
    // With a threshold of 3, a take that leaves 3 starts nothing and one that leaves 2 does. The
    // running check keeps it to one refill per pool, however many takes follow.
    if (pool.pool.CountInactive() >= PoolRefillThreshold || IsRunning(pool.refill))
        return;
    // Its first object is made inside this call.
    pool.refill = StartCoroutine(RefillItemPoolRoutine(itemType));
}

engine::Routine PoolManager::RefillItemPoolRoutine(ItemType itemType) {
    for (int i = 0; i < RefillCount; ++i) {
        // The pool is looked up anew after each wait instead of holding a reference across frames.
        ItemPool& pool = RequireItemPool(itemType);
        pool.pool.Release(pool.pool.Create());
        co_await engine::NextFrame{};
    }
    // Reached one frame after the fifth copy, since the loop waits after that one too; until then
    // a low pool starts no second refill.
    RequireItemPool(itemType).refill = {};
}

// --- Effect objects ------------------------------------------------------------------------

engine::Transform& PoolManager::ObjectParent() {
    // Reads null both when no parent was set and when the parent has been destroyed; effects then
    // go under the manager itself.
    engine::Transform* parent = objectParent.Get();
    return parent ? *parent : transform();
}

void PoolManager::AddObjectTypeToPool(ObjectType objectType, const engine::GameObject* prefab,
                                      int count) {
    // An existing pool is left as it is: unlike the item pools it is not topped up, and the
    // template and count given are ignored.
    if (_objectType2ObjectPool.contains(objectType))
        return;
    if (!prefab)
        prefab = RequireLibrary().Tables().GetObjectFromObjectType(objectType);
    if (!prefab)
        throw std::invalid_argument(
            engine::Format("There is no effect template of object type {0}", objectType));
    ObjectPool<engine::GameObject>::Hooks hooks{
        .create = [this, objectType]() -> engine::GameObject& { return MakeObject(objectType); },
        .onTake = [this, objectType](engine::GameObject&) { RefillEffectPoolIfLow(objectType); },
        .onRelease = [](engine::GameObject& object) { object.SetActive(false); },
        .onDestroy = [](engine::GameObject& object) { engine::Destroy(object); },
    };
    // The entry must be in the map before the first copy is made, because MakeObject reads the
    // template from it and ReturnObjectToPool looks the pool up by kind.
    EffectPool& pool =
        _objectType2ObjectPool
            .emplace(objectType, EffectPool{ObjectPool<engine::GameObject>(
                                                Constants::ToString(objectType), std::move(hooks),
                                                MaxPoolSize, collectionCheck),
                                            prefab,
                                            {}})
            .first->second;
    const int made = count < 1 ? PreInstantiateCount : count;
    for (int i = 0; i < made; ++i)
        ReturnObjectToPool(pool.pool.Create(), objectType);
}

engine::GameObject& PoolManager::MakeObject(ObjectType objectType) {
    // The template is held by a reference that reads null once it is destroyed, which a later
    // refill may run into.
    const engine::GameObject* prefab = RequireEffectPool(objectType).prefab.Get();
    if (!prefab)
        throw std::logic_error(
            engine::Format("The effect template of object type {0} no longer exists", objectType));
    return RequireContainer().InstantiatePrefab(*prefab, &ObjectParent());
}

PoolManager::EffectPool& PoolManager::RequireEffectPool(ObjectType objectType) {
    auto found = _objectType2ObjectPool.find(objectType);
    if (found == _objectType2ObjectPool.end())
        throw std::out_of_range(engine::Format("Object type {0} has no pool", objectType));
    return found->second;
}

engine::GameObject& PoolManager::GetObjectFromPool(ObjectType objectType, engine::Transform* parent,
                                                   bool activate) {
    engine::GameObject& object = RequireEffectPool(objectType).pool.Take();
    // Moved before it is activated, so it becomes active in its final place. With no parent given
    // it stays where the pool keeps it.
    if (parent)
        object.transform().SetParent(parent);
    if (activate)
        object.SetActive(true);
    return object;
}

// An effect object does not know its kind, so the caller must pass the one it was taken as. The
// pool is looked up first, so an unknown kind throws before the object is moved.
void PoolManager::ReturnObjectToPool(engine::GameObject& object, ObjectType objectType) {
    EffectPool& pool = RequireEffectPool(objectType);
    object.transform().SetParent(&ObjectParent());
    pool.pool.Release(object);
}

void PoolManager::ReturnObjectToPoolAfterDelay(engine::GameObject& object, ObjectType objectType,
                                               float delayInSeconds) {
    RequireEffectPool(objectType);
    // Unlike a delayed item, the effect stays as it is until the delay ends, so it can play out.
    if (!StartCoroutine(ReturnObjectAfterDelayRoutine(&object, objectType, delayInSeconds)))
        ReturnObjectToPool(object, objectType);
}

engine::Routine PoolManager::ReturnObjectAfterDelayRoutine(engine::Ref<engine::GameObject> object,
                                                           ObjectType objectType, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (engine::GameObject* alive = object.Get())
        ReturnObjectToPool(*alive, objectType);
}

int PoolManager::CountInactiveObjects(ObjectType objectType) const {
    auto found = _objectType2ObjectPool.find(objectType);
    return found == _objectType2ObjectPool.end() ? 0 : found->second.pool.CountInactive();
}

// Same rule as for items: fewer than 3 left and no refill running.
void PoolManager::RefillEffectPoolIfLow(ObjectType objectType) {
    EffectPool& pool = RequireEffectPool(objectType);
    if (pool.pool.CountInactive() >= PoolRefillThreshold || IsRunning(pool.refill))
        return;
    pool.refill = StartCoroutine(RefillEffectPoolRoutine(objectType));
}

engine::Routine PoolManager::RefillEffectPoolRoutine(ObjectType objectType) {
    for (int i = 0; i < RefillCount; ++i) {
        EffectPool& pool = RequireEffectPool(objectType);
        ReturnObjectToPool(pool.pool.Create(), objectType);
        co_await engine::NextFrame{};
    }
    RequireEffectPool(objectType).refill = {};
}

// --- Low memory ----------------------------------------------------------------------------

void PoolManager::LowMemoryEventHandler() {
    // The number to destroy is fixed before the first take: a pool of 7 loses 3 and keeps 4, and a
    // pool of 1 keeps its one. Objects in play are not touched. The takes run the usual hook, so a
    // small pool may start a refill here; that adds to a pool but never to the map, so the
    // iteration stays valid.
    for (auto& [itemType, pool] : _itemType2ItemPool)
        for (int i = pool.pool.CountInactive() / 2; i > 0; --i)
            engine::Destroy(BehaviourOf(pool.pool.Take()).gameObject());
    // An effect pool of 4 is left with 2, and its refill adds the first new copy at once, so it
    // reads 3.
    for (auto& [objectType, pool] : _objectType2ObjectPool)
        for (int i = pool.pool.CountInactive() / 2; i > 0; --i)
            engine::Destroy(pool.pool.Take());
}

}  // namespace glimvale
