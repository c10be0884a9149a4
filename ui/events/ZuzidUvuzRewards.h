#pragma once

// The prize bar's popup and the screens that hand out what its steps earned.

#include <string>
#include <string_view>
#include <vector>

#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressData.h"
#include "ui/events/ZuzidUvuzEventUI.h"
#include "ui/popups/Panel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace glimvale {

class CurveText;
class ObjectFlyingToTaggedObjectComponent;
class ParticleSystemGroup;
class TextEqualizerWithIcon;
class ZuzidUvuzEventManager;
struct ButtonClickEventArgs;
struct EventArgsBase;

// The event's popup: its intro until the player has closed it once (and again after an expired
// event was replaced), else its main page; the info page on its button. Closing it, from any
// page, counts as having seen the event.
class ZuzidUvuzEventPanel final : public di::Injectable<ZuzidUvuzEventPanel, Panel> {
public:
    engine::Ref<engine::GameObject> introPage;
    engine::Ref<engine::GameObject> mainPage;
    engine::Ref<engine::GameObject> infoPage;

    void InstallDependencies(Progress& progress) { _progress = &progress; }
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::GameObject* ShownPage() const;

private:
    void Show(engine::GameObject* page);
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);

    Progress* _progress = nullptr;
};

// A prize that flies from the reward screen to its counter: the menu's own flight, started
// with a burst of its impact particles.
class ZuzidUvuzObjectFlyingToTaggedObjectComponent final : public engine::MonoBehaviour {
public:
    engine::Ref<ObjectFlyingToTaggedObjectComponent> flight;
    engine::Ref<ParticleSystemGroup> impactParticles;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void SetTargetAndMove(std::string tag);
};

// A prize's picture and amount: the package picture of a step of several prizes, else the
// first prize's picture with its amount, curved for a timed prize or 1000 gold and more.
class ZuzidUvuzPrize final : public di::Injectable<ZuzidUvuzPrize> {
public:
    static constexpr int TextCurveGoldAmount = 1000;

    engine::Ref<engine::Image> prizeImage;
    engine::Ref<engine::Text> prizeText;
    engine::Ref<CurveText> prizeTextCurve;
    // Shows the step prizeNumberOnPrizeList (1-based) rather than the current one.
    bool doesPrizeHaveCertainNumber = false;
    int prizeNumberOnPrizeList = 1;
    // The flight that carries it to its counter on the reward screen; may be absent.
    engine::Ref<ZuzidUvuzObjectFlyingToTaggedObjectComponent> flight;

    void InstallDependencies(ZuzidUvuzEventManager* events) { _events = events; }
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // -1: the current step.
    void SetPrize(int index = -1);
    int ShownStep() const { return _shownStep; }

private:
    void Updated(const EventArgsBase&) { SetPrize(_shownStep); }

    ZuzidUvuzEventManager* _events = nullptr;
    int _shownStep = -1;
    bool _subscribed = false;
};

// One slot of the popup's main page: the claimed look for a step already earned, else its
// prize. The slots stand in reverse: the last sibling is the first step.
class ZuzidUvuzEventMainPageGiftUI final : public di::Injectable<ZuzidUvuzEventMainPageGiftUI> {
public:
    engine::Ref<ZuzidUvuzPrize> zuzidUvuzPrize;
    std::vector<engine::Ref<engine::GameObject>> claimedOffChildren;
    std::vector<engine::Ref<engine::GameObject>> claimedOnChildren;

    void InstallDependencies(ZuzidUvuzEventManager* events) { _events = events; }
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;

    int StepIndex() const { return _index; }

private:
    ZuzidUvuzEventManager* _events = nullptr;
    int _index = -1;
};

// The package screen: the earned package steps' amounts, one after another, each shown until
// its button is pressed and its prizes have flown.
class PrizeBarPackageRewardController final : public engine::MonoBehaviour {
public:
    static constexpr std::string_view AmountTextPrefix = "<sprite=7>";

    std::vector<engine::Ref<engine::GameObject>> prizeObjects;
    std::vector<engine::Ref<engine::Text>> prizeTexts;
    std::vector<engine::Ref<TextEqualizerWithIcon>> prizeShadowTextEqualizer;
    // Sends the prize objects on their flights and closes once they are gone.
    engine::Ref<engine::Button> closeButton;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    void Initialize(std::vector<int> amounts);
    void WaitAnimationsAndDestroy();
    int ShownAmount() const { return _amounts.empty() ? 0 : _amounts[_shown]; }

private:
    void Show();
    engine::Routine WaitAndGoOn();

    std::vector<int> _amounts;
    std::size_t _shown = 0;
    bool _waiting = false;
};

// The screen after a fill that earned steps: up to six single-prize steps, each in its place,
// which fly to their counters on the button; then the package screen for the package steps.
// Each place shows the step that was earned (its index in the event), whatever came between.
class ZuzidUvuzRewardUI final : public di::Injectable<ZuzidUvuzRewardUI> {
public:
    static constexpr int MaxRewards = 6;

    engine::Ref<engine::Image> background;
    float backgroundFadeDurationInSeconds = 0.5f;
    engine::Ref<engine::GameObject> headerAndButton;
    engine::Ref<PrizeBarPackageRewardController> packageRewardsUIPrefab;
    std::vector<engine::Ref<ZuzidUvuzPrize>> prizeLocations;
    float waitBetweenRewardsFlyingInSeconds = 0.05f;
    engine::Ref<engine::Button> sendButton;

    void InstallDependencies(di::Container& container) { _container = &container; }
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;

    void Initialize(const std::vector<EarnedPrizeStep>& earned);
    void SendRewards();

    const std::vector<EarnedPrizeStep>& SingleSteps() const { return _singles; }

private:
    void SetRewards();
    void OpenPackageReward();
    engine::Routine SendRoutine();

    di::Container* _container = nullptr;
    std::vector<EarnedPrizeStep> _singles;
    std::vector<EarnedPrizeStep> _packages;
    bool _sending = false;
};

}  // namespace glimvale
