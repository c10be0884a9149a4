#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"

namespace engine {
class Image;
class Toggle;
class Transform;
}  // namespace engine

namespace glimvale {

// Slides a switch's knob and fills its bar as its interface toggle changes: placed at once when
// enabled, animated together (out-back ease) on each change of the toggle's value.
class ToggleAnimation final : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Transform> handle;
    engine::Ref<engine::Image> fillerImage;
    float handleOnPositionX = 0.0f;
    float handleOffPositionX = 0.0f;
    float onFillerAmount = 1.0f;
    float offFillerAmount = 0.0f;
    float animationDurationInSeconds = 0.2f;

    ToggleAnimation() = default;
    ToggleAnimation(const ToggleAnimation& other);

    void OnEnable() override;
    void OnDisable() override;
    // The toggle's value changed.
    void OnVariableChangeAction();

protected:
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    engine::Signal<bool>::Token _token = 0;
};

}  // namespace glimvale
