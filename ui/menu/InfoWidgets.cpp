/*
 * Keeps small menu widgets in step with the player's progress and runs their pop-in and fade
 * animations. The life plus and the badge redraw on the same progress event, and again on being
 * enabled. The information page and the locked note each own one tween sequence, which is killed
 * before another takes its place. Callbacks that run at a sequence's end reach their objects
 * through references, since those objects may be gone by then.
 */
#include "ui/menu/InfoWidgets.h"

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Selectable.h"

namespace glimvale {

// --- The life plus ---------------------------------------------------------------------------

void AddLifeButtonController::InstallDependencies(LifeManager& lifeManager) { _lifeManager = &lifeManager; }

// Subscribed from Awake to OnDestroy, so the plus keeps following the lives even while this
// component is disabled.
void AddLifeButtonController::Awake() {
    EventManager::OnProgressDataChanged.Subscribe(this, &AddLifeButtonController::Refresh);
    _subscribed = true;
}

// The flag keeps a component destroyed before its Awake from unsubscribing a handler it never
// added.
void AddLifeButtonController::OnDestroy() {
    if (_subscribed)
        EventManager::OnProgressDataChanged.Unsubscribe(this, &AddLifeButtonController::Refresh);
}

void AddLifeButtonController::OnEnable() { Refresh({}); }

void AddLifeButtonController::Refresh(const EventArgsBase&) {
    if (engine::GameObject* plus = addPanel.Get(); plus && _lifeManager)
        plus->SetActive(!_lifeManager->IsLifeFull() && !_lifeManager->InfiniteLifeIsActive());
}

void AddLifeButtonController::RemapReferences(const engine::ObjectRemap& remap) { remap.Remap(addPanel); }

// --- The badge -------------------------------------------------------------------------------

void InfoController::OnEnable() {
    // The badge listens only while enabled, so the refresh below catches up on changes made while
    // it was off.
    EventManager::OnProgressDataChanged.Subscribe(this, &InfoController::Refresh);
    Refresh({});
}

void InfoController::OnDisable() { EventManager::OnProgressDataChanged.Unsubscribe(this, &InfoController::Refresh); }

void InfoController::Refresh(const EventArgsBase&) {
    const engine::Text* text = infoText.Get();
    engine::GameObject* badge = infoPanel.Get();
    if (!text || !badge)
        return;
    // The decision rests on the written text, not on a number: "0" hides the badge, while an empty
    // text leaves it showing.
    badge->SetActive(text->text() != "0");
}

void InfoController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(infoPanel);
    remap.Remap(infoText);
}

// --- Information pages -----------------------------------------------------------------------

void InfoPageAnimationController::OnEnable() {
    // The callback below captures this copy and not `this`, so it does not depend on the page
    // still existing.
    const engine::Ref<engine::Button> background = backgroundButton;
    if (engine::Button* button = background.Get())
        button->SetInteractable(false);
    _animationSequence.Kill();
    _animationSequence = tween::Sequence::Create().Pause();
    for (const auto& item : objectsToAnimate) {
        engine::GameObject* object = item.Get();
        if (!object)
            continue;
        // All items shrink to nothing up front; otherwise the later ones would stand at full size
        // until their turn.
        object->transform().SetLocalScale(engine::Vector3::zero());
        // Appended tweens run in turn, so three items at 0.15 seconds each take 0.45 seconds.
        _animationSequence.Append(
            tween::Scale(object->transform(), 1.0f, animationDurationInSeconds).SetEase(tween::Ease::OutBack));
    }
    _animationSequence.AppendCallback([background] {
        if (engine::Button* button = background.Get())
            button->SetInteractable(true);
    });
    _animationSequence.Play();
}

// Killing the sequence also drops the callback that frees the background. The next OnEnable blocks
// the background again and starts over.
void InfoPageAnimationController::OnDisable() { _animationSequence.Kill(); }

void InfoPageAnimationController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(backgroundButton);
    for (auto& item : objectsToAnimate)
        remap.Remap(item);
}

// --- Locked notes ----------------------------------------------------------------------------

void LockInfoPanel::Awake() {
    if (engine::CanvasGroup* group = canvasGroup.Get())
        group->alpha = 0.0f;
}

void LockInfoPanel::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(canvasGroup);
    remap.Remap(infoPopUp);
    for (auto& other : otherInfoPanels)
        remap.Remap(other);
}

void LockInfoPanel::ShowInfoPopUp() {
    for (const auto& other : otherInfoPanels)
        if (LockInfoPanel* note = other.Get())
            note->HideInfoPopUp();
    // A tap while the note is still showing resets it first, so the new fade starts from zero.
    if (_sequence.IsActive())
        HideInfoPopUp();
    engine::CanvasGroup* group = canvasGroup.Get();
    engine::GameObject* note = infoPopUp.Get();
    if (!group || !note)
        return;
    _isAnimationStopped = false;
    note->SetActive(true);
    const auto fade = [group](float to) {
        return tween::To([group] { return group->alpha; }, [group](float alpha) { group->alpha = alpha; }, to,
                         FadeInAndOutDurationInSeconds)
            .SetEase(tween::Ease::OutQuart)
            .SetTarget(engine::Ref<engine::Object>(group));
    };
    const engine::Ref<LockInfoPanel> self(this);
    _sequence = tween::Sequence::Create();
    // The whole run lasts 0.2 + 1.0 + 0.2 = 1.4 seconds.
    _sequence.Append(fade(1.0f)).AppendInterval(InfoLifeDurationInSeconds).Append(fade(0.0f));
    _sequence.OnComplete([self] {
        LockInfoPanel* panel = self.Get();
        if (panel && !panel->_isAnimationStopped)
            if (engine::GameObject* shown = panel->infoPopUp.Get())
                shown->SetActive(false);
    });
}

void LockInfoPanel::HideInfoPopUp() {
    // A killed fade leaves the alpha wherever it had got to, so it is put back to zero by hand.
    _sequence.Kill();
    if (engine::CanvasGroup* group = canvasGroup.Get())
        group->alpha = 0.0f;
    _isAnimationStopped = true;
    if (engine::GameObject* note = infoPopUp.Get())
        note->SetActive(false);
}

}  // namespace glimvale
