#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "items/FlightServices.h"
#include "level/hud/TaskUIElement.h"
#include "platform/di/Fwd.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"

namespace glimvale {

struct LevelTasksSetEventArgs;
struct TaskItemCreatedEventArgs;

// Lays out the counters under its object in a row, centred, at the row's height: a counter
// template is drawn for DefaultHeight and scaled to the row. A row under a TaskRowStack has
// the stack arranged again with it.
class TaskRow final : public engine::MonoBehaviour {
public:
    static constexpr float DefaultHeight = 170.0f;
    static constexpr float CounterSpacing = 190.0f;

    float height = DefaultHeight;

    void SetHeight(float value);
    void Arrange();
};

// Stacks the shown rows under its object from the top down, each as high as its row with
// RowSpacing between, the whole centred on the object: one row of full counters, or the
// first two tasks above the last two once the rows are half as high.
class TaskRowStack final : public engine::MonoBehaviour {
public:
    static constexpr float RowSpacing = 12.0f;

    void Arrange();
};

// The level's task counters: one per task, made from the counter template as the level sets
// its tasks and as task items appear, the first two in the first row and the rest in the
// second; at the win one gold counter replaces them. Counters are hidden, never removed, so
// items still on their way find theirs. Subscribed from its creation to its destruction.
// Items fly to the board's point under their counter, as the level camera shows it.
class TaskPanel final : public di::Injectable<TaskPanel>, public ITaskPanel {
public:
    static constexpr float More2TasksHeight = 85.0f;
    static constexpr float MoreTasksY = -12.0f;

    // Template values.
    engine::Ref<engine::GameObject> taskUIElementPrefab;
    engine::Ref<engine::GameObject> theFisrt2Tasks;
    engine::Ref<engine::GameObject> theLast2Tasks;
    engine::Ref<engine::GameObject> coinTask;

    TaskPanel() = default;
    TaskPanel(const TaskPanel& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // Keeps the container and binds this panel in it (as the task panel items fly to, too).
    void InstallDependencies(di::Container& container);
    void Awake() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<TaskUIElement>>& GetTaskUIElements() const { return _taskList; }
    void AddOrIncrementTaskElement(Constants::ItemType itemType, int taskCount, bool isReward);
    void AddTaskElement(Constants::ItemType itemType, int taskCount, TaskMode mode);
    // Under the first shown counter of the kind, else under the first hidden one.
    std::optional<engine::Vector3> FindTaskCounterPosition(
        Constants::ItemType itemType) const override;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void LevelTasksSetEventHandler(const LevelTasksSetEventArgs& args);
    void TaskItemCreatedEventHandler(const TaskItemCreatedEventArgs& args);

    std::vector<engine::Ref<TaskUIElement>> _taskList;
    di::Container* _diContainer = nullptr;
    bool _subscribed = false;
};

}  // namespace glimvale
