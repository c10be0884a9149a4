#pragma once

// What an item asks of the presentation services that are built beside the board: the
// template library, the pools, and the skeletal-animation controller, skeleton group and
// particle-effect groups of its visual. The visual's parts are found on the item's object
// by these interfaces, so the presentation classes only have to implement them.

#include <functional>
#include <string>

#include "core/constants/Constants.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/Object.h"
#include "platform/presentation/ParticleSystem.h"

namespace glimvale {

class Item;

// The item templates by kind.
class IPrefabLibrary {
public:
    virtual ~IPrefabLibrary() = default;
    // The template of the kind (`offset` picks among several), or nullptr for none.
    virtual const engine::GameObject* GetPrefabFromItemType(Constants::ItemType itemType,
                                                            int offset) const = 0;
};

class IItemPools;

// What the pools ask of an item they keep: its kind, and a reset to its template's state
// before each use. Implemented by the item component (a Behaviour) of a pooled object.
class IPooledItem {
public:
    virtual ~IPooledItem() = default;
    virtual Constants::ItemType PooledItemType() const = 0;
    virtual void ResetToDefaultState() = 0;
    // Told once by the pools that made the item: they take it back when it is done with.
    virtual void BindToPools(const engine::Ref<IItemPools>& pools) = 0;
};

// A component of an item template that makes items of another kind (task items, items
// placed or spread on a break): the pools keep that kind ready beside the template's own.
class IItemSpawner {
public:
    virtual ~IItemSpawner() = default;
    virtual Constants::ItemType SpawnedItemType() const = 0;
};

// Where a scene's items live: pieces, tools and blockers each under a parent of their own. The
// board's item handler provides it through its scene; the pools put the items they make there.
class IItemParents {
public:
    virtual ~IItemParents() = default;
    virtual engine::Transform* GetItemParent(Constants::ItemType itemType) const = 0;
};

// The pools that hand items out and take them back.
class IItemPools {
public:
    virtual ~IItemPools() = default;
    // Callers ask this before returning an item: a kind without a pool is an error.
    virtual bool ItemIsPooled(Constants::ItemType itemType) const = 0;
    virtual void ReturnItemToPool(IPooledItem& item) = 0;
    // Deactivates the item at once and takes it back after the delay.
    virtual void ReturnItemToPoolAfterDelay(IPooledItem& item, float delayInSeconds) = 0;
};

// The skeleton of one item's visual, played by animation type and variant.
class ISkeletonAnimationController {
public:
    enum class AnimationType : int {
        Creation = 0,
        Idle = 1,
        Fall = 2,
        Detonate = 3,
        HopOff = 4,
        Fly = 5,
        Destroy = 6,
        Damage = 7,
        Tap = 8,
        FallStart = 9,
        Place = 10,
        EnterBoard = 11,
    };

    virtual ~ISkeletonAnimationController() = default;
    virtual void PlayCreationAnimation(bool skipToEnd, std::function<void()> onEndAction) = 0;
    virtual void PlayIdleAnimation(float timeScaleRandomizerOffset) = 0;
    virtual void PlayTapAnimation(int index) = 0;
    virtual void PlayDamageAnimation(int index) = 0;
    virtual void PlayPlaceAnimation(int index) = 0;
    virtual void PlayEnterBoardAnimation(int index) = 0;
    // Looping.
    virtual void PlayFlyAnimation() = 0;
    // The fall start once, then the fall looping; the caller hosts the routine.
    virtual engine::Routine PlayFallAnimationsRoutine(int index) = 0;
    virtual void StopFallLoopAnimation() = 0;
    // Ends when the hop-off has played (at once when it was refused); the caller hosts it.
    virtual engine::Routine PlayHopOffAnimationRoutine(float timeScale) = 0;
    // Ends when the detonation has played (at once without one); the caller hosts it.
    virtual engine::Routine PlayAndWaitForDetonationAnimation() = 0;
    virtual void StopAnimation(AnimationType type) = 0;
    // Shows the end pose of the damage stage for that health.
    virtual void SetInitialAnimationState(int itemCurrentHealth) = 0;
    virtual void Initialize(bool overwrite) = 0;
};

// What the skeletons of an item's visual read of the item they show: its health, whose
// damage stage they pose.
class IItemHealth {
public:
    virtual ~IItemHealth() = default;
    virtual int CurrentHealth() const = 0;
};

// Several sub-skeletons of one visual, played together by animation name.
class ISkeletonAnimationGroup {
public:
    virtual ~ISkeletonAnimationGroup() = default;
    // The longest length of the animation where it was started, -1 when no sub-skeleton has it.
    virtual float PlayAnimations(const std::string& animationName, int trackIndex, bool loop,
                                 float timeScale, float loopDelay) = 0;
    virtual void PlayLoopingAnimations(const std::string& animationNamePrefix, int trackIndex,
                                       float timeScaleLowerBound, float timeScaleUpperBound,
                                       float delayLowerBound, float delayUpperBound) = 0;
    virtual void PlayConsequentAnimations(const std::string& animationNamePrefix, int trackIndex,
                                          float timeScaleLowerBound, float timeScaleUpperBound,
                                          float delayLowerBound, float delayUpperBound) = 0;
    virtual void LoopInTheMiddle(const std::string& animationNamePrefix, int trackIndex,
                                 float timeScaleLowerBound, float timeScaleUpperBound,
                                 float delayLowerBound, float delayUpperBound) = 0;
    // Shows the damage-stage pose of the owning item.
    virtual void CheckStart() = 0;
    virtual void ClearStates() = 0;
};

// The particle systems of one object and its children, played as one effect. The group is a
// component: enabling and disabling it goes through its Behaviour.
class IParticleSystemGroup {
public:
    virtual ~IParticleSystemGroup() = default;
    virtual void Play(bool nullParent) = 0;
    virtual void Clear() = 0;
    virtual void Stop(bool includeChildren, engine::ParticleSystemStopBehavior stopBehavior) = 0;
    // None of the group's particle systems is playing.
    virtual bool AllParticlesComplete() const = 0;
    // Switches the objects of the group's particle systems on or off.
    virtual void SetActive(bool active) = 0;
    // Plays detached, then clears, stops and goes back under `parent`.
    virtual void PlayAndReturnToParent(engine::Transform* parent) = 0;
    // Lets a playing effect finish detached, then goes back under `parent`, inactive.
    virtual void WaitForCompletionAndReturnToParent(engine::Transform* parent) = 0;
};

}  // namespace glimvale
