/*
 * Plays a two-stage win animation and afterwards counts up the won gold. PlayWonAnimation starts
 * one outer routine, which waits for the start and end animations as monitored coroutines and then
 * raises LevelEndAnimationsComplete. ShowWinGoldStarDust stops that routine if it still runs,
 * hands over the amount and activates the gold panel. Activation alone starts the count, whose
 * completion leads after a pause to the main-menu button event.
 */
#include "ui/popups/WinPanel.h"

#include <algorithm>
#include <string>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/text/Text.h"
#include "platform/tween/ValueTweens.h"

namespace glimvale {

// --- The won gold ----------------------------------------------------------------------------

void WinGoldPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(goldText);
    remap.Remap(goldTextShadow);
}

void WinGoldPanel::OnEnable() {
    Panel::OnEnable();
    // The tween's getter reads _shownGold, so it must be back at 0 before the tween is made; a
    // second showing would otherwise count from the last amount.
    ShowGold(0);
    _count.Kill();
    _count = tween::To([this] { return _shownGold; }, [this](int gold) { ShowGold(gold); }, _gainGold,
                       animationDurationInSeconds)
                 .SetEase(easeType)
                 .SetTarget(this)
                 .OnComplete([this] { StartCoroutine(ContinueRoutine()); });
}

void WinGoldPanel::OnDisable() {
    // Ends the count together with the showing, so it does not run on for a hidden panel.
    _count.Kill();
    Panel::OnDisable();
}

void WinGoldPanel::ShowGold(int gold) {
    _shownGold = gold;
    const std::string shown = std::to_string(gold);
    if (engine::Text* text = goldText.Get())
        text->SetText(shown);
    if (engine::Text* shadow = goldTextShadow.Get())
        shadow->SetText(shown);
}

engine::Routine WinGoldPanel::ContinueRoutine() {
    co_await engine::WaitForSeconds{ContinueAfterCountInSeconds};
    EventManager::ButtonClicked(Constants::ButtonClick::ReturnToMainMenuButton, true);
}

// --- The win screen --------------------------------------------------------------------------

void WinPanel::RemapReferences(const engine::ObjectRemap& remap) {
    WorkMonitorablePanel::RemapReferences(remap);
    remap.Remap(winAnimationBanners);
    remap.Remap(winAnimationTrumpets);
    remap.Remap(winAnimationLogo);
    remap.Remap(winGoldStarDustPanel);
    remap.Remap(skipLevelEndDetonationsButton);
}

void WinPanel::PlayWonAnimation() {
    if (!_playWonAnimationRoutine)
        _playWonAnimationRoutine = StartCoroutine(PlayWonAnimationRoutine());
}

void WinPanel::SetAnimatedObjectsActive(bool active) {
    for (const auto* part : {&winAnimationBanners, &winAnimationTrumpets, &winAnimationLogo})
        if (engine::GameObject* object = part->Get())
            object->SetActive(active);
}

engine::Routine WinPanel::PlayWonAnimationRoutine() {
    SetAnimatedObjectsActive(true);
    // The three lookups below share this list, so skeletons from an earlier run are dropped first.
    _skeletons.clear();
    for (const auto* part : {&winAnimationBanners, &winAnimationTrumpets, &winAnimationLogo})
        if (engine::GameObject* object = part->Get())
            object->GetComponentsInChildren(_skeletons);
    // RunAnimation gets a span over the member list, not a copy, so _skeletons must not change
    // while either wait runs.
    co_await StartMonitoredCoroutine(RunAnimation(_skeletons, WinAnimationsStart));
    co_await StartMonitoredCoroutine(RunAnimation(_skeletons, WinAnimationsEnd));
    SetAnimatedObjectsActive(false);
    StopAllMonitoredCoroutines();
    if (engine::GameObject* shown = background.Get())
        shown->SetActive(false);
    if (engine::GameObject* skip = skipLevelEndDetonationsButton.Get())
        skip->SetActive(true);
    // Raised last, so listeners find the banners hidden and the skip button already on.
    EventManager::LevelEndAnimationsComplete();
}

engine::Routine WinPanel::RunAnimation(std::span<skeleton::SkeletonComponent* const> skeletons,
                                       std::string_view name) {
    float longest = 0.0f;
    for (skeleton::SkeletonComponent* animation : skeletons) {
        // A skeleton without this animation keeps its state and adds nothing to the wait. Lengths
        // of 1.2 and 0.8 seconds give a wait of 1.2; no match at all gives 0.
        if (!animation->skeletonData() || !animation->skeletonData()->FindAnimation(name))
            continue;
        animation->Initialize(true);
        const auto entry = animation->animationState().SetAnimation(0, name, false);
        longest = std::max(longest, entry->animationEnd());
    }
    co_await engine::WaitForSeconds{longest};
}

void WinPanel::StopWonAnimation() {
    // The outer routine is stopped before the monitored ones it waits for, so it cannot move on to
    // its next stage.
    if (_playWonAnimationRoutine)
        StopCoroutine(_playWonAnimationRoutine);
    _playWonAnimationRoutine = {};
    SetAnimatedObjectsActive(false);
    StopAllMonitoredCoroutines();
}

void WinPanel::HideSkipButton() {
    if (engine::GameObject* skip = skipLevelEndDetonationsButton.Get())
        skip->SetActive(false);
}

void WinPanel::ShowWinGoldStarDust(int goldAmount) {
    if (!gameObject().activeSelf())
        gameObject().SetActive(true);
    engine::GameObject* goldObject = winGoldStarDustPanel.Get();
    // The amount must be set before the object is activated below, because the gold panel's
    // OnEnable takes _gainGold as the target of its count.
    if (WinGoldPanel* gold = goldObject ? goldObject->GetComponent<WinGoldPanel>() : nullptr)
        gold->SetGainGold(goldAmount);
    StopWonAnimation();
    HideSkipButton();
    if (goldObject)
        goldObject->SetActive(true);
}

}  // namespace glimvale
