/*
 * Builds a theme's scene from its template and shows its stages as restored, playing or still to
 * come. BuildThemeAnimation creates the objects and fills the lists of stages and looping
 * decorations that ThemeAnimation then works on. Stage numbers count from 1 and stand for
 * positions in the stage list, so template order, task order and recorded numbers have to agree.
 * Showing a stage goes through SetThemeAnimationActive, which also arranges for its decorations to
 * wake when its animation completes. A replay first resets the scene, then starts the stages in
 * turn and announces each through the event hub. The small components at the end react to hub
 * events or drift the clouds.
 */
#include "ui/themes/ThemeAnimation.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/presentation/ParticleLook.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/tween/Ease.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "ui/popups/InterfaceObjects.h"

namespace glimvale {

// Awake and OnDestroy both use this one list, so what is subscribed is also unsubscribed. The
// return type is deduced, so the definition must stand above those two methods.
auto CurrentAnimationController::HubHandlers() {
    return std::tuple{Handle(EventManager::OnEnableCurrentThemeAnimation,
                             &CurrentAnimationController::EnableEventHandler),
                      Handle(EventManager::OnDisableCurrentThemeAnimation,
                             &CurrentAnimationController::DisableEventHandler)};
}

// Shared by Awake and OnDestroy in the same way; a new event added here is picked up by both.
auto MainMenuAnimationStage::HubHandlers() {
    return std::tuple{Handle(EventManager::OnThemeInteractionCompleted,
                             &MainMenuAnimationStage::InteractionCompletedEventHandler),
                      Handle(EventManager::OnThemeInteractionStarted,
                             &MainMenuAnimationStage::InteractionStartedEventHandler),
                      Handle(EventManager::OnActiveThemeCompleted,
                             &MainMenuAnimationStage::ThemeCompletedEventHandler)};
}

namespace {

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Track 0 is the one Skeleton() starts the animation on. The result is null when the graphic is
// gone or nothing is on the track, so callers check it.
skeleton::TrackEntryRef CurrentEntry(const ThemeAnimation::SpineThemeAnimation& stage) {
    skeleton::SkeletonGraphic* graphic = stage.themeAnimation.Get();
    return graphic ? graphic->animationState().GetCurrent(0) : nullptr;
}

}  // namespace

// Passes each object reference in the two lists through the remap. interactionProgressionOrder
// holds plain stage numbers and needs none. A new reference field in either struct must be added
// here too, or it would keep its old target.
void ThemeAnimation::RemapReferences(const engine::ObjectRemap& remap) {
    for (SpineThemeAnimation& stage : spineThemeAnimations) {
        remap.Remap(stage.themeAnimation);
        remap.Remap(stage.particleSystemGroup);
        remap.Remap(stage.imageToDisableAtTheStart);
    }
    for (LoopingStageObject& object : loopingStageObjects)
        remap.Remap(object.skeletonGraphic);
}

// Makes a stage pop up as it plays, by tying its scale to the animation's progress: half a second
// into a 2-second animation gives 0.25. OutBack runs a little past full size before it settles at
// 1.
void ThemeAnimation::LateUpdate() {
    for (const SpineThemeAnimation& stage : spineThemeAnimations) {
        skeleton::SkeletonGraphic* graphic = stage.themeAnimation.Get();
        if (!graphic || !graphic->gameObject().activeSelf())
            continue;
        const skeleton::TrackEntryRef entry = CurrentEntry(stage);
        const float end = entry ? entry->animationEnd() : 0.0f;
        // Track time can run beyond the end, so progress is capped at 1. A stage with no entry or
        // a zero-length animation also gets 1, which avoids dividing by zero and shows it at full
        // size.
        const float progress = end > 0.0f ? std::min(entry->trackTime() / end, 1.0f) : 1.0f;
        graphic->transform().SetLocalScale(engine::Vector3::one() * tween::Evaluate(tween::Ease::OutBack, progress));
    }
}

// Stage 4 of 4 is element 3; 0, negative numbers and anything above StageCount() give null. The
// pointer leads into the vector, so it is not to be kept across a change to the list.
const ThemeAnimation::SpineThemeAnimation* ThemeAnimation::GetThemeAnimationByIndex(int index) const {
    if (index < 1 || index > StageCount())
        return nullptr;
    return &spineThemeAnimations[static_cast<std::size_t>(index - 1)];
}

// Returns the first stage in order whose skeleton exists but is inactive: with 1 to 3 shown and 4
// hidden, that is stage 4. Null means no such stage is left.
const ThemeAnimation::SpineThemeAnimation* ThemeAnimation::GetLastActiveAnimation() const {
    for (const SpineThemeAnimation& stage : spineThemeAnimations)
        if (const skeleton::SkeletonGraphic* graphic = stage.themeAnimation.Get(); graphic && !graphic->gameObject().activeSelf())
            return &stage;
    return nullptr;
}

// Shows one stage, either playing or already finished, and returns its track entry so a caller can
// wait on it. Null comes back with a warning for an unknown stage, and silently when the skeleton
// has no animation on its track, in which case the stage is still shown.
skeleton::TrackEntryRef ThemeAnimation::SetThemeAnimationActive(int index, bool isFinished) {
    const SpineThemeAnimation* stage = GetThemeAnimationByIndex(index);
    if (!stage || !stage->themeAnimation) {
        engine::Debug::LogWarning(engine::Format("The theme scene has no stage {0}", index));
        return nullptr;
    }
    skeleton::TrackEntryRef entry = CurrentEntry(*stage);
    if (entry) {
        // The jump to the end comes before the object is activated, so a finished stage does not
        // appear at its first frame and full scale is reached at once.
        if (isFinished)
            entry->SetTrackTime(entry->animationEnd());
        // The callback can outlive this scene, so it holds a Ref and checks it instead of
        // capturing a bare this.
        const engine::Ref<ThemeAnimation> self(this);
        entry->On(skeleton::TrackEventType::Complete, [self, index](skeleton::TrackEntry&) {
            if (ThemeAnimation* animation = self.Get())
                animation->WakeLoopingObjects(index);
        });
    }
    stage->themeAnimation->gameObject().SetActive(true);
    if (engine::Image* placeholder = stage->imageToDisableAtTheStart.Get())
        placeholder->gameObject().SetActive(false);
    return entry;
}

// Several decorations may wait for the same stage, so the loop runs through the whole list. Waking
// one that is already active changes nothing.
void ThemeAnimation::WakeLoopingObjects(int stage) {
    for (const LoopingStageObject& object : loopingStageObjects)
        if (object.activateAfterStage == stage)
            if (skeleton::SkeletonGraphic* graphic = object.skeletonGraphic.Get())
                graphic->gameObject().SetActive(true);
}

// Sets are tried in order, and one stays current until all its stages are done. With sets {1, 2}
// and {3, 4}, completed {1} gives the first and {1, 2} the second. A set without stages is passed
// over, and null means everything is done.
const ThemeInteractionSet* ThemeAnimation::GetNextIncompleteInteractionSet(
    const std::vector<int>& completedInteractions) const {
    for (const ThemeInteractionSet& set : interactionProgressionOrder)
        for (int index : set.interactionIndices)
            if (!Contains(completedInteractions, index))
                return &set;
    return nullptr;
}

// Puts the scene back to its unrestored look: placeholders shown, stages and decorations hidden.
// Rewinding each track to 0 matters for a replay, which would otherwise start from wherever the
// animation had stopped.
void ThemeAnimation::DisableAllAnimations() {
    for (const SpineThemeAnimation& stage : spineThemeAnimations) {
        if (engine::Image* placeholder = stage.imageToDisableAtTheStart.Get())
            placeholder->gameObject().SetActive(true);
        if (skeleton::SkeletonGraphic* graphic = stage.themeAnimation.Get())
            graphic->gameObject().SetActive(false);
        if (skeleton::TrackEntryRef entry = CurrentEntry(stage))
            entry->SetTrackTime(0.0f);
    }
    for (const LoopingStageObject& object : loopingStageObjects)
        if (skeleton::SkeletonGraphic* graphic = object.skeletonGraphic.Get())
            graphic->gameObject().SetActive(false);
}

void ThemeAnimation::EnableAllAnimations() {
    for (int stage = 1; stage <= StageCount(); ++stage)
        SetThemeAnimationActive(stage, true);
}

// The routine keeps only a reference to the format across its waits, so the format must outlive
// it.
engine::Routine ThemeAnimation::PlayOrderAnimations(const ThemeFormat& activeThemeFormat) {
    DisableAllAnimations();
    // Gives the cleared scene a frame of its own before the first stage starts.
    co_await engine::NextFrame{};
    // Each step needs both a stage and a task, so the shorter list sets the count: 4 stages with 3
    // tasks replay 3.
    const int stages = std::min(StageCount(), static_cast<int>(activeThemeFormat.themeTaskList.size()));
    if (stages < StageCount())
        engine::Debug::LogWarning(engine::Format("Theme {0} has {1} tasks for {2} stages; the replay stops at {1}",
                                                 activeThemeFormat.themeID, activeThemeFormat.themeTaskList.size(),
                                                 StageCount()));
    skeleton::TrackEntryRef last;
    for (int i = 0; i < stages; ++i) {
        // Task i belongs to stage i + 1. A replayed stage has no task button behind it, so the
        // interaction is null and listeners have to cope with that.
        EventManager::ThemeInteractionStarted(&activeThemeFormat, &activeThemeFormat.themeTaskList[static_cast<std::size_t>(i)],
                                              nullptr, false);
        last = SetThemeAnimationActive(i + 1, false);
        if (last)
            co_await engine::WaitForSeconds{SpeedCoefficient * last->animationEnd()};
    }
    // The scaled wait may end before the last animation does, so this holds on until it completes.
    // If the last stage gave no entry, the routine ends at once. Capturing last by reference works
    // because it lives in the coroutine's frame.
    co_await engine::WaitWhile{[&last] { return last && !last->IsComplete(); }};
}

// Starts the groups together and then waits a fixed time, the same whether or not any stage has
// particles.
engine::Routine ThemeAnimation::PlayAllParticles() {
    for (const SpineThemeAnimation& stage : spineThemeAnimations)
        if (ParticleSystemGroup* particles = stage.particleSystemGroup.Get())
            particles->Play(false);
    co_await engine::WaitForSeconds{ParticlesDurationInSeconds};
}

// --- The scene's small components ------------------------------------------------------------

void CurrentAnimationController::Awake() {
    SubscribeAll(this, HubHandlers());
}

// Without this the hub would go on calling a destroyed component.
void CurrentAnimationController::OnDestroy() {
    UnsubscribeAll(this, HubHandlers());
}

// The child is looked up on first use, not in Awake, so it may be added later. With no child yet
// the call does nothing.
void CurrentAnimationController::Show(bool shown) {
    if (!_animationObject && transform().childCount() > 0)
        _animationObject = &transform().GetChild(0).gameObject();
    if (engine::GameObject* object = _animationObject.Get())
        object->SetActive(shown);
}

// Collects the skeletons once; later calls check each reference, as a skeleton may be gone by
// then.
void MainMenuAnimationStage::Awake() {
    for (skeleton::SkeletonGraphic* graphic : gameObject().GetComponentsInChildren<skeleton::SkeletonGraphic>(true))
        _animations.emplace_back(graphic);
    SubscribeAll(this, HubHandlers());
}

void MainMenuAnimationStage::OnDestroy() {
    UnsubscribeAll(this, HubHandlers());
}

// The event reaches every listening stage component, so each compares the task's index with its
// own and ignores the rest.
void MainMenuAnimationStage::InteractionCompletedEventHandler(const ThemeInteractionCompletedEventArgs& args) {
    if (args.ThemeTask && args.ThemeTask->animationIndex == animationStage)
        SetAnimationsEnabled(true);
}

// Switches the components, not the objects, so the objects stay active while their skeleton and
// picture are turned off.
void MainMenuAnimationStage::SetAnimationsEnabled(bool enabled) {
    for (const auto& animation : _animations)
        if (skeleton::SkeletonGraphic* graphic = animation.Get()) {
            graphic->SetEnabled(enabled);
            if (auto* image = graphic->gameObject().GetComponent<engine::Image>())
                image->SetEnabled(enabled);
        }
}

// The offset lies beyond both edges, so a cloud wraps while out of sight: with a width of 1920 and
// an offset of 200 it goes from past 2120 back to -200.
void ThemeCloudSimpleMovement::Start() {
    _xMax = engine::Screen::width() + sideOffsetInPixels;
    _xMin = -sideOffsetInPixels;
}

void ThemeCloudSimpleMovement::Update() {
    engine::Vector3 position = transform().localPosition();
    // The step is per frame and not scaled by time: 1 pixel at 60 frames a second is 60 pixels a
    // second.
    position.x += speedInPixelsPerFrame;
    if (position.x > static_cast<float>(_xMax))
        position.x = static_cast<float>(_xMin);
    transform().SetLocalPosition(position);
}

// --- Building a scene from its template ------------------------------------------------------

namespace {

constexpr int StageParticles = 24;
constexpr float StageParticleSeconds = 0.8f;

engine::GameObject& Picture(engine::GameObject& parent, std::string name, const ThemeArt& art) {
    engine::GameObject& object = ui::Child(parent, std::move(name), {art.position.x, art.position.y, 0.0f});
    ui::AddImage(object, art.sprite, art.size);
    return object;
}

// Adds the skeleton to an object that already has its picture. The data is set before an animation
// is chosen from it by name.
skeleton::SkeletonGraphic& Skeleton(engine::GameObject& object, const ThemeSceneTemplate& scene,
                                    const std::string& animation, bool loop) {
    auto& graphic = object.AddComponent<skeleton::SkeletonGraphic>();
    graphic.SetSkeletonData(scene.skeleton);
    graphic.animationState().SetAnimation(0, animation, loop);
    return graphic;
}

// A single burst: the rate is 0 and all 24 particles come at once, which just fits maxParticles.
// It does not loop, and waits for PlayAllParticles or another caller to play the group.
ParticleSystemGroup& Burst(engine::GameObject& stage) {
    engine::GameObject& object = ui::Child(stage, "Restored Particles");
    auto& burst = object.AddComponent<engine::ParticleSystem>();
    burst.main().loop = false;
    burst.main().duration = StageParticleSeconds;
    burst.main().startLifetime = StageParticleSeconds;
    burst.main().startSize = 36.0f;
    burst.main().startColor = engine::Color{1.0f, 0.92f, 0.55f, 1.0f};
    burst.main().maxParticles = StageParticles;
    burst.emission().rateOverTime = 0.0f;
    burst.emission().burstCount = StageParticles;
    auto& look = object.AddComponent<engine::ParticleLook>();
    look.spread = 160.0f;
    return object.AddComponent<ParticleSystemGroup>();
}

}  // namespace

// Children are added from back to front: background, placeholders, stages, decorations, clouds.
// Changing the order of these blocks changes what covers what.
ThemeAnimation& BuildThemeAnimation(const ThemeFormat& theme, engine::Transform& parent) {
    const ThemeSceneTemplate& scene = theme.animationObjectPrefab;
    engine::GameObject& root = engine::GameObject::Create(engine::Format("{0} Animation", theme.themeID));
    root.transform().SetParent(&parent, false);
    root.SetActive(false);  // wakes once its stages are in place
    Picture(root, "Background", scene.background);
    auto& animation = root.AddComponent<ThemeAnimation>();
    animation.interactionProgressionOrder = scene.interactionProgressionOrder;
    // The placeholders lie under the stages, so a restored part covers what it replaces.
    std::vector<engine::Image*> placeholders;
    // A stage without a placeholder still adds a null, so that placeholders[i] keeps matching
    // stage i.
    for (std::size_t i = 0; i < scene.stages.size(); ++i)
        placeholders.push_back(scene.stages[i].placeholder
                                   ? Picture(root, engine::Format("Placeholder {0}", i + 1), *scene.stages[i].placeholder)
                                         .GetComponent<engine::Image>()
                                   : nullptr);
    // Entries are added in template order, which is what gives each stage its number. Each object
    // starts inactive until SetThemeAnimationActive shows it.
    for (std::size_t i = 0; i < scene.stages.size(); ++i) {
        const ThemeSceneTemplate::Stage& stage = scene.stages[i];
        engine::GameObject& object = Picture(root, engine::Format("Stage {0}", i + 1), stage.art);
        object.SetActive(false);
        ThemeAnimation::SpineThemeAnimation entry;
        entry.themeAnimation = &Skeleton(object, scene, stage.animation, false);
        entry.imageToDisableAtTheStart = placeholders[i];
        if (stage.particles)
            entry.particleSystemGroup = &Burst(object);
        animation.spineThemeAnimations.push_back(entry);
    }
    // Decorations loop, unlike stages, and stay hidden until the stage they name completes.
    for (std::size_t i = 0; i < scene.loopingStageObjects.size(); ++i) {
        const ThemeSceneTemplate::LoopingDecoration& decoration = scene.loopingStageObjects[i];
        engine::GameObject& object = Picture(root, engine::Format("Looping {0}", i + 1), decoration.art);
        object.SetActive(false);
        animation.loopingStageObjects.push_back({decoration.activateAfterStage, &Skeleton(object, scene, decoration.animation, true)});
    }
    // The clouds drift across the whole width, from the scene's left edge.
    engine::GameObject& sky = ui::Child(root, "Clouds", {-static_cast<float>(engine::Screen::width()) / 2.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < scene.clouds.size(); ++i) {
        engine::GameObject& cloud = Picture(sky, engine::Format("Cloud {0}", i + 1), scene.clouds[i].art);
        cloud.AddComponent<ThemeCloudSimpleMovement>().speedInPixelsPerFrame = scene.clouds[i].speedInPixelsPerFrame;
    }
    root.SetActive(true);
    return animation;
}

}  // namespace glimvale
