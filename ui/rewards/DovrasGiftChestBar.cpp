/*
 * Drives three chests, their particles and a bar from the player's win count. Initialize picks one
 * of three starting states: locked, unlocked with the introduction still to play, or introduced
 * and placed at the count. OnEnable then either runs the opening sequence, which ends in
 * UnlockCompleted, or schedules a delayed fill to the current count. Default and idle poses go
 * through SetChestAnimation, which remembers the name last given to each chest. Bar change events
 * reach the controller only after Subscribe, which is held back until the introduction has been
 * played.
 */
#include "ui/rewards/DovrasGiftChestBar.h"

#include <algorithm>
#include <array>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"
#include "ui/meters/ProgressBar.h"

namespace glimvale {

namespace {

// How many chests, from the first, stand in their default pose at each bar value 0 to 3; the
// rest idle. Every other value shows all three default.
constexpr std::array<int, 4> DefaultChestsAtValue{0, 0, 1, 2};
constexpr int AllChests = 3;

}  // namespace

// Both objects are kept as plain pointers, so they have to outlive the controller. This has to run
// before Awake, because Initialize marks itself done even when it finds no progress.
void DovraGiftProgressBarController::Construct(Progress& progress, ProgressUtilities& progressUtilities) {
    _progress = &progress;
    _progressUtilities = &progressUtilities;
}

// Covers each engine::Ref field of the class; one added later belongs here too.
void DovraGiftProgressBarController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(blackout);
    remap.Remap(lockedGift);
    remap.Remap(unlockedGift);
    for (auto& group : particleSystemGroups)
        remap.Remap(group);
    remap.Remap(progressBar);
    for (auto& graphic : skeletonGraphics)
        remap.Remap(graphic);
}

bool DovraGiftProgressBarController::Unlocked() const {
    return _progressUtilities && _progressUtilities->IsDovrasGiftUnlock();
}

bool DovraGiftProgressBarController::UnlockPlayed() const {
    return _progress && _progress->TutorialCompletionData().DovrasGiftUnlockAnimationPlayed;
}

// Takes the shortest of the four lists, so an index below the result is valid in all of them. With
// 3 graphics but only 2 idle names the result is 2, and the third chest is left alone.
int DovraGiftProgressBarController::ChestCount() const {
    const std::size_t chests = std::min({skeletonGraphics.size(), dovrasGiftChestDefaultAnimations.size(),
                                         dovrasGiftChestIdleAnimations.size(), dovrasGiftOpenChestAnimations.size()});
    return static_cast<int>(chests);
}

void DovraGiftProgressBarController::Awake() { Initialize(); }

void DovraGiftProgressBarController::Initialize() {
    if (std::exchange(_isInitialized, true) || !_progress)
        return;
    // Gives the remembered names one slot per default animation, which is never fewer than
    // ChestCount, so SetChestAnimation can index it. These names are only a seed; nothing has been
    // put on the tracks yet.
    _skeletonCurrentAnimations = dovrasGiftChestDefaultAnimations;
    const auto show = [](const engine::Ref<engine::GameObject>& object, bool shown) {
        if (engine::GameObject* target = object.Get())
            target->SetActive(shown);
    };
    if (!Unlocked()) {
        // A player sent back below the unlock level sees the introduction again.
        if (UnlockPlayed())
            _progress->TutorialCompletionData().SetPropertyAndMarkDirty(
                &TutorialCompletionData::DovrasGiftUnlockAnimationPlayed, false);
        show(lockedGift, true);
        show(unlockedGift, false);
        SetAnimation(-1);
        PlayParticleSystem(-1);
        return;
    }
    if (DovrasGiftProgressBar* bar = progressBar.Get()) {
        bar->Initialize();
        // Zero is the base the introduction relies on: UnlockCompleted later fills one step from
        // here. An introduced player's count replaces it in InitializationAnimation.
        bar->SetCurrentValue(0);
    }
    show(lockedGift, false);
    show(unlockedGift, true);
    if (UnlockPlayed()) {
        _currentValue = _progress->ConsecutiveDovrasWinsCount();
        InitializationAnimation(_currentValue);
        Subscribe();
    }
}

void DovraGiftProgressBarController::Subscribe() {
    // Reached from Initialize and from UnlockCompleted; the flag keeps the handler registered
    // once, and tells OnDestroy whether there is anything to remove.
    if (std::exchange(_subscribed, true))
        return;
    EventManager::OnDovrasGiftProgressBarChanged.Subscribe(
        this, &DovraGiftProgressBarController::DovrasGiftProgressBarChangedEventHandler);
}

