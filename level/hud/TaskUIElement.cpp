/*
 * Keeps one task counter's number, tick, picture and particles in step with its count.
 * ConfigureTask sets the kind, count and mode; hub events then change the count, and RefreshTask
 * redraws everything from the count and mode. Awake must run before ConfigureTask, since it finds
 * the child objects the others write to.
 */
#include "level/hud/TaskUIElement.h"

#include <string>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "items/Item.h"
#include "platform/engine/GameObject.h"
#include "platform/localisation/Localization.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "presentation/ItemServices.h"
#include "presentation/effects/ParticleSystemGroup.h"

namespace glimvale {

auto TaskUIElement::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnItemDestroyed, &TaskUIElement::ItemDestroyedEventHandler),
        Handle(EventManager::OnLevelGoldRewardAmountChanged,
               &TaskUIElement::LevelGoldRewardAmountChangedEventHandler),
        Handle(EventManager::OnItemEndedFlyingToTask,
               &TaskUIElement::ItemEndedFlyingToTaskEventHandler)};
}

// Leaves out the references Awake finds and the subscription flag: a copy has to find its own
// children and subscribe itself, or it would write to the original's texts.
TaskUIElement::TaskUIElement(const TaskUIElement& other)
    : di::Injectable<TaskUIElement>(other),
      complete(other.complete),
      taskCount(other.taskCount),
      itemType(other.itemType),
      _prefabLibrary(other._prefabLibrary),
      _taskMode(other._taskMode) {}

// After a copy `complete` still names the original's tick; this turns it to the copy's own.
void TaskUIElement::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(complete);
}

void TaskUIElement::InstallDependencies(const IPrefabLibrary* prefabLibrary) {
    _prefabLibrary = prefabLibrary;
}

// Inactive children are included, so a number or particle group that starts switched off is still
// found.
void TaskUIElement::Awake() {
    for (engine::Text* text : gameObject().GetComponentsInChildren<engine::Text>(true))
        _taskCountTexts.emplace_back(text);
    _taskImage = gameObject().GetComponentInChildren<engine::Image>(true);
    _particleSystemGroup = gameObject().GetComponentInChildren<ParticleSystemGroup>(true);
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void TaskUIElement::OnDestroy() {
    // A counter destroyed before it woke has no subscriptions to take back.
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void TaskUIElement::ConfigureTask(Constants::ItemType type, int count, TaskMode mode) {
    _taskMode = mode;
    if (engine::Image* image = _taskImage.Get()) {
        const engine::GameObject* prefab = _prefabLibrary ? _prefabLibrary->GetPrefabFromItemType(type, 0) : nullptr;
        const Item* model = prefab ? prefab->GetComponent<Item>() : nullptr;
        image->SetSprite(model ? model->GetTaskSprite() : std::string());
    }
    taskCount = count;
    itemType = type;
    if (engine::GameObject* tick = complete.Get())
        tick->SetActive(false);
    RefreshTask();
}

// Overshoot is carried along: a counter at -1 raised by 3 shows 2, and its tick goes off again.
void TaskUIElement::IncrementTaskAmount(int amount) {
    if (_taskMode == TaskMode::Reward)
        return;
    taskCount += amount;
    RefreshTask();
}

void TaskUIElement::RefreshTask() {
    // A Reward counter shows its number even at 0; a Blocker counter only above 0.
    const bool counting = _taskMode == TaskMode::Reward || taskCount > 0;
    for (const engine::Ref<engine::Text>& reference : _taskCountTexts) {
        engine::Text* text = reference.Get();
        if (!text)
            continue;
        _countArgument.value = std::int64_t{taskCount};
        text->SetText(engine::Localization::Shared().Format("Level", "TaskCount", &_countArgument));
        text->gameObject().SetActive(counting);
    }
    if (engine::GameObject* tick = complete.Get())
        tick->SetActive(!counting);
    // Runs at every refresh of a finished counter, not just on reaching zero, so further matching
    // items play the particles again.
    if (!counting && !_taskCountTexts.empty())
        PlayParticles();
}

void TaskUIElement::PlayParticles() {
    if (IParticleSystemGroup* particles = _particleSystemGroup.Get())
        particles->Play(false);
}

void TaskUIElement::ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args) {
    const Item* item = args.item.Get();
    // Either kind is enough, but an item matching by both still counts once.
    if (!item || (item->TaskType() != itemType && item->itemType != itemType))
        return;
    if (_taskMode == TaskMode::Blocker)
        --taskCount;
    RefreshTask();
}

void TaskUIElement::LevelGoldRewardAmountChangedEventHandler(const LevelGoldRewardAmountChangedEventArgs& args) {
    // Every counter hears this event; only the gold one takes the new total.
    if (itemType != Constants::ItemType::GoldCoin)
        return;
    taskCount = args.NewGoldRewardAmount;
    RefreshTask();
}

void TaskUIElement::ItemEndedFlyingToTaskEventHandler(const ItemEndedFlyingToTaskEventArgs& args) {
    // Compares the item's own kind alone and leaves the count unchanged: counting happened when
    // the item was destroyed.
    if (const Item* item = args.item.Get(); item && item->itemType == itemType)
        PlayParticles();
}

}  // namespace glimvale
