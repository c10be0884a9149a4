/*
 * Tracks whether the pointer is inside and pressed, derives one state from that and from
 * interactability, and shows it on an image by tint or sprite. The pointer handlers, enabling,
 * disabling and SetInteractable change their flags first and then call ApplyLook, which works the
 * state out afresh. Button and Toggle build on this and act on clicks only while interactable.
 */
#include "platform/ui/Selectable.h"

#include <ostream>

#include "platform/engine/GameObject.h"
#include "platform/presentation/Image.h"
#include "platform/ui/CanvasGroup.h"

namespace engine {

Selectable::Selectable(const Selectable& other)
    : MonoBehaviour(other),
      transition(other.transition),
      colors(other.colors),
      sprites(other.sprites),
      targetGraphic(other.targetGraphic),
      _interactable(other._interactable) {}

void Selectable::RemapReferences(const ObjectRemap& remap) { remap.Remap(targetGraphic); }

void Selectable::Awake() {
    if (!targetGraphic)
        targetGraphic = GetComponent<Image>();
}

void Selectable::OnEnable() { ApplyLook(); }

void Selectable::OnDisable() {
    // Cleared so that an element switched off under the pointer does not come back highlighted or
    // pressed.
    _inside = false;
    _down = false;
    ApplyLook();
}

void Selectable::SetInteractable(bool value) {
    _interactable = value;
    ApplyLook();
}

bool Selectable::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(transform());
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable())
        return State::Disabled;
    // A press needs both flags: sliding off while held shows Normal, and sliding back shows
    // Pressed again.
    if (_down && _inside)
        return State::Pressed;
    if (_inside)
        return State::Highlighted;
    return State::Normal;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    _inside = true;
    ApplyLook();
}

void Selectable::OnPointerExit(const PointerEventData&) {
    _inside = false;
    ApplyLook();
}

void Selectable::OnPointerDown(const PointerEventData&) {
    // A press that begins while the element is not interactable is not taken up later, even if it
    // becomes interactable during the hold.
    _down = IsInteractable();
    ApplyLook();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _down = false;
    ApplyLook();
}

void Selectable::DescribeState(std::ostream& out) const { out << "pressable"; }

void Selectable::ApplyLook() {
    Image* target = targetGraphic.Get();
    if (!target || transition == Transition::None)
        return;
    // Whatever other code set since the last look is the new base.
    if (!_baseKnown || target->color() != _shownColor)
        _baseColor = target->color();
    if (!_baseKnown || target->sprite() != _shownSprite)
        _baseSprite = target->sprite();
    _baseKnown = true;
    const State state = currentState();
    Color tint = colors.normal;
    // A state with no sprite of its own falls back to the base sprite.
    const std::string* sprite = &_baseSprite;
    switch (state) {
    case State::Normal: break;
    case State::Highlighted:
        tint = colors.highlighted;
        if (!sprites.highlighted.empty()) sprite = &sprites.highlighted;
        break;
    case State::Pressed:
        tint = colors.pressed;
        if (!sprites.pressed.empty()) sprite = &sprites.pressed;
        break;
    case State::Disabled:
        tint = colors.disabled;
        if (!sprites.disabled.empty()) sprite = &sprites.disabled;
        break;
    }
    if (transition == Transition::ColorTint) {
        _shownColor = Color(_baseColor.r * tint.r, _baseColor.g * tint.g, _baseColor.b * tint.b, _baseColor.a * tint.a);
        target->SetColor(_shownColor);
        // The property this branch leaves alone is recorded too, so both shown values match the
        // image when the next call compares them.
        _shownSprite = target->sprite();
    } else {
        target->SetSprite(*sprite);
        _shownSprite = *sprite;
        _shownColor = target->color();
    }
}

// --- Button --------------------------------------------------------------------------------

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::DescribeState(std::ostream& out) const { out << "button"; }

// Checks for itself, so a call from code obeys the same condition as a click.
void Button::Press() {
    if (IsInteractable())
        onClick.Raise();
}

// --- Toggle --------------------------------------------------------------------------------

void Toggle::RemapReferences(const ObjectRemap& remap) {
    // The base class holds targetGraphic, which would miss the remap without this call.
    Selectable::RemapReferences(remap);
    remap.Remap(graphic);
}

void Toggle::Start() { ShowGraphic(); }

void Toggle::SetIsOn(bool value) {
    // Setting the same value again tells no one. On a change, the graphic is switched before the
    // listeners hear of it.
    if (value == _isOn)
        return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Raise(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    _isOn = value;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!_isOn);
}

void Toggle::DescribeState(std::ostream& out) const { out << (_isOn ? "toggle on" : "toggle off"); }

void Toggle::ShowGraphic() {
    if (GameObject* shown = graphic.Get())
        shown->SetActive(_isOn);
}

}  // namespace engine