void DovraGiftProgressBarController::OnDestroy() {
    if (std::exchange(_subscribed, false))
        EventManager::OnDovrasGiftProgressBarChanged.Unsubscribe(
            this, &DovraGiftProgressBarController::DovrasGiftProgressBarChangedEventHandler);
}

void DovraGiftProgressBarController::OnEnable() {
    // The _unlocking test keeps a second enable during the opening sequence from starting it over.
    if (!_progress || !Unlocked() || _unlocking)
        return;
    if (UnlockPlayed()) {
        // The count is read now but shown after the delay. If Initialize has just placed the bar
        // at the same count, UpdateProgressBar finds no difference and does nothing.
        _currentValue = _progress->ConsecutiveDovrasWinsCount();
        StartCoroutine(UpdateProgressBarRoutine());
        return;
    }
    if (engine::GameObject* dimming = blackout.Get()) {
        // Under the branch that holds the chests, so it dims the screen around them and not them.
        if (engine::Transform* parent = transform().parent(); parent && parent->parent()) {
            // Read before the move, since the blackout is to take this very place. With the branch
            // at 2, a blackout coming from another parent gets 2 and pushes the branch to 3, so
            // the branch is drawn after it.
            const int branch = parent->GetSiblingIndex();
            dimming->transform().SetParent(parent->parent(), false);
            dimming->transform().SetSiblingIndex(branch);
        }
        if (auto* rect = dimming->GetComponent<engine::RectTransform>())
            rect->Stretch();
        dimming->SetActive(true);
    }
    PlayOrderAnimations();
}

engine::Routine DovraGiftProgressBarController::UpdateProgressBarRoutine() {
    co_await engine::WaitForSeconds{UpdateProgressBarDelayInSeconds};
    UpdateProgressBar();
}

void DovraGiftProgressBarController::UpdateProgressBar() {
    DovrasGiftProgressBar* bar = progressBar.Get();
    if (!bar || _currentValue == bar->CurrentValue())
        return;
    // A smaller count (a streak lost) empties the bar, the chests counting down.
    tween::Sequence fill = bar->Fill(_currentValue - bar->CurrentValue());
    if (!fill.IsActive())
        return;
    bar->ShowFiller();
    fill.Play();
}

// With value 2 the table gives 1, so chest 0 takes the default pose and chests 1 and 2 idle. With
// -1, used for the locked look, all three take the default pose.
void DovraGiftProgressBarController::SetAnimation(int value) {
    const int defaults = value >= 0 && value < static_cast<int>(DefaultChestsAtValue.size())
                             ? DefaultChestsAtValue[static_cast<std::size_t>(value)]
                             : AllChests;
    for (int chest = 0; chest < AllChests; ++chest) {
        if (chest < defaults)
            SetDefaultAnimation(chest);
        else
            SetIdleAnimation(chest);
    }
}

void DovraGiftProgressBarController::PlayParticleSystem(int index) {
    for (int i = 0; i < static_cast<int>(particleSystemGroups.size()); ++i)
        if (ParticleSystemGroup* group = particleSystemGroups[static_cast<std::size_t>(i)].Get()) {
            // Groups count from 0 and bar values from 1, which is why callers pass value - 1:
            // value 1 plays group 0, and value 0 gives -1, which matches no group.
            if (i == index)
                group->Play(false);
            else
                group->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        }
}

void DovraGiftProgressBarController::SetChestAnimation(int index, const std::vector<std::string>& animations) {
    if (index < 0 || index >= ChestCount())
        return;
    const auto chest = static_cast<std::size_t>(index);
    skeleton::SkeletonGraphic* graphic = skeletonGraphics[chest].Get();
    if (!graphic || !graphic->skeletonData())
        return;
    const std::string& wanted = animations[chest];
    skeleton::AnimationState& state = graphic->animationState();
    // Poses play once without looping, and SetAnimation asks for all three chests at each bar
    // change, so an unchanged pose must not restart. The track is checked as well because the
    // remembered names are seeded before anything plays.
    if (state.GetCurrent(0) && _skeletonCurrentAnimations[chest] == wanted)
        return;
    _skeletonCurrentAnimations[chest] = wanted;
    state.SetAnimation(0, wanted, false);
}

void DovraGiftProgressBarController::SetIdleAnimation(int index) { SetChestAnimation(index, dovrasGiftChestIdleAnimations); }

void DovraGiftProgressBarController::SetDefaultAnimation(int index) {
    SetChestAnimation(index, dovrasGiftChestDefaultAnimations);
}

