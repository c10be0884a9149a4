#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/constants/Constants.h"
#include "level/tutorial/TutorialStrategy.h"
#include "level/tutorial/TutorialTargets.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace engine {
class Material;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

// The pop-up that introduces a new item: its picture, its name from the "ItemNames" table with
// "!" after it, and its tutorial text. Belongs to the level scene; shown and hidden.
class NewItemPopUp final : public engine::MonoBehaviour {
public:
    static constexpr std::string_view ItemNameTableReference = "ItemNames";

    engine::Ref<engine::Image> itemImage;
    engine::Ref<engine::Text> itemName;
    engine::Ref<engine::Text> description;

    NewItemPopUp() = default;
    NewItemPopUp(const NewItemPopUp& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Initialize(Constants::ItemType itemType, const std::string& sprite,
                    std::shared_ptr<engine::Material> material);
};

// Lifts an interface element above the blackout for a step and puts it back where it was, at
// its place among its siblings, however the step ends.
class LiftedElement {
public:
    void Lift(engine::GameObject& element, engine::GameObject& highlightParent);
    void PutBack();
    bool IsLifted() const { return _element.Get() != nullptr; }

private:
    engine::Ref<engine::GameObject> _element;
    engine::Ref<engine::GameObject> _previousParent;
    int _previousSiblingIndex = 0;
};

// A pointer step: an arrow, made from the manager's template under the highlight parent, at the
// element it points to, with the element's size.
class PointerTutorialStrategy : public TutorialStrategy {
protected:
    PointerTutorialStrategy(TutorialStage& stage, float delay, engine::GameObject* element)
        : TutorialStrategy(stage, delay), _element(element) {}
    void MakePointer(int direction);
    void DestroyPointer();

    engine::Ref<engine::GameObject> _element;
    engine::Ref<ArrowPointerAnimator> _pointerAnimator;
    LiftedElement _lifted;
};

// Points up at a HUD element (the task field or the move counter) and lifts it above the
// blackout until the step ends.
class MenuTutorialStrategy final : public PointerTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 0.2f;
    MenuTutorialStrategy(TutorialStage& stage, engine::GameObject* menuElement)
        : PointerTutorialStrategy(stage, DelayInSeconds, menuElement) {}
    void Initialize(Constants::TextPosition text) override;
    void Dispose() override;

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;
};

// Points down at a power-up button, gives one use when the player has none, and advances the
// tutorial when the button is pressed. The button goes back to its place when pressed and when
// the step ends any other way.
class PowerUpTutorialStrategy final : public PointerTutorialStrategy {
public:
    static constexpr float DelayInSeconds = 1.0f;
    PowerUpTutorialStrategy(TutorialStage& stage, ITutorialPowerUps& powerUps, Constants::PowerUpType type,
                            std::function<void()> onComplete)
        : PointerTutorialStrategy(stage, DelayInSeconds, powerUps.Button(type)),
          _powerUps(powerUps),
          _type(type),
          _onCompleteAction(std::move(onComplete)) {}
    void Initialize(Constants::TextPosition text) override;
    void Dispose() override;
    void PowerUpClickedHandler();

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;

private:
    ITutorialPowerUps& _powerUps;
    Constants::PowerUpType _type;
    std::function<void()> _onCompleteAction;
    bool _listening = false;
};

// Opens the new-item pop-up over the darkened board. It asks for no locks: touch stays off, as
// the manager left it when the tutorial loaded, until the step is skipped.
class BlockerTutorialStrategy final : public TutorialStrategy {
public:
    static constexpr float DelayInSeconds = 1.0f;
    static constexpr float PopUpScaleDurationInSeconds = 0.5f;
    BlockerTutorialStrategy(TutorialStage& stage, Constants::ItemType itemType, std::string sprite,
                            std::shared_ptr<engine::Material> material)
        : TutorialStrategy(stage, DelayInSeconds),
          _itemType(itemType),
          _blockerSprite(std::move(sprite)),
          _blockerMaterial(std::move(material)) {}
    void Initialize(Constants::TextPosition text) override;
    void Dispose() override;

protected:
    engine::Routine SetupStrategy() override;
    engine::Routine StrategyRoutine() override;

private:
    Constants::ItemType _itemType;
    std::string _blockerSprite;
    std::shared_ptr<engine::Material> _blockerMaterial;
    tween::Sequence _popUpSequence;
};

}  // namespace glimvale
