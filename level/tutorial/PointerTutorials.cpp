#include "level/tutorial/PointerTutorials.h"

#include "level/tutorial/ArrowPointerAnimator.h"
#include "level/tutorial/TutorialDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/Localization.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/Material.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"

namespace glimvale {

using engine::Vector2;
using engine::Vector3;

// --- NewItemPopUp ------------------------------------------------------------------------------

NewItemPopUp::NewItemPopUp(const NewItemPopUp& other)
    : MonoBehaviour(other), itemImage(other.itemImage), itemName(other.itemName), description(other.description) {}

void NewItemPopUp::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(itemImage);
    remap.Remap(itemName);
    remap.Remap(description);
}

void NewItemPopUp::Initialize(Constants::ItemType itemType, const std::string& sprite,
                              std::shared_ptr<engine::Material> material) {
    if (engine::Image* image = itemImage.Get()) {
        image->SetSprite(sprite);
        image->SetMaterial(std::move(material));
    }
    const std::string kind = Constants::ToString(itemType);
    if (engine::Text* name = itemName.Get())
        name->SetText(engine::LocalizationUtility::GetLocalizedString(ItemNameTableReference, kind) + "!");
    if (engine::Text* text = description.Get())
        text->SetText(TutorialDescription::GetDescription(kind, 1));
}

// --- LiftedElement -----------------------------------------------------------------------------

void LiftedElement::Lift(engine::GameObject& element, engine::GameObject& highlightParent) {
    PutBack();
    engine::Transform* parent = element.transform().parent();
    _element = &element;
    _previousParent = parent ? &parent->gameObject() : nullptr;
    _previousSiblingIndex = element.transform().GetSiblingIndex();
    element.transform().SetParent(&highlightParent.transform(), true);
}

void LiftedElement::PutBack() {
    engine::GameObject* element = _element.Get();
    _element = nullptr;
    if (!element)
        return;
    engine::GameObject* parent = _previousParent.Get();
    element->transform().SetParent(parent ? &parent->transform() : nullptr, true);
    element->transform().SetSiblingIndex(_previousSiblingIndex);
}

// --- Pointers ----------------------------------------------------------------------------------

namespace {

Vector2 SizeOf(const engine::GameObject& element) {
    if (const auto* rect = element.GetComponent<engine::RectTransform>())
        return {rect->rect().width, rect->rect().height};
    if (const auto* image = element.GetComponent<engine::Image>())
        return image->size();
    return {100.0f, 100.0f};
}

}  // namespace

void PointerTutorialStrategy::MakePointer(int direction) {
    engine::GameObject* element = _element.Get();
    engine::GameObject* parent = _stage.tutorialParent.Get();
    const ArrowPointerAnimator* prefab = _stage.pointerPrefab.Get();
    if (!element || !parent || !prefab)
        return;
    engine::GameObject& copy = engine::Instantiate(prefab->gameObject(), &parent->transform());
    copy.transform().SetPosition(element->transform().position());
    copy.transform().SetLocalScale(Vector3(1.0f, 1.0f, 1.0f));
    copy.SetActive(true);
    _pointerAnimator = copy.GetComponent<ArrowPointerAnimator>();
    _pointerAnimator->Configure(static_cast<ArrowPointerAnimator::Direction>(direction), SizeOf(*element));
    _pointerAnimator->Initialize();
}

void PointerTutorialStrategy::DestroyPointer() {
    if (ArrowPointerAnimator* arrow = _pointerAnimator.Get())
        arrow->Destroy();
    _pointerAnimator = nullptr;
}

// --- Menu --------------------------------------------------------------------------------------

void MenuTutorialStrategy::Initialize(Constants::TextPosition text) {
    TutorialStrategy::Initialize(text);
    MakePointer(static_cast<int>(ArrowPointerAnimator::Direction::Up));
}

engine::Routine MenuTutorialStrategy::SetupStrategy() {
    if (engine::GameObject* element = _element.Get(); element && _stage.tutorialParent)
        _lifted.Lift(*element, *_stage.tutorialParent);
    if (engine::Image* blackout = _stage.blackoutImage.Get())
        blackout->SetSprite("");
    RevealAndLock();
    co_return;
}

engine::Routine MenuTutorialStrategy::StrategyRoutine() {
    co_return;
}

void MenuTutorialStrategy::Dispose() {
    TutorialStrategy::Dispose();
    DestroyPointer();
    _lifted.PutBack();
}

// --- Power-up ----------------------------------------------------------------------------------

void PowerUpTutorialStrategy::Initialize(Constants::TextPosition text) {
    TutorialStrategy::Initialize(text);
    MakePointer(static_cast<int>(ArrowPointerAnimator::Direction::Down));
    _powerUps.SetPressedListener(_type, [this] { PowerUpClickedHandler(); });
    _listening = true;
    if (_powerUps.Stock(_type) <= 0)
        _powerUps.GrantFreeUse(_type);
}

engine::Routine PowerUpTutorialStrategy::SetupStrategy() {
    if (engine::GameObject* element = _element.Get(); element && _stage.tutorialParent)
        _lifted.Lift(*element, *_stage.tutorialParent);
    RevealAndLock();
    co_return;
}

engine::Routine PowerUpTutorialStrategy::StrategyRoutine() {
    co_return;
}

void PowerUpTutorialStrategy::PowerUpClickedHandler() {
    _lifted.PutBack();
    // Advancing disposes this strategy: the action runs from a copy of its own.
    if (const std::function<void()> complete = _onCompleteAction)
        complete();
}

void PowerUpTutorialStrategy::Dispose() {
    TutorialStrategy::Dispose();
    if (std::exchange(_listening, false))
        _powerUps.SetPressedListener(_type, {});
    DestroyPointer();
    // A step ended by a skip or a move still owes the button its place in the HUD.
    _lifted.PutBack();
}

// --- Blocker -----------------------------------------------------------------------------------

void BlockerTutorialStrategy::Initialize(Constants::TextPosition text) {
    TutorialStrategy::Initialize(text);
    NewItemPopUp* popUp = _stage.newItemPopUp.Get();
    if (!popUp)
        return;
    engine::Transform& box = popUp->transform();
    box.SetLocalScale(Vector3(0.0f, 0.0f, 0.0f));
    _popUpSequence = tween::Sequence::Create().Pause();
    _popUpSequence.AppendInterval(Delay).Append(
        tween::Scale(box, 1.0f, PopUpScaleDurationInSeconds).SetEase(_stage.textParentPopupCurve));
    popUp->gameObject().SetActive(true);
    popUp->Initialize(_itemType, _blockerSprite, _blockerMaterial);
}

engine::Routine BlockerTutorialStrategy::SetupStrategy() {
    SetBlackoutTransparent();
    PlayReveal();
    _popUpSequence.Play();
    co_return;
}

engine::Routine BlockerTutorialStrategy::StrategyRoutine() {
    _popUpSequence.Play();
    co_return;
}

void BlockerTutorialStrategy::Dispose() {
    TutorialStrategy::Dispose();
    if (NewItemPopUp* popUp = _stage.newItemPopUp.Get())
        popUp->gameObject().SetActive(false);
    _popUpSequence.Kill();
}

}  // namespace glimvale
