/*
 * Sends won pieces across the screen to an object found by its tag and moves the shown totals on
 * as they land. A flyer starts when it is enabled, plays one tween sequence and switches its
 * object off on arrival, which runs the action its sender gave it. The main menu's flight unbinds
 * the counter texts from the stored progress, lets those actions write the totals step by step,
 * and destroys itself after the last coin, which binds the texts again. An action has to be set
 * before its flyer is switched on, because switching it on starts the flight.
 */
#include "ui/flights/RewardFlights.h"

#include <string>
#include <vector>

#include "core/events/EventManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/audio/GameAudioType.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {

// --- Counter texts ---------------------------------------------------------------------------

void ProgressCounterText::OnEnable() {
    // Changes made while the component was off were not heard, so it also refreshes at once. The
    // flight relies on this: enabling the binding again puts the stored total back on the counter.
    EventManager::OnProgressDataChanged.Subscribe(this, &ProgressCounterText::Refresh);
    Refresh({});
}

// Once unsubscribed, a change of progress no longer writes to the text, which leaves the number to
// the flight.
void ProgressCounterText::OnDisable() {
    EventManager::OnProgressDataChanged.Unsubscribe(this, &ProgressCounterText::Refresh);
}

void ProgressCounterText::Refresh(const EventArgsBase&) {
    // Without a text on the same object, or before the progress is set, the shown number stays as
    // it is.
    auto* text = gameObject().GetComponent<engine::Text>();
    if (!text || !_progress)
        return;
    switch (value) {
    case Value::Gold: text->SetText(std::to_string(_progress->Gold())); break;
    case Value::StarDust: text->SetText(std::to_string(_progress->StarDust())); break;
    }
}

// --- The flyer -------------------------------------------------------------------------------

ObjectFlyingToTaggedObjectComponent::ObjectFlyingToTaggedObjectComponent(const ObjectFlyingToTaggedObjectComponent& other)
    : MonoBehaviour(other),
      destroyOnArrival(other.destroyOnArrival),
      targetTag(other.targetTag),
      textParent(other.textParent),
      scaleBeforeMovementEndScale(other.scaleBeforeMovementEndScale),
      scaleBeforeMovementDurationInSeconds(other.scaleBeforeMovementDurationInSeconds),
      scaleDuringMovementEndScale(other.scaleDuringMovementEndScale),
      moveDurationInSeconds(other.moveDurationInSeconds),
      textFadeDurationInSeconds(other.textFadeDurationInSeconds),
      xMoveEase(other.xMoveEase),
      yMoveEase(other.yMoveEase),
      scaleEase(other.scaleEase),
      textFadeEase(other.textFadeEase),
      arrivalParticles(other.arrivalParticles),
      gameAudioType(other.gameAudioType),
      arrivedGameAudioType(other.arrivedGameAudioType) {}

// A copied component still refers to the children of its source, so both references are moved to
// the copy's own. The copy takes over the settings but neither a running sequence nor the destroy
// action.
void ObjectFlyingToTaggedObjectComponent::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(textParent);
    remap.Remap(arrivalParticles);
}

// An empty tag means that no target is known yet; the flight then starts from SetTargetAndMove().
void ObjectFlyingToTaggedObjectComponent::OnEnable() {
    if (!targetTag.empty())
        Fly();
}

// Runs for an arrival and equally for a flyer switched off on its way, so the sender's action,
// such as moving a counter on, is not lost when a flight is cut short.
void ObjectFlyingToTaggedObjectComponent::OnDisable() {
    if (_destroyAction) {
        // Taken out first: the action may remove this flyer.
        std::function<void()> action = std::move(_destroyAction);
        // A moved-from std::function may still hold something, so it is emptied explicitly.
        // Otherwise a later disable could run the action a second time.
        _destroyAction = nullptr;
        action();
    }
    Sequence.Kill();
}

// The tag is stored first because OnEnable() reads it. A flyer that is already on gets no further
// OnEnable(), so it is started directly; in the other case enabling, or the later activation of
// its object, starts it.
void ObjectFlyingToTaggedObjectComponent::SetTargetAndMove(std::string tag) {
    targetTag = std::move(tag);
    if (enabled() && gameObject().activeInHierarchy())
        Fly();
    else
        SetEnabled(true);  // flies when its object is active
}

