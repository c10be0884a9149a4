#pragma once

#include <cstdint>

#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/presentation/Animator.h"
#include "platform/ui/Selectable.h"

namespace engine {
class GameObject;
}

namespace glimvale {

// A button that shows a pressed look while held and clicks only when the finger is let go over
// it: pressed, moved off and released outside, it does nothing; moved off and back on, it
// clicks, its pressed look back while the finger is over it. One that shows "Selected"
// ignores presses. The looks are its animator's (the "ButtonController" on its object), by the
// boolean parameters and states "Clicked" and "Selected". Its listeners (`clickAction`) may
// remove themselves during the call.
class ShrinkButton : public engine::Selectable, public engine::IPointerClickHandler {
public:
    static constexpr std::string_view ClickedName = "Clicked";
    static constexpr std::string_view SelectedName = "Selected";
    static constexpr int Clicked = engine::Animator::StringToHash(ClickedName);
    static constexpr int Selected = engine::Animator::StringToHash(SelectedName);

    engine::Signal<> clickAction;

    ShrinkButton() { transition = Transition::None; }
    // A copy has the original's looks, none of its listeners.
    ShrinkButton(const ShrinkButton& other) : Selectable(other) {}

    engine::Signal<>::Token AddListener(std::function<void()> action) { return clickAction.Subscribe(std::move(action)); }
    void RemoveListener(engine::Signal<>::Token token) { clickAction.Unsubscribe(token); }

    // Runs the listeners, then plays "Selected".
    void ActivateButton();
    // Sets the animator's parameter, and plays the state of that name when true.
    void SetBool(int animation, bool value);
    void ResetAnimator();

    bool WasClicked() const { return _wasClicked; }
    bool Inside() const { return _inside; }

    void Awake() override;
    void OnPointerEnter(const engine::PointerEventData& eventData) final;
    void OnPointerExit(const engine::PointerEventData& eventData) final;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    // Clicks come from the release over it (OnPointerUp), not from the event system's click.
    void OnPointerClick(const engine::PointerEventData&) override {}

protected:
    virtual void SetUp();
    // The release over it: the pressed look ends and the listeners run. True when it clicked.
    bool Release();
    bool GetBool(int animation) const;

private:
    engine::Ref<engine::Animator> ButtonController;
    // The two parameters as last set, so the press works the same with no animator.
    bool _clicked = false;
    bool _selected = false;
    bool _wasClicked = false;
    bool _inside = false;
    bool isInitialized = false;
};

// A shrink button with an on state and three looks (off, on, disabled). Looks not set are
// skipped, except by EnableToggle and DisableToggle, which need all three and say which one is
// missing and on which object.
class ShrinkToggleBase : public ShrinkButton {
public:
    engine::Ref<engine::GameObject> defaultGraphic;
    engine::Ref<engine::GameObject> selectedGraphic;
    engine::Ref<engine::GameObject> disabledGraphic;

    void ToggleOn();
    void ToggleOff();
    // Reacts to the pointer again; the look follows the on state.
    void EnableToggle();
    // Stops reacting to the pointer and shows the disabled look.
    void DisableToggle();
    bool isOn() const { return _isOn; }

    void DescribeState(std::ostream& out) const override;

protected:
    ShrinkToggleBase() = default;
    ShrinkToggleBase(const ShrinkToggleBase& other);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    void ShowOnState();
    // Throws std::logic_error naming the object and the look when one of the three is missing.
    void RequireLooks() const;

    bool _isOn = false;
};

// A settings-like toggle that can be held on: with `_disable` set a press turns it on and never off.
class ShrinkToggle final : public ShrinkToggleBase {
public:
    ShrinkToggle() = default;
    ShrinkToggle(const ShrinkToggle& other) : ShrinkToggleBase(other), _disable(other._disable) {}

    bool IsOn() const { return _isOn; }
    void Configure(bool toggle, bool enable, bool disable);
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    bool _disable = false;
};

// A booster's switch on the level start panel: off at its start, each press flips it.
class BoosterComponent final : public ShrinkToggleBase {
public:
    BoosterComponent() = default;
    BoosterComponent(const BoosterComponent&) = default;

    void Configure(bool toggle, bool enable);
    void Start() override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
};

}  // namespace glimvale
