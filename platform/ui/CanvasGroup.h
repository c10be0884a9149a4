#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Transform;

// Fades a subtree and switches its input as one: its alpha multiplies the alpha of every picture
// and text under it, `interactable` false makes every widget under it ignore the pointer (and
// look disabled), `blocksRaycasts` false lets the pointer through it to what lies below. Groups
// nest: alphas multiply and either switch off wins, unless a group ignores those above it.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // What the enabled groups on `transform` and above it say for it.
    static float AlphaOf(const Transform& transform);
    static bool AllowsInteraction(const Transform& transform);
    static bool BlocksRaycastsAt(const Transform& transform);
};

}  // namespace engine
