/*
 * Keeps one counter per level task on the level screen and lays the counters out in rows. Two
 * events drive it: a new set of level tasks, and a task item created during play. Both end in
 * AddOrIncrementTaskElement, which either raises an existing counter or has AddTaskElement
 * instantiate a new one under a row. Layout runs upwards from there: a row spaces its shown
 * children and then asks the stack holding it to place the rows again. The list of counters also
 * answers where on screen a given kind is shown.
 */
#include "level/hud/TaskPanel.h"

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "level/hud/InterfaceWorldPosition.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace glimvale {

// The return type is deduced, so this definition must stay above Awake and OnDestroy. Both use the
// same tuple, which keeps subscribing and unsubscribing matched.
auto TaskPanel::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnLevelTasksSet, &TaskPanel::LevelTasksSetEventHandler),
        Handle(EventManager::OnTaskItemCreated, &TaskPanel::TaskItemCreatedEventHandler)};
}

// The height is stored first because Arrange takes its scale from it and the stack reads it to
// place the rows.
void TaskRow::SetHeight(float value) {
    height = value;
    Arrange();
}

void TaskRow::Arrange() {
    const float scale = height / DefaultHeight;
    int shown = 0;
    for (engine::Transform* child : transform().children())
        shown += child->gameObject().activeSelf() ? 1 : 0;
    // Centres the shown children on x = 0. With three shown at scale 1, they sit at
    // -CounterSpacing, 0 and +CounterSpacing; hidden children take no slot.
    float x = -CounterSpacing * scale * static_cast<float>(shown - 1) / 2.0f;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf())
            continue;
        child->SetLocalPosition(engine::Vector3(x, 0.0f, 0.0f));
        child->SetLocalScale(engine::Vector3(scale, scale, 1.0f));
        x += CounterSpacing * scale;
    }
    // The row's height may have changed, so the stack must place its rows again. A row whose
    // parent has no stack stays where it is.
    if (engine::Transform* holder = transform().parent())
        if (auto* stack = holder->GetComponent<TaskRowStack>())
            stack->Arrange();
}

void TaskRowStack::Arrange() {
    float total = 0.0f;
    int shown = 0;
    for (engine::Transform* child : transform().children())
        if (const auto* row = child->GetComponent<TaskRow>(); row && child->gameObject().activeSelf()) {
            total += row->height;
            ++shown;
        }
    if (shown == 0)
        return;
    // The top edge of a block centred on y = 0. Two rows of height h with gap s give h + s/2, so
    // their centres land at h/2 + s/2 and -(h/2 + s/2).
    float top = (total + RowSpacing * static_cast<float>(shown - 1)) / 2.0f;
    for (engine::Transform* child : transform().children()) {
        const auto* row = child->GetComponent<TaskRow>();
        if (!row || !child->gameObject().activeSelf())
            continue;
        child->SetLocalPosition(engine::Vector3(0.0f, top - row->height / 2.0f, 0.0f));
        top -= row->height + RowSpacing;
    }
}

// Copies the template references only; the container, the counter list and the subscription flag
// are not taken from the other panel.
TaskPanel::TaskPanel(const TaskPanel& other)
    : di::Injectable<TaskPanel>(other),
      taskUIElementPrefab(other.taskUIElementPrefab),
      theFisrt2Tasks(other.theFisrt2Tasks),
      theLast2Tasks(other.theLast2Tasks),
      coinTask(other.coinTask) {}

void TaskPanel::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(taskUIElementPrefab);
    remap.Remap(theFisrt2Tasks);
    remap.Remap(theLast2Tasks);
    remap.Remap(coinTask);
}

void TaskPanel::InstallDependencies(di::Container& container) {
    // Kept because AddTaskElement instantiates counters through it and adds none while it is null.
    _diContainer = &container;
    container.Rebind<TaskPanel>().FromInstance(*this);
    container.Rebind<ITaskPanel>().FromInstance(static_cast<ITaskPanel&>(*this));
}