void DovraGiftProgressBarController::InitializationAnimation(int value) {
    if (!Unlocked())
        return;
    if (DovrasGiftProgressBar* bar = progressBar.Get())
        bar->SetCurrentValue(value);
    SetAnimation(value);
    PlayParticleSystem(value - 1);
    // The poses shown as they end: a returning player sees the chests as they stand.
    for (int chest = 0; chest < ChestCount(); ++chest)
        if (skeleton::SkeletonGraphic* graphic = skeletonGraphics[static_cast<std::size_t>(chest)].Get())
            if (skeleton::TrackEntryRef entry = graphic->animationState().GetCurrent(0)) {
                // Both settings are needed: the zero time scale alone would hold the first frame,
                // and the track time alone would let the entry run on. Only this entry is frozen;
                // a later pose gets a new entry and plays normally.
                entry->SetTimeScale(0.0f);
                entry->SetTrackTime(entry->animationEnd());
            }
}

void DovraGiftProgressBarController::PlayOrderAnimations() {
    const int chests = ChestCount();
    if (chests == 0)
        return;
    // Cleared in UnlockCompleted, which the last chest's Complete event calls.
    _unlocking = true;
    float delay = 0.0f;
    for (int chest = 0; chest < chests; ++chest) {
        const auto index = static_cast<std::size_t>(chest);
        skeleton::SkeletonGraphic* graphic = skeletonGraphics[index].Get();
        const skeleton::Animation* open =
            graphic && graphic->skeletonData() ? graphic->skeletonData()->FindAnimation(dovrasGiftOpenChestAnimations[index]) : nullptr;
        if (!open)
            continue;
        // Recorded by hand because the opening bypasses SetChestAnimation, whose repeat check
        // would otherwise compare against the earlier pose.
        _skeletonCurrentAnimations[index] = open->name();
        skeleton::AnimationState& state = graphic->animationState();
        // Emptied first, so the opening is not queued behind an entry already on the track.
        state.ClearTrack(0);
        skeleton::TrackEntryRef entry = state.AddAnimation(0, *open, false, delay);
        // The open event goes with the chest's first moment on screen, after its wait.
        const engine::Ref<DovraGiftProgressBarController> self(this);
        // The callback looks the controller up through its Ref when it fires, so it does nothing
        // once the controller is gone.
        tween::Sequence::Create()
            .AppendInterval(delay)
            .AppendCallback([self, chest] {
                if (DovraGiftProgressBarController* controller = self.Get())
                    controller->SendEventOpenChest(chest);
            })
            .SetTarget(engine::Ref<engine::Object>(this));
        if (chest == chests - 1)
            entry->On(skeleton::TrackEventType::Complete, [self](skeleton::TrackEntry&) {
                if (DovraGiftProgressBarController* controller = self.Get())
                    controller->UnlockCompleted();
            });
        // Half of this chest's opening is added to the next one's wait. With openings of 2, 1 and
        // 1 seconds the chests start at 0, 1 and 1.5 seconds.
        delay += open->duration() / 2.0f;
    }
}

void DovraGiftProgressBarController::UnlockCompleted() {
    // Taking the flag down here lets the completion count one win per opening sequence, even if
    // the event comes again.
    if (!std::exchange(_unlocking, false) || !_progress || !_progressUtilities)
        return;
    // The flag and the first win together: closing the game before this plays it again.
    _progressUtilities->IncreaseConsecutiveDovrasWinsCount();
    _progress->TutorialCompletionData().SetPropertyAndMarkDirty(&TutorialCompletionData::DovrasGiftUnlockAnimationPlayed,
                                                                true);
    SetIdleAnimation(0);
    // Matches where the bar ends up, at 0 from Initialize plus the one step filled below, so a
    // later UpdateProgressBar sees no difference.
    _currentValue = 1;
    if (DovrasGiftProgressBar* bar = progressBar.Get()) {
        tween::Sequence fill = bar->Fill(1);
        if (fill.IsActive()) {
            bar->ShowFiller();
            fill.Play();
        }
    }
    if (engine::GameObject* dimming = blackout.Get())
        dimming->SetActive(false);
    // Initialize skipped this while the introduction was unplayed; from here on bar changes set
    // the poses.
    Subscribe();
}

void DovraGiftProgressBarController::SendEventOpenChest(int index) { EventManager::DovrasOpenChest(index); }

void DovraGiftProgressBarController::DovrasGiftProgressBarChangedEventHandler(const DovrasGiftProgressBarEventArgs& args) {
    // At value 3, chests 0 and 1 stand in the default pose, chest 2 idles and particle group 2
    // plays.
    SetAnimation(args.CurrentValue);
    PlayParticleSystem(args.CurrentValue - 1);
}

}  // namespace glimvale
