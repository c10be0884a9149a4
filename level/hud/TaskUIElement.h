#pragma once

#include <vector>

#include "core/constants/Constants.h"
#include "presentation/ItemServices.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "platform/localisation/Localization.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace glimvale {

struct ItemDestroyedEventArgs;
struct ItemEndedFlyingToTaskEventArgs;
struct LevelGoldRewardAmountChangedEventArgs;

enum class TaskMode { Blocker = 0, Reward = 1 };

// One counter of the task panel: the picture of a kind and how many of it are still to be
// collected. A Blocker counter counts down as items of its kind (or whose task kind is its
// kind) are destroyed; at 0 or below its number hides, its particles play and its tick shows.
// A Reward counter only shows its value; the gold counter follows the level's gold reward.
// Subscribed from its creation to its destruction; main thread only.
class TaskUIElement final : public di::Injectable<TaskUIElement> {
public:
    // Template value: the tick shown when the task is done.
    engine::Ref<engine::GameObject> complete;

    int taskCount = 0;
    Constants::ItemType itemType = Constants::ItemType::None;

    TaskUIElement() = default;
    TaskUIElement(const TaskUIElement& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void InstallDependencies(const IPrefabLibrary* prefabLibrary);
    void Awake() override;
    void OnDestroy() override;

    void ConfigureTask(Constants::ItemType type, int count, TaskMode mode);
    void IncrementTaskAmount(int amount);
    void RefreshTask();
    TaskMode Mode() const { return _taskMode; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void ItemDestroyedEventHandler(const ItemDestroyedEventArgs& args);
    void LevelGoldRewardAmountChangedEventHandler(const LevelGoldRewardAmountChangedEventArgs& args);
    void ItemEndedFlyingToTaskEventHandler(const ItemEndedFlyingToTaskEventArgs& args);
    void PlayParticles();

    const IPrefabLibrary* _prefabLibrary = nullptr;
    std::vector<engine::Ref<engine::Text>> _taskCountTexts;
    engine::SingleArgument _countArgument{"Count"};
    engine::Ref<engine::Image> _taskImage;
    engine::Ref<IParticleSystemGroup> _particleSystemGroup;
    TaskMode _taskMode = TaskMode::Blocker;
    bool _subscribed = false;
};

}  // namespace glimvale