// A counter active in the hierarchy wins; otherwise the first hidden one of the kind is used.
// Empty when no counter of the kind exists.
std::optional<engine::Vector3> TaskPanel::FindTaskCounterPosition(Constants::ItemType itemType) const {
    const TaskUIElement* chosen = nullptr;
    for (const engine::Ref<TaskUIElement>& element : _taskList) {
        const TaskUIElement* counter = element.Get();
        if (!counter || counter->itemType != itemType)
            continue;
        if (counter->gameObject().activeInHierarchy()) {
            chosen = counter;
            break;
        }
        if (!chosen)
            chosen = counter;
    }
    if (!chosen)
        return std::nullopt;
    return InterfaceWorldPosition(chosen->transform());
}

void TaskPanel::Awake() {
    SubscribeAll(this, HubHandlers());
    _subscribed = true;
}

void TaskPanel::OnDestroy() {
    // Without a prior Awake there is nothing to unsubscribe.
    if (!_subscribed)
        return;
    _subscribed = false;
    UnsubscribeAll(this, HubHandlers());
}

void TaskPanel::LevelTasksSetEventHandler(const LevelTasksSetEventArgs& args) {
    for (const engine::Ref<TaskUIElement>& element : _taskList)
        if (TaskUIElement* counter = element.Get())
            counter->gameObject().SetActive(false);
    if (args.TasksDict)
        for (const auto& [kind, count] : *args.TasksDict)
            AddOrIncrementTaskElement(kind, count, args.IsReward);
}

void TaskPanel::TaskItemCreatedEventHandler(const TaskItemCreatedEventArgs& args) {
    AddOrIncrementTaskElement(args.itemType, args.taskCount, false);
}

void TaskPanel::AddOrIncrementTaskElement(Constants::ItemType itemType, int taskCount, bool isReward) {
    // A reward gets a new counter even if its kind is already listed.
    if (isReward) {
        AddTaskElement(itemType, taskCount, TaskMode::Reward);
        return;
    }
    for (const engine::Ref<TaskUIElement>& element : _taskList) {
        TaskUIElement* counter = element.Get();
        if (!counter || counter->itemType != itemType)
            continue;
        counter->IncrementTaskAmount(taskCount);  // a Reward counter keeps its value
        return;
    }
    AddTaskElement(itemType, taskCount, TaskMode::Blocker);
}

void TaskPanel::AddTaskElement(Constants::ItemType itemType, int taskCount, TaskMode mode) {
    engine::GameObject* container = theFisrt2Tasks.Get();
    // Tested before the new counter joins the list: the first two go to the first row, and from
    // the third on they go to the second, with the first row resized and the panel moved.
    if (_taskList.size() > 1) {
        engine::Vector3 position = transform().localPosition();
        position.y = MoreTasksY;
        transform().SetLocalPosition(position);
        if (container)
            if (auto* row = container->GetComponent<TaskRow>())
                row->SetHeight(More2TasksHeight);
        container = theLast2Tasks.Get();
    }
    // Overrides the row chosen above: rewards hide both task rows and use the coin holder.
    if (mode == TaskMode::Reward) {
        if (engine::GameObject* first = theFisrt2Tasks.Get())
            first->SetActive(false);
        if (engine::GameObject* last = theLast2Tasks.Get())
            last->SetActive(false);
        container = coinTask.Get();
    }
    const engine::GameObject* prefab = taskUIElementPrefab.Get();
    if (!container || !prefab || !_diContainer)
        return;
    // The holder and the copy must both be active before Arrange, since the stack skips inactive
    // rows and the row skips inactive children.
    container->SetActive(true);
    engine::GameObject& copy = _diContainer->InstantiatePrefab(*prefab, &container->transform());
    copy.SetActive(true);
    TaskUIElement* counter = copy.GetComponent<TaskUIElement>();
    if (!counter)
        return;
    counter->ConfigureTask(itemType, taskCount, mode);
    _taskList.emplace_back(counter);
    if (auto* row = container->GetComponent<TaskRow>())
        row->Arrange();
}

}  // namespace glimvale