void ObjectFlyingToTaggedObjectComponent::Fly() {
    engine::GameObject* target = engine::GameObject::FindWithTag(targetTag);
    if (!target) {
        engine::Debug::LogWarning(engine::Format("No object carries the tag \"{0}\"; {1} lands where it is",
                                                 engine::Excerpt(targetTag), gameObject().name()));
        // The departure is still announced and Arrive() still runs, so listeners hear both ends of
        // the flight and the sender's action is carried out even without a target.
        TargetPosition = transform().position();
        EventManager::FlownRewardToTarget(gameAudioType);
        Arrive();
        return;
    }
    _targetTransform = &target->transform();
    // The position is read once. A target that moves during the flight is not followed.
    TargetPosition = target->transform().position();
    EventManager::FlownRewardToTarget(gameAudioType);
    FlyAnimation();
}

void ObjectFlyingToTaggedObjectComponent::FlyAnimation() {
    engine::Transform& self = transform();
    // Stops an earlier flight of this piece, so that two sequences never pull on the same
    // transform.
    Sequence.Kill();
    Sequence = tween::Sequence::Create();
    Sequence.Append(tween::Scale(self, scaleBeforeMovementEndScale, scaleBeforeMovementDurationInSeconds)
                        .SetEase(tween::Ease::OutElastic));
    // The scaling before it runs alone; from here on the movement, the second scaling and the fade
    // run side by side. X and Y are separate tweens so that each can have its own ease, which
    // bends the path when the two differ.
    Sequence.Append(tween::MoveX(self, TargetPosition.x, moveDurationInSeconds).SetEase(xMoveEase));
    Sequence.Join(tween::MoveY(self, TargetPosition.y, moveDurationInSeconds).SetEase(yMoveEase));
    Sequence.Join(tween::Scale(self, scaleDuringMovementEndScale, moveDurationInSeconds).SetEase(scaleEase));
    if (engine::CanvasGroup* group = textParent.Get(); group && textFadeDurationInSeconds > 0.0f) {
        // The fade works through a Ref because the text's group may be destroyed before the tween
        // ends. Reading then gives 0 and writing does nothing.
        const engine::Ref<engine::CanvasGroup> fading(group);
        Sequence.Join(tween::To([fading] { return fading ? fading->alpha : 0.0f; },
                                [fading](float alpha) {
                                    if (engine::CanvasGroup* shown = fading.Get())
                                        shown->alpha = alpha;
                                },
                                0.0f, textFadeDurationInSeconds)
                          .SetEase(textFadeEase));
    }
    const engine::Ref<ObjectFlyingToTaggedObjectComponent> me(this);
    Sequence.OnComplete([me] {
        if (ObjectFlyingToTaggedObjectComponent* flyer = me.Get())
            flyer->Arrive();
    });
}

void ObjectFlyingToTaggedObjectComponent::Arrive() {
    EventManager::FlownRewardToTargetEnded(arrivedGameAudioType);
    if (targetTag == MainMenuPlayLevelButtonTag) {
        // The button is kept after the first search and looked up again when the kept one has been
        // destroyed.
        if (!_mainMenuPlayLevelButton)
            _mainMenuPlayLevelButton = engine::GameObject::FindWithTag(MainMenuPlayLevelButtonTag);
        if (engine::GameObject* button = _mainMenuPlayLevelButton.Get()) {
            engine::Transform& shaken = button->transform();
            const engine::Ref<engine::Transform> ref(&shaken);
            // The shake changes the button's scale, so it is brought back to 1 afterwards. The
            // button may be gone by then, hence the Ref.
            tween::ShakeScale(shaken, 0.05f, 0.15f, 10, 0.0f, true).OnComplete([ref] {
                if (engine::Transform* back = ref.Get())
                    tween::Scale(*back, 1.0f, 0.1f);
            });
            if (auto* particles = button->GetComponentInChildren<ParticleSystemGroup>())
                particles->Play(false);
        }
    }
    // Moved to the landing point and started before the piece's own object is switched off below.
    if (ParticleSystemGroup* particles = arrivalParticles.Get()) {
        particles->transform().SetPosition(transform().position());
        particles->PlayAndReturnToParent(particles->transform().parent());
    }
    if (destroyOnArrival) {
        gameObject().SetActive(false);  // the destroy action runs now, not at the frame's end
        engine::Destroy(&gameObject());
    } else {
        // Disabling the component already runs the destroy action through OnDisable(). It also
        // stays disabled, so switching the object on again does not repeat the flight until
        // SetTargetAndMove() enables it.
        SetEnabled(false);
        gameObject().SetActive(false);
    }
}

// --- The won level's flight ------------------------------------------------------------------

