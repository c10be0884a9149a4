#pragma once

#include <cstdint>

#include "core/constants/Constants.h"
#include "platform/async/Task.h"
#include "platform/di/Injectable.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace glimvale {

class Progress;
class ProgressUtilities;
class ShrinkButton;
struct ButtonClickEventArgs;

// Puts the pressable element on its object on the hub: each press raises ButtonClicked with
// `buttonClick`, and screens, sounds and sorting react to the identifier, never to the object.
// Of the elements found when it is made, it hooks the first there is at its start: an
// interface toggle (any change of its value), a shrink button (of any kind), an interface
// button. It unhooks when destroyed, so an element that outlives it never calls into it.
class ButtonClickComponent : public engine::MonoBehaviour {
public:
    Constants::ButtonClick buttonClick{};

    Constants::ButtonClick GetButtonClick() const { return buttonClick; }
    void SetButtonClickType(Constants::ButtonClick buttonType) { buttonClick = buttonType; }

    void Awake() final;
    void Start() final;
    void OnDestroy() override;
    // Raises ButtonClicked(buttonClick, false).
    virtual void OnClick();

    ButtonClickComponent() = default;
    // A copy finds and hooks the elements of its own object.
    ButtonClickComponent(const ButtonClickComponent& other) : MonoBehaviour(other), buttonClick(other.buttonClick) {}

protected:
    // When made, and before the first frame.
    virtual void SetUp();
    virtual void StartUp();

    engine::Ref<engine::Toggle> Toggle;
    engine::Ref<ShrinkButton> _shrinkButton;
    engine::Ref<engine::Button> _button;

private:
    enum class Hooked : std::uint8_t { Nothing, Toggle, ShrinkButton, Button };
    Hooked _hooked = Hooked::Nothing;
    std::uint64_t _token = 0;
};

// A settings toggle (notifications, music, sounds, vibrations, hints): shows the stored
// preference at its start (the toggle is on when the feature is off), without telling
// anyone, and a press of its identifier flips the preference and then waits for the cloud
// synchronisation. However many toggles of one identifier are enabled, a press flips the
// preference once: the first of them in the loaded scenes' hierarchy does it. An identifier outside the
// five is reported like any button and flips nothing.
class ToggleComponent final : public di::Injectable<ToggleComponent, ButtonClickComponent> {
public:
    void InstallDependencies(Progress& progress, ProgressUtilities& progressUtilities);

    void OnEnable() override;
    void OnDisable() override;

    // Flips the stored flag, then waits for the synchronisation (its result is not used).
    async::Task<void> TogglePreference(Constants::PreferenceType preferenceType);

protected:
    void StartUp() override;

private:
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    // Whether this is the first enabled toggle component of its identifier in the loaded scenes.
    bool LeadsItsIdentifier() const;

    Progress* _progress = nullptr;
    ProgressUtilities* _progressUtilities = nullptr;
};

}  // namespace glimvale
