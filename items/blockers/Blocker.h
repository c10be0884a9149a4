#pragma once

#include "items/Item.h"
#include "platform/presentation/Animator.h"

namespace glimvale {

// The base of the blocker classes with behaviour of their own (item kinds 2000 and above).
// Which kind uses which class, and which effect, action and companion components it carries,
// is the template library's choice; the class itself only fixes the gold coin, which at zero
// health flies to the task panel instead of breaking and starts each use with the animators
// of its children switched off.
class Blocker : public Item {
public:
    static constexpr int ShakeTrigger = engine::Animator::StringToHash("Shake");
    static constexpr int Damaged = engine::Animator::StringToHash("damaged");

    // Template value: the animator of the blocker's sprite (may be absent).
    engine::Ref<engine::Animator> blockerAnimator;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void ResetToDefaultState() override;
    ItemState* GetNextStateAfterHealthBecomesZero() override;

    // Animator requests; without an animator they do nothing.
    virtual void Shake();
    void SetDamageTrigger();
    void SetDamageParameter(bool value);
};

// A back-layer item that the pieces above it pass over, optionally with an animation of its
// own for the passing.
class BackgroundItem : public Item {
public:
    static constexpr int PassThroughTrigger = engine::Animator::StringToHash("PassThrough");

    engine::Ref<engine::Animator> backgroundItemController;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void PlayPassThroughAnimation();
};

}  // namespace glimvale
