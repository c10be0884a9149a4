/*
 * Keeps a knob's x position and a bar's fill in step with a toggle. Enabling reads the toggle,
 * places both parts and then subscribes to its changes; each change tweens the same two values,
 * and disabling gives the subscription back by its token. The bar is optional throughout.
 */
#include "presentation/widgets/ToggleAnimation.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Selectable.h"

namespace glimvale {

// Leaves out _token, which stays 0 in the copy: a subscription belongs to the component that made
// it, and a copied token could cancel one that is not the copy's.
ToggleAnimation::ToggleAnimation(const ToggleAnimation& other)
    : MonoBehaviour(other),
      toggle(other.toggle),
      handle(other.handle),
      fillerImage(other.fillerImage),
      handleOnPositionX(other.handleOnPositionX),
      handleOffPositionX(other.handleOffPositionX),
      onFillerAmount(other.onFillerAmount),
      offFillerAmount(other.offFillerAmount),
      animationDurationInSeconds(other.animationDurationInSeconds) {}

void ToggleAnimation::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(toggle);
    remap.Remap(handle);
    remap.Remap(fillerImage);
}

void ToggleAnimation::OnEnable() {
    engine::Toggle* mirrored = toggle.Get();
    if (!mirrored)
        return;
    const bool on = mirrored->isOn();
    if (engine::Transform* knob = handle.Get()) {
        engine::Vector3 local = knob->localPosition();
        // Only x changes: a knob at (0, 7, 0) with an on position of 50 goes to (50, 7, 0).
        local.x = on ? handleOnPositionX : handleOffPositionX;
        knob->SetLocalPosition(local);
    }
    if (engine::Image* filler = fillerImage.Get())
        filler->SetFillAmount(on ? onFillerAmount : offFillerAmount);
    // The scene connects the toggle's change to this; made in code, it connects itself.
    _token = mirrored->onValueChanged.Subscribe([this](bool) { OnVariableChangeAction(); });
}

void ToggleAnimation::OnDisable() {
    // A token of 0 means no subscription, as when OnEnable found no toggle.
    if (engine::Toggle* mirrored = toggle.Get(); mirrored && _token)
        mirrored->onValueChanged.Unsubscribe(_token);
    _token = 0;
}

void ToggleAnimation::OnVariableChangeAction() {
    engine::Toggle* mirrored = toggle.Get();
    engine::Transform* knob = handle.Get();
    // The bar's tween joins the knob's, so without a knob nothing is animated.
    if (!mirrored || !knob)
        return;
    const bool on = mirrored->isOn();
    tween::Sequence sequence = tween::Sequence::Create();
    sequence.Append(tween::MoveLocalX(*knob, on ? handleOnPositionX : handleOffPositionX, animationDurationInSeconds)
                        .SetEase(tween::Ease::OutBack));
    if (engine::Image* filler = fillerImage.Get())
        sequence.Join(tween::FillAmount(*filler, on ? onFillerAmount : offFillerAmount, animationDurationInSeconds)
                          .SetEase(tween::Ease::OutBack));
}

}  // namespace glimvale
