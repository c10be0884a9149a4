#pragma once

// Interface pieces that fly to whatever object carries a tag (the won stardust and coins to the
// menu's counters, an area's prizes to the play button), and the flight after a won level that
// counts the menu's gold and stardust up as its pieces land.

#include <functional>
#include <string>
#include <string_view>

#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "progress/records/Progress.h"

namespace engine {
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

class ParticleSystemGroup;
enum class GameAudioType : int;

// The tags of the main menu's objects the flights find.
struct FlightTags {
    static constexpr std::string_view GoldText = "MainMenuGoldText";
    static constexpr std::string_view StardustText = "MainMenuStardustText";
    static constexpr std::string_view GoldPanel = "GoldPanel";
    static constexpr std::string_view StarPanel = "StarPanel";
    static constexpr std::string_view PlayLevelButton = "MainMenuPlayLevelButton";
};

// A counter's text that shows a value of the progress record and follows its changes. A
// flight switches it off while its pieces count the counter up, and on again when it is done.
class ProgressCounterText final : public di::Injectable<ProgressCounterText> {
public:
    enum class Value { Gold, StarDust };

    Value value = Value::Gold;

    void InstallDependencies(Progress& progress) { _progress = &progress; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Refresh(const EventArgsBase&);

    Progress* _progress = nullptr;
};

// Flies its object to the object carrying `targetTag` each time it is enabled with a tag: a
// scale-up, then the move with a shrink (and the fade of `textParent`). A tag no active object
// carries ends the flight at once, as an arrival, and says so.
class ObjectFlyingToTaggedObjectComponent final : public engine::MonoBehaviour {
public:
    static constexpr std::string_view MainMenuPlayLevelButtonTag = FlightTags::PlayLevelButton;

    // Template values.
    bool destroyOnArrival = true;
    std::string targetTag;
    engine::Ref<engine::CanvasGroup> textParent;
    float scaleBeforeMovementEndScale = 1.5f;
    float scaleBeforeMovementDurationInSeconds = 1.0f;
    float scaleDuringMovementEndScale = 0.75f;
    float moveDurationInSeconds = 0.6f;
    float textFadeDurationInSeconds = 0.0f;
    tween::Ease xMoveEase = tween::Ease::InQuad;
    tween::Ease yMoveEase = tween::Ease::OutQuad;
    tween::Ease scaleEase = tween::Ease::Linear;
    tween::Ease textFadeEase = tween::Ease::Linear;
    engine::Ref<ParticleSystemGroup> arrivalParticles;
    GameAudioType gameAudioType{};
    GameAudioType arrivedGameAudioType{};

    ObjectFlyingToTaggedObjectComponent() = default;
    ObjectFlyingToTaggedObjectComponent(const ObjectFlyingToTaggedObjectComponent& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void OnEnable() override;
    void OnDisable() override;

    void SetTargetAndMove(std::string tag);
    void SetDestroyAction(std::function<void()> action) { _destroyAction = std::move(action); }
    void Fly();
    void FlyAnimation();

    engine::Vector3 TargetPosition{};
    tween::Sequence Sequence;

private:
    void Arrive();

    std::function<void()> _destroyAction;
    engine::Ref<engine::Transform> _targetTransform;
    engine::Ref<engine::GameObject> _mainMenuPlayLevelButton;
};

// The won level's flight: the stardust flies first, then the coins one by one, each bumping its
// counter; the last coin lands on the exact new gold.
class MainMenuGoldAndStardustFlightComponent final : public engine::MonoBehaviour {
public:
    // Template values.
    float waitBeforeSendingCoinsInSeconds = 0.15f;
    engine::Ref<engine::Transform> coinParent;
    engine::Ref<ObjectFlyingToTaggedObjectComponent> stardust;

    MainMenuGoldAndStardustFlightComponent() = default;
    MainMenuGoldAndStardustFlightComponent(const MainMenuGoldAndStardustFlightComponent& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Awake() override;
    void OnDestroy() override;

    void SetGoldValues(int currentGold, int previousGold, int currentStardust);
    // The value the gold counter shows once coin `index` of `coins` has landed.
    static int CoinTargetValue(int currentGold, int previousGold, int coins, int index);
    engine::Routine EnableChildren();

private:
    static void Bump(engine::GameObject* panel);
    void SetCountersBound(bool bound);

    int _currentGold = 0;
    int _previousGold = 0;
    int _currentStardust = 0;
    engine::Ref<engine::Text> _goldText;
    engine::Ref<engine::Text> _stardustText;
    engine::Ref<engine::GameObject> _goldPanel;
    engine::Ref<engine::GameObject> _stardustPanel;
};

// A flight object under `parent`: the stardust and `coins` coins, each inactive until sent.
MainMenuGoldAndStardustFlightComponent& BuildGoldAndStardustFlight(engine::Transform& parent, int coins = 6);

}  // namespace glimvale
