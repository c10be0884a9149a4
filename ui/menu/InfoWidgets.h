#pragma once

// Small pieces both scenes show: the plus beside the life counter, a count badge, information
// pages whose items pop in one after another, and the "locked" notes that fade in and out.

#include <vector>

#include "platform/di/Injectable.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "progress/records/LifeManager.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace glimvale {

struct EventArgsBase;

// Shows the plus button while lives can be bought: lives not full and no infinite life.
class AddLifeButtonController final : public di::Injectable<AddLifeButtonController> {
public:
    engine::Ref<engine::GameObject> addPanel;

    void InstallDependencies(LifeManager& lifeManager);
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    void Refresh(const EventArgsBase& args);

    LifeManager* _lifeManager = nullptr;
    bool _subscribed = false;
};

// A badge that shows its count and hides itself when the count reads "0".
class InfoController final : public engine::MonoBehaviour {
public:
    engine::Ref<engine::GameObject> infoPanel;
    engine::Ref<engine::Text> infoText;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    void Refresh(const EventArgsBase& args);
};

// An information page: each time it shows, its items pop in one after another, and its
// background takes a press only once they all have.
class InfoPageAnimationController final : public engine::MonoBehaviour {
public:
    float animationDurationInSeconds = 0.15f;
    engine::Ref<engine::Button> backgroundButton;
    std::vector<engine::Ref<engine::GameObject>> objectsToAnimate;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    tween::Sequence _animationSequence;
};

// A short note shown when a locked item is tapped: fades in, holds, fades out. Showing it hides
// the other notes of its screen at once.
class LockInfoPanel final : public engine::MonoBehaviour {
public:
    static constexpr float InfoLifeDurationInSeconds = 1.0f;
    static constexpr float FadeInAndOutDurationInSeconds = 0.2f;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> infoPopUp;
    std::vector<engine::Ref<LockInfoPanel>> otherInfoPanels;

    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ShowInfoPopUp();
    void HideInfoPopUp();
    bool IsShowing() const { return _sequence.IsActive(); }

private:
    bool _isAnimationStopped = false;
    tween::Sequence _sequence;
};

}  // namespace glimvale
