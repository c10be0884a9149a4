#pragma once

// What some blockers do of their own when they break, or instead of losing health when hit.
// The item finds its actions when it is created; each action's work is a routine: a break
// action runs as monitored work of the break state before the item is destroyed, a damage
// action as monitored work of the item in place of losing one health.

#include <optional>
#include <vector>

#include "core/constants/Constants.h"
#include "presentation/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/physics/Fwd.h"
#include "platform/presentation/Fwd.h"
#include "platform/skeleton/Fwd.h"

namespace glimvale {

class ContainerBlocker;
class IParticleSystemGroup;
class Item;
class Tile;
struct TaskFlyActionCompletedEventArgs;

// Run by the break state, as monitored work, before the item is destroyed.
class SpecialBreakAction : public engine::MonoBehaviour {
public:
    virtual engine::Routine Invoke(Item& parent);
};

// Places `count` items of a kind on free tiles of the board, flown in from the breaking item.
// The tiles come from the first of these sets that, together with the ones before it, has
// enough: the tiles of still pieces (in the top half first, when asked), then the free tiles
// without an item on the placed kind's layer, then the locked ones of those. Among all tiles
// gathered the choice is uniform. No tile is chosen twice, nor one another flight is already
// bound for; with fewer tiles than `count`, fewer items are placed.
class PlaceOnBreakAction : public SpecialBreakAction, public IItemSpawner {
public:
    Constants::ItemType placedItemType = Constants::ItemType::None;
    int count = 1;
    bool placeOnTopHalf = false;
    bool incrementTask = false;  // each placed item adds one to its kind's task
    // Cycle through the placed kind's template variants, one per placed item, across breaks.
    bool multiplePrefabItem = false;

    Constants::ItemType GetPlacedItemType() const { return placedItemType; }
    Constants::ItemType SpawnedItemType() const override { return placedItemType; }
    engine::Routine Invoke(Item& parent) override;

    // The tiles the action would draw from now, in the order gathered.
    std::vector<Tile*> GatherCandidateTiles() const;

private:
    int _currentIndex = 0;
};

// Creates an item of a kind on every playing cell of a rectangle around the breaking item
// (its own cell included), through CreateItem.
class SpreadOnBreakAction : public SpecialBreakAction, public IItemSpawner {
public:
    Constants::ItemType spreadingItemType = Constants::ItemType::None;
    int leftOffset = 0;
    int rightOffset = 0;
    int bottomOffset = 0;
    int topOffset = 0;

    Constants::ItemType GetSpreadingItemType() const { return spreadingItemType; }
    Constants::ItemType SpawnedItemType() const override { return spreadingItemType; }
    engine::Routine Invoke(Item& parent) override;
};

// Run by the damage protocol, as monitored work, in place of losing one health.
class SpecialDamageAction : public engine::MonoBehaviour {
public:
    virtual engine::Routine Invoke();
};

// Sends one task item per hit while its task is open, and, when asked, breaks once the level
// has made as many of them as the task needs. The item never loses health from hits. Once the
// level has made the task's count, further hits send nothing, also those still waiting to send.
class TaskFlyAction : public SpecialDamageAction, public IItemSpawner {
public:
    Constants::ItemType taskType = Constants::ItemType::None;
    float waitBeforeCreationItemInSeconds = 0.0f;
    bool destroyOnTaskComplete = false;
    float offset = 0.0f;

    Constants::ItemType GetTaskFlyType() const { return taskType; }
    Constants::ItemType SpawnedItemType() const override { return taskType; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    engine::Routine Invoke() override;

    // The level still needs items of the kind and has not made as many as its task asks.
    bool TaskIsOpen() const;

private:
    void TaskFlyActionCompletedEventHandler(const TaskFlyActionCompletedEventArgs& args);
    engine::Routine TaskCountReachedRoutine();

    engine::Ref<Item> _item;
    bool _taskComplete = false;
};

// A container anchored on one tile and stretched over the tiles beside it in one direction:
// each hit gives the farthest covered tile back, with a 0.67 s slide of its end, and the hit
// that takes its health to 0 breaks it. Hits during a slide queue up behind it; the skeleton
// loops from the first queued hit until the last one has finished.
class ShrinkAction : public SpecialDamageAction {
public:
    static constexpr float ShrinkTimeInSeconds = 0.67f;

    engine::Ref<IParticleSystemGroup> activationParticles;
    engine::Ref<IParticleSystemGroup> lastHealthParticles;  // may be absent
    int directionX = 1;
    int directionY = 0;
    engine::Ref<engine::SpriteRenderer> shrinkStartSpriteRenderer;
    engine::Ref<engine::SpriteRenderer> shrinkMiddleSpriteRenderer;
    engine::Ref<engine::SpriteRenderer> shrinkEndSpriteRenderer;

    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Sizes the container to its total health and draws it over the tiles it covers; the
    // container calls it while it is configured. It starts from the template's drawing, so
    // sizing again, or sizing a pooled container used before, never stretches it twice.
    void SetItemProperties();
    // A new use: the drawing and the touch area of the template, no hits pending.
    void ResetToTemplateLook();
    engine::Routine Invoke() override;

    bool ShrinkInProgress() const { return _shrinkInProgress; }

    // Hits taken and not yet finished, the one shrinking included.
    int PendingShrinks() const { return _invokeCount; }

private:
    // The template's drawing and touch area, noted the first time the container is sized.
    struct Look {
        engine::Vector3 start, middle, end;
        engine::Vector2 middleSize;
        engine::Vector2 colliderSize, colliderOffset;
    };

    ContainerBlocker* Container() const;
    void NoteTemplateLook();
    void RestoreTemplateLook();
    void StartSkeletonLoop();
    // One hit done; the last one ends the skeleton's loop.
    void EndInvoke();

    engine::Ref<engine::BoxCollider2D> _boxCollider2D;
    engine::Ref<skeleton::SkeletonAnimation> _skeletonAnimation;
    int _invokeCount = 0;
    bool _shrinkInProgress = false;
    bool _loopPlaying = false;
    int _turnsTaken = 0;  // hits queued so far
    int _turnServed = 0;  // the hit whose turn it is
    std::optional<Look> _templateLook;
};

}  // namespace glimvale