MainMenuGoldAndStardustFlightComponent::MainMenuGoldAndStardustFlightComponent(
    const MainMenuGoldAndStardustFlightComponent& other)
    : MonoBehaviour(other),
      waitBeforeSendingCoinsInSeconds(other.waitBeforeSendingCoinsInSeconds),
      coinParent(other.coinParent),
      stardust(other.stardust) {}

void MainMenuGoldAndStardustFlightComponent::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(coinParent);
    remap.Remap(stardust);
}

namespace {

// Gives null both when no object carries the tag and when that object has no text. The callers
// pass this on, and a scene without the counter just shows no counting.
engine::Text* TaggedText(std::string_view tag) {
    engine::GameObject* object = engine::GameObject::FindWithTag(tag);
    return object ? object->GetComponent<engine::Text>() : nullptr;
}

void Show(const engine::Ref<engine::Text>& text, int value) {
    if (engine::Text* shown = text.Get())
        shown->SetText(std::to_string(value));
}

}  // namespace

// The texts are looked up first because SetCountersBound() works on them. Without unbinding, a
// change of progress during the flight would write the final total before the coins land.
void MainMenuGoldAndStardustFlightComponent::Awake() {
    _goldText = TaggedText(FlightTags::GoldText);
    _stardustText = TaggedText(FlightTags::StardustText);
    _goldPanel = engine::GameObject::FindWithTag(FlightTags::GoldPanel);
    _stardustPanel = engine::GameObject::FindWithTag(FlightTags::StarPanel);
    SetCountersBound(false);
}

// Binding again refreshes the texts, so they end on the stored totals even if the flight is
// destroyed halfway.
void MainMenuGoldAndStardustFlightComponent::OnDestroy() { SetCountersBound(true); }

void MainMenuGoldAndStardustFlightComponent::SetCountersBound(bool bound) {
    for (const auto* text : {&_goldText, &_stardustText})
        if (engine::Text* shown = text->Get())
            if (auto* binding = shown->gameObject().GetComponent<ProgressCounterText>())
                binding->SetEnabled(bound);
}

// Must come after Awake(), which finds the texts, and before EnableChildren(), which reads the
// values. Star dust starts one lower because a single piece brings it: with 5 now owned the text
// shows 4 until the piece lands.
void MainMenuGoldAndStardustFlightComponent::SetGoldValues(int currentGold, int previousGold, int currentStardust) {
    _currentGold = currentGold;
    _previousGold = previousGold;
    _currentStardust = currentStardust;
    Show(_goldText, previousGold);
    Show(_stardustText, currentStardust - 1);
}

// The total to show once the coin at `index` has landed. Whole division may leave a rest, which
// the last coin takes by returning the full amount. From 100 to 110 gold with 4 coins, each adds
// 10 / 4 = 2, so the texts read 102, 104, 106 and then 110.
int MainMenuGoldAndStardustFlightComponent::CoinTargetValue(int currentGold, int previousGold, int coins, int index) {
    if (index >= coins - 1)
        return currentGold;
    const int perCoin = coins > 0 ? (currentGold - previousGold) / coins : 0;
    return previousGold + perCoin * (index + 1);
}

// Shakes the panel as a piece lands and then brings its scale back to 1. A missing panel is
// accepted, since the tag search may have found none.
void MainMenuGoldAndStardustFlightComponent::Bump(engine::GameObject* panel) {
    if (!panel)
        return;
    engine::Transform& shaken = panel->transform();
    const engine::Ref<engine::Transform> ref(&shaken);
    tween::ShakeScale(shaken, 0.2f, 0.3f, 10, 90.0f, true).OnComplete([ref] {
        if (engine::Transform* back = ref.Get())
            tween::Scale(*back, 1.0f, 0.1f);
    });
    if (auto* particles = panel->GetComponentInChildren<ParticleSystemGroup>())
        particles->Play(false);
}

