#pragma once

// What some blockers do of their own when they break, or instead of losing health when hit.
// The item finds its actions when it is created; each action's work is a routine.

#include "core/constants/Constants.h"
#include "items/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"

namespace glimvale {

class Item;

// Run by the break state, as monitored work, before the item is destroyed.
class SpecialBreakAction : public engine::MonoBehaviour {
public:
    virtual engine::Routine Invoke(Item& parent);
};

// Run by the damage protocol, as monitored work, in place of losing one health.
class SpecialDamageAction : public engine::MonoBehaviour {
public:
    virtual engine::Routine Invoke();
};

// A container that gives one covered tile back per hit. Its shrinking is built with the
// container blockers; the board's searches only need to recognise it.
class ShrinkAction : public SpecialDamageAction {};

// Sends one task item per hit while its task is open.
class TaskFlyAction : public SpecialDamageAction, public IItemSpawner {
public:
    Constants::ItemType GetTaskFlyType() const { return taskType; }
    Constants::ItemType SpawnedItemType() const override { return taskType; }

    Constants::ItemType taskType = Constants::ItemType::None;
    float waitBeforeCreationItemInSeconds = 0.0f;
    bool destroyOnTaskComplete = false;
    float offset = 0.0f;
};

}  // namespace glimvale
