#pragma once

#include "platform/di/Injectable.h"
#include "platform/engine/Object.h"
#include "store/gold/BuyManager.h"

namespace glimvale {

class LevelPanelController;
struct LevelEndGameEventArgs;
struct LevelLostEventArgs;
struct LevelStartedEventArgs;
struct LevelWonEventArgs;

// Opens the level's result popups as the level ends: the win animations when the level ends
// in success, the won gold once the win is booked, the loss panel when the moves ran out. It
// hands the popups the streaks the level started with, from the board's level-start snapshot.
// Subscribed from its creation to its destruction.
class LevelUIManager final : public di::Injectable<LevelUIManager> {
public:
    // Template value.
    engine::Ref<LevelPanelController> levelPanelController;

    void InstallDependencies(di::Container& container, Utils::BuyManager* buyManager);
    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ShowWinPanel(int goldAmount);
    void ShowLosePanel();
    // Extra moves for the losses so far, paid in gold; short of gold it throws
    // InsufficientGoldException after the hub heard InsufficientGold.
    void ReturnToLevelWithExtraMoves();

private:
    template <class Apply>
    void Subscriptions(Apply&& apply);
    void LevelStartedEventHandler(const LevelStartedEventArgs& args);
    void LevelEndGameEventHandler(const LevelEndGameEventArgs& args);
    void LevelWonEventHandler(const LevelWonEventArgs& args);
    void LevelLostEventHandler(const LevelLostEventArgs& args);

    di::Container* _container = nullptr;
    Utils::BuyManager* _buyManager = nullptr;
    int _retryTimes = 0;
    bool _subscribed = false;
};

}  // namespace glimvale