// Sends the star dust first, then the coins one by one with the same pause between them, and ends
// the flight once the coins are gone. The flight can be destroyed during a pause, so `self` is
// asked again after one before its members are used.
engine::Routine MainMenuGoldAndStardustFlightComponent::EnableChildren() {
    const engine::Ref<MainMenuGoldAndStardustFlightComponent> self(this);
    if (ObjectFlyingToTaggedObjectComponent* flyer = stardust.Get()) {
        flyer->SetDestroyAction([self] {
            if (MainMenuGoldAndStardustFlightComponent* flight = self.Get()) {
                Show(flight->_stardustText, flight->_currentStardust);
                Bump(flight->_stardustPanel.Get());
            }
        });
        flyer->gameObject().SetActive(true);
    }
    co_await engine::WaitForSeconds{waitBeforeSendingCoinsInSeconds};
    // The routine may run on the routine queue's host: the flight can be gone by now.
    if (!self)
        co_return;
    // The coins leave their parent as they land, so they are sent from a list taken now.
    std::vector<engine::Ref<ObjectFlyingToTaggedObjectComponent>> coins;
    if (engine::Transform* parent = coinParent.Get())
        for (int i = 0; i < parent->childCount(); ++i)
            if (auto* coin = parent->GetChild(i).gameObject().GetComponent<ObjectFlyingToTaggedObjectComponent>())
                coins.emplace_back(coin);
    const int count = static_cast<int>(coins.size());
    // A coin that has vanished is skipped without a pause, but its index still counts. The later
    // coins keep their totals, and the last one still brings the full amount.
    for (int i = 0; i < count && self; ++i) {
        ObjectFlyingToTaggedObjectComponent* coin = coins[static_cast<std::size_t>(i)].Get();
        if (!coin)
            continue;
        const int target = CoinTargetValue(_currentGold, _previousGold, count, i);
        // The total is captured as a number when the coin is sent, so it depends on the coin's
        // place in the row and not on the order in which coins land.
        coin->SetDestroyAction([self, target] {
            if (MainMenuGoldAndStardustFlightComponent* flight = self.Get()) {
                Show(flight->_goldText, target);
                Bump(flight->_goldPanel.Get());
            }
        });
        coin->gameObject().SetActive(true);
        co_await engine::WaitForSeconds{waitBeforeSendingCoinsInSeconds};
    }
    // A landed coin counts as gone from the moment its destruction is requested. Without coins the
    // wait ends at once. The list may be captured by reference because it lives in the routine's
    // own frame, which lasts through the wait.
    co_await engine::WaitUntil{[&coins] {
        for (const auto& coin : coins)
            if (coin && !coin->gameObject().IsDestroyRequested())
                return false;
        return true;
    }};
    if (MainMenuGoldAndStardustFlightComponent* flight = self.Get())
        engine::Destroy(&flight->gameObject());
}

MainMenuGoldAndStardustFlightComponent& BuildGoldAndStardustFlight(engine::Transform& parent, int coins) {
    engine::GameObject& root = ui::Child(parent.gameObject(), "Gold And Stardust Flight");
    const auto flyer = [](engine::GameObject& holder, std::string name, std::string_view sprite, std::string_view tag,
                          engine::Vector3 position, GameAudioType departure,
                          GameAudioType arrival) -> ObjectFlyingToTaggedObjectComponent& {
        engine::GameObject& object = ui::Child(holder, std::move(name), position);
        // A piece on its way takes no clicks from the buttons under it.
        ui::AddImage(object, sprite, {110.0f, 110.0f}).SetRaycastTarget(false);
        // Switched off before the flyer is added, so that it cannot start while its tag and times
        // are still being set. EnableChildren() switches it on later.
        object.SetActive(false);
        auto& component = object.AddComponent<ObjectFlyingToTaggedObjectComponent>();
        component.targetTag = std::string(tag);
        // Together with the movement below, a piece is on its way for 1 second: 0.4 of scaling in
        // place, then 0.6 of flying.
        component.scaleBeforeMovementDurationInSeconds = 0.4f;
        component.moveDurationInSeconds = 0.6f;
        component.gameAudioType = departure;
        component.arrivedGameAudioType = arrival;
        return component;
    };
    auto& flight = root.AddComponent<MainMenuGoldAndStardustFlightComponent>();
    flight.stardust = &flyer(root, "Stardust", "UI/WinLogo", FlightTags::StarPanel, {0.0f, 0.0f, 0.0f},
                             GameAudioType::FlyingStarDustToTarget, GameAudioType::ArrivedStarDust);
    engine::GameObject& coinRow = ui::Child(root, "Coins");
    // The coins stand 70 apart and are centred on their parent: three of them at -70, 0 and 70,
    // four at -105, -35, 35 and 105.
    for (int i = 0; i < coins; ++i)
        flyer(coinRow, engine::Format("Coin {0}", i + 1), "Items/GoldCoin", FlightTags::GoldPanel,
              {(static_cast<float>(i) - static_cast<float>(coins - 1) / 2.0f) * 70.0f, -120.0f, 0.0f},
              GameAudioType::FlyingGoldToTarget, GameAudioType::ArrivedGold);
    flight.coinParent = &coinRow.transform();
    return flight;
}

}  // namespace glimvale
