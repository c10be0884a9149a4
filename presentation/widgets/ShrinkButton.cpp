/*
 * Turns pointer events into clicks and builds the on/off toggles on top of them. A press sets
 * `_wasClicked` and the Clicked flag, leaving drops only the flag, coming back restores it, and
 * Release raises `clickAction` if the flag is still set. The toggles override OnPointerUp and
 * change their on state only when Release reports a click, then switch their looks to match.
 */
#include "presentation/widgets/ShrinkButton.h"

#include <ostream>
#include <stdexcept>

#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"

namespace glimvale {

// --- ShrinkButton --------------------------------------------------------------------------

void ShrinkButton::Awake() {
    Selectable::Awake();
    SetUp();
}

void ShrinkButton::SetUp() {
    if (isInitialized)
        return;
    ButtonController = GetComponent<engine::Animator>();
    isInitialized = true;
}

// Needs no pointer and plays the state without setting the parameter, so `_selected` keeps its
// value and OnPointerDown goes on judging by that.
void ShrinkButton::ActivateButton() {
    clickAction.Raise();
    if (engine::Animator* animator = ButtonController.Get())
        animator->Play(Selected);
}

// Expects Clicked or Selected; any other hash reads, and in SetBool writes, `_selected`.
bool ShrinkButton::GetBool(int animation) const { return animation == Clicked ? _clicked : _selected; }

void ShrinkButton::SetBool(int animation, bool value) {
    // Covers a call that arrives before Awake, when the animator has not been looked up yet.
    if (!isInitialized)
        SetUp();
    (animation == Clicked ? _clicked : _selected) = value;
    if (engine::Animator* animator = ButtonController.Get()) {
        animator->SetBool(animation, value);
        if (value)
            animator->Play(animation);
    }
}

void ShrinkButton::ResetAnimator() {
    SetBool(Clicked, false);
    SetBool(Selected, false);
}

void ShrinkButton::OnPointerEnter(const engine::PointerEventData&) {
    _inside = true;
    // `_wasClicked` tells a press that began here from a finger that slid in from elsewhere, which
    // must not light the button up.
    if (!GetBool(Clicked) && _wasClicked)
        SetBool(Clicked, true);
}

void ShrinkButton::OnPointerExit(const engine::PointerEventData&) {
    _inside = false;
    // `_wasClicked` is left alone, so that coming back can resume the press.
    if (GetBool(Clicked))
        SetBool(Clicked, false);
}

void ShrinkButton::OnPointerDown(const engine::PointerEventData&) {
    if (GetBool(Selected))
        return;
    _wasClicked = true;
    SetBool(Clicked, true);
}

// Press, leave, release finds `_inside` false and returns false; press, leave, return, release
// finds both flags set and clicks. Either way `_wasClicked` ends false, so the next entry does not
// resume an old press.
bool ShrinkButton::Release() {
    if (!_inside || !GetBool(Clicked)) {
        _wasClicked = false;
        return false;
    }
    // The press is cleared before the listeners run, so they find the button already at rest.
    SetBool(Clicked, false);
    _wasClicked = false;
    clickAction.Raise();
    return true;
}

void ShrinkButton::OnPointerUp(const engine::PointerEventData&) { Release(); }

// --- the toggles ---------------------------------------------------------------------------

ShrinkToggleBase::ShrinkToggleBase(const ShrinkToggleBase& other)
    : ShrinkButton(other),
      defaultGraphic(other.defaultGraphic),
      selectedGraphic(other.selectedGraphic),
      disabledGraphic(other.disabledGraphic),
      _isOn(other._isOn) {}

void ShrinkToggleBase::RemapReferences(const engine::ObjectRemap& remap) {
    ShrinkButton::RemapReferences(remap);
    remap.Remap(defaultGraphic);
    remap.Remap(selectedGraphic);
    remap.Remap(disabledGraphic);
}

namespace {
void Show(const engine::Ref<engine::GameObject>& look, bool shown) {
    if (engine::GameObject* object = look.Get())
        object->SetActive(shown);
}
}  // namespace

void ShrinkToggleBase::RequireLooks() const {
    const struct {
        const engine::Ref<engine::GameObject>& look;
        const char* name;
    } looks[] = {{defaultGraphic, "defaultGraphic"}, {selectedGraphic, "selectedGraphic"}, {disabledGraphic, "disabledGraphic"}};
    for (const auto& [look, name] : looks)
        if (!look)
            throw std::logic_error(engine::Format("The toggle \"{0}\" has no {1}", gameObject().name(), name));
}

void ShrinkToggleBase::ShowOnState() {
    Show(selectedGraphic, _isOn);
    Show(defaultGraphic, !_isOn);
}

// Changes the state and looks only: no listener runs, and a toggle that ignores the pointer goes
// on ignoring it.
void ShrinkToggleBase::ToggleOn() {
    _isOn = true;
    ShowOnState();
    Show(disabledGraphic, false);
}

void ShrinkToggleBase::ToggleOff() {
    _isOn = false;
    ShowOnState();
    Show(disabledGraphic, false);
}

void ShrinkToggleBase::EnableToggle() {
    // Checked before anything changes, so a missing look leaves the toggle as it was.
    RequireLooks();
    SetEnabled(true);
    ShowOnState();
    Show(disabledGraphic, false);
}

// `_isOn` survives, so a later EnableToggle brings back the look from before.
void ShrinkToggleBase::DisableToggle() {
    RequireLooks();
    SetEnabled(false);
    Show(selectedGraphic, false);
    Show(defaultGraphic, false);
    Show(disabledGraphic, true);
}

void ShrinkToggleBase::DescribeState(std::ostream& out) const { out << (_isOn ? "toggle on" : "toggle off"); }

// `enable` outranks `toggle`: (true, false, ...) shows the disabled look and leaves `_isOn`
// unchanged.
void ShrinkToggle::Configure(bool toggle, bool enable, bool disable) {
    _disable = disable;
    if (toggle && enable) {
        EnableToggle();
        ToggleOn();
    } else if (!enable) {
        DisableToggle();
    } else {
        EnableToggle();
        ToggleOff();
    }
}

void ShrinkToggle::OnPointerUp(const engine::PointerEventData&) {
    // The listeners see the old state.
    if (!Release())
        return;
    // With `_disable` set the result is on whatever it was before; otherwise the state flips.
    _isOn = _disable || !_isOn;
    ShowOnState();
}

void BoosterComponent::Configure(bool toggle, bool enable) {
    if (!enable) {
        DisableToggle();
        return;
    }
    EnableToggle();
    if (toggle)
        ToggleOn();
    else
        ToggleOff();
}

// Ends in the off state, so an on state given by Configure before this runs is lost. Throws when a
// look is missing.
void BoosterComponent::Start() {
    EnableToggle();
    ToggleOff();
}

void BoosterComponent::OnPointerUp(const engine::PointerEventData&) {
    if (!Release())
        return;
    // Release has already run the listeners, so on a press that turns the booster on they still
    // read isOn() as false.
    _isOn = !_isOn;
    ShowOnState();
}

}  // namespace glimvale
