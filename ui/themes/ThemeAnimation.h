#pragma once

// A theme's scene: numbered stages, each a skeleton in the interface canvas that shows one
// restored part, with an optional particle burst and an optional placeholder picture it
// replaces, and decorations that start looping once their stage has played. The main menu's
// task buttons play one stage each; a replay plays all of them in order.

#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/skeleton/AnimationState.h"
#include "ui/themes/ThemeFormat.h"

namespace engine {
class Image;
}
namespace skeleton {
class SkeletonGraphic;
}

namespace glimvale {

class ParticleSystemGroup;
struct ActiveThemeCompletedEventArgs;
struct EventArgsBase;
struct ThemeInteractionCompletedEventArgs;
struct ThemeInteractionStartedEventArgs;

class ThemeAnimation final : public engine::MonoBehaviour {
public:
    using ThemeInteractionSet = ::glimvale::ThemeInteractionSet;

    struct SpineThemeAnimation {
        engine::Ref<skeleton::SkeletonGraphic> themeAnimation;
        bool activatesLoopingStage = false;
        engine::Ref<ParticleSystemGroup> particleSystemGroup;
        engine::Ref<engine::Image> imageToDisableAtTheStart;
    };
    struct LoopingStageObject {
        int activateAfterStage = 0;
        engine::Ref<skeleton::SkeletonGraphic> skeletonGraphic;
    };

    // The share of a stage's length a replay waits before it starts the next stage.
    static constexpr float SpeedCoefficient = 0.5f;
    static constexpr float ParticlesDurationInSeconds = 2.0f;

    // Template values.
    std::vector<ThemeInteractionSet> interactionProgressionOrder;
    std::vector<SpineThemeAnimation> spineThemeAnimations;
    std::vector<LoopingStageObject> loopingStageObjects;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // A stage grows into place over its animation; the pictures have no bones to move.
    void LateUpdate() override;

    // Shows stage `index` (1-based) and returns its track-0 entry; `isFinished` stands it in its
    // final pose at once. When the entry completes, the decorations of that stage wake. A
    // number that is not one of the stages shows nothing and returns none.
    skeleton::TrackEntryRef SetThemeAnimationActive(int index, bool isFinished);
    // The first set in progression order with a stage not in `completedInteractions`; null when
    // every set is complete.
    const ThemeInteractionSet* GetNextIncompleteInteractionSet(const std::vector<int>& completedInteractions) const;
    // Null for a number that is not one of the stages.
    const SpineThemeAnimation* GetThemeAnimationByIndex(int index) const;
    const std::vector<SpineThemeAnimation>& GetInProgressAnimation() const { return spineThemeAnimations; }
    // The first stage whose object is inactive; null once every stage shows.
    const SpineThemeAnimation* GetLastActiveAnimation() const;
    int StageCount() const { return static_cast<int>(spineThemeAnimations.size()); }

    void DisableAllAnimations();
    void EnableAllAnimations();

    // Plays every stage from the reset scene, one after another, each starting when the one
    // before is SpeedCoefficient through; raises ThemeInteractionStarted for each (not made by
    // a click). Stops at the shorter of the stages and the theme's tasks.
    engine::Routine PlayOrderAnimations(const ThemeFormat& activeThemeFormat);
    // Every stage's burst, then ParticlesDurationInSeconds.
    engine::Routine PlayAllParticles();

private:
    void WakeLoopingObjects(int stage);
};

// Shows and hides the main menu's theme scene with the main page.
class CurrentAnimationController final : public engine::MonoBehaviour {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void EnableEventHandler(const EventArgsBase&) { Show(true); }
    void DisableEventHandler(const EventArgsBase&) { Show(false); }
    void Show(bool shown);

    engine::Ref<engine::GameObject> _animationObject;
};

// A decoration of the scene that comes alive with its stage and goes quiet when the theme is
// done.
class MainMenuAnimationStage final : public engine::MonoBehaviour {
public:
    int animationStage = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    // Its hub handlers, listed once for subscribing and unsubscribing.
    static auto HubHandlers();
    void InteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs& args);
    void InteractionStartedEventHandler(const ThemeInteractionStartedEventArgs&) {}
    void ThemeCompletedEventHandler(const ActiveThemeCompletedEventArgs&) { SetAnimationsEnabled(false); }
    void SetAnimationsEnabled(bool enabled);

    std::vector<engine::Ref<skeleton::SkeletonGraphic>> _animations;
};

// A cloud that drifts right by a fixed step each frame and comes back in from the left.
class ThemeCloudSimpleMovement final : public engine::MonoBehaviour {
public:
    int sideOffsetInPixels = 200;
    float speedInPixelsPerFrame = 1.0f;

    void Start() override;
    void Update() override;

private:
    int _xMin = 0;
    int _xMax = 0;
};

// Builds a theme's animation object from its template under `parent`.
ThemeAnimation& BuildThemeAnimation(const ThemeFormat& theme, engine::Transform& parent);

}  // namespace glimvale
