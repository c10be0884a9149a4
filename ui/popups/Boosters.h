#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/constants/Constants.h"
#include "core/scenes/ISceneMessageQueue.h"
#include "platform/di/Injectable.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/timers/TimerController.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace glimvale {

class ShrinkToggle;
struct BoosterToggleEventArgs;
struct ButtonClickEventArgs;

// One booster's switch on the level-start panel (bomb, rocket or spinner). With stock a press
// selects or deselects it; with none it opens the booster's purchase, and coming back from a
// bought one shows it selected. While an unlimited bonus runs the booster is free, on, and
// cannot be switched off. Every change of what it holds is announced (BoosterToggle) with the
// state it shows. Before the booster unlock level all three show disabled.
//
class BoosterTimer;

// The unlimited bonus counts down on its BoosterTimer.
class Booster : public di::Injectable<Booster> {
public:
    static constexpr std::string_view Icon = "<sprite=";
    static constexpr int InfiniteActiveSprite = 13;
    static constexpr int InfiniteInactiveSprite = 14;

    engine::Ref<engine::GameObject> addBoosterButton;
    engine::Ref<engine::Text> boosterInfoText;
    engine::Ref<BoosterTimer> boosterTimer;
    Constants::ItemType boosterType = Constants::ItemType::Bomb;
    engine::Ref<engine::GameObject> infiniteButton;
    engine::Ref<ShrinkToggle> shrinkToggle;

    Booster() = default;
    Booster(const Booster& other);

    void InstallDependencies(ProgressUtilities* progressUtilities);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Awake() override;
    void OnEnable() override;

    void SetAddButtonActive();
    void SetInfiniteButtonActive();
    // Shows it on or off, enabled; `disable` holds it on against presses. Announces the state.
    void SetBoosterSelected(bool active, bool disable);
    // The toggle's press, before the toggle flips.
    void ClickToggle();

    bool IsOn() const;
    bool IsAddButtonActive() const { return _addButtonActive; }
    bool IsInfiniteButtonActive() const { return _infiniteButtonActive; }

private:
    bool IsAvailable() const;
    int Stock() const;
    static void Press(engine::GameObject* button);

    ProgressUtilities* _progressUtilities = nullptr;
    std::optional<BonusData> _bonusData;
    bool _addButtonActive = false;
    bool _infiniteButtonActive = false;
    bool _onClicked = false;
};

// An unlimited booster's countdown to its bonus's end, on its text and shadow; without an
// active bonus it shows nothing and runs nothing. It ticks while shown, and at zero the
// booster it belongs to (the nearest above it, when there is one) is switched off.
class BoosterTimer final : public di::Injectable<BoosterTimer, TimerController> {
public:
    engine::Ref<engine::Text> textShadow;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;
    void OnDisable() override;

    void SetBonusData(const std::optional<BonusData>& bonusData);
    void ConfigureTimer();

protected:
    void StringFormat() override;
    void SetAnimation() override;
    void StopTimer() override;

private:
    std::optional<BonusData> _bonusData;
    Timestamp _targetTime;
};

// Gathers the three boosters' selections while the level-start panel is shown and, when the
// level is started from it (play or try again), hands a copy of them to the level scene,
// which places them before the first move.
class BoosterManager : public di::Injectable<BoosterManager> {
public:
    using BoosterDictionary = std::map<Constants::ItemType, bool>;

    engine::Ref<engine::GameObject> rocketBooster;
    engine::Ref<engine::GameObject> bombBooster;
    engine::Ref<engine::GameObject> spinnerBooster;

    BoosterManager() = default;
    BoosterManager(const BoosterManager& other);
    ~BoosterManager() override;

    // Without a queue (a test scene) the selection goes nowhere.
    void InstallDependencies(ISceneMessageQueue* messageQueueManager);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void OnEnable() override;
    void OnDisable() override;

    // Queues, for the level scene, BoostersUsed with the selection as it is now.
    void SendSelectedBoosterToLevel();
    const BoosterDictionary& Selection() const { return _booster2Selected; }

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void BoosterToggleEventHandler(const BoosterToggleEventArgs& args);
    void ButtonClickEventHandler(const ButtonClickEventArgs& args);
    void ShowBoosters(bool shown);

    BoosterDictionary _booster2Selected{{Constants::ItemType::Bomb, false},
                                        {Constants::ItemType::Rocket, false},
                                        {Constants::ItemType::Spinner, false}};
    ISceneMessageQueue* _messageQueueManager = nullptr;
    bool _subscribed = false;
};

// The notice that an unlimited booster is in force: each time it is shown it rises and fades
// in, stays a moment, fades out and switches itself off.
class InfiniteBoosterInfo : public engine::MonoBehaviour {
public:
    static constexpr float DefaultYLocalPosition = 50.0f;
    static constexpr float TargetYLocalPosition = 175.0f;
    static constexpr float DurationInSeconds = 0.5f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    tween::Sequence _sequence;
};

}  // namespace glimvale
