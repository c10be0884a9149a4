#include "ui/meters/ProgressBar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace glimvale {

void ProgressBar::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(middleFollower);
    remap.Remap(rightFollower);
}

void ProgressBar::SetFollowersActive(bool active) {
    for (engine::GameObject* part : {middleFollower.Get(), rightFollower.Get()})
        if (part)
            part->SetActive(active);
}

void ProgressBar::SetCurrentValue(int currentValue) {
    _currentValue = currentValue;
    if (currentValue != 0)
        InitializeFillerPosition();
    else
        ResetProgressBarFiller();
}

tween::Sequence ProgressBar::Fill(int fillAmount) {
    _currentValue += fillAmount;
    return tween::Sequence::Create().Pause();
}

void ProgressBar::ResetProgressBarFiller() {
    for (engine::GameObject* part : {middleFollower.Get(), rightFollower.Get()})
        if (part)
            tween::Kill(part->transform());
    _currentValue = 0;
    SetFollowersActive(false);
}

void ProgressBar::ShowFiller() {
    if (const engine::GameObject* cap = rightFollower.Get(); cap && !cap->activeSelf())
        SetFollowersActive(true);
}

void ProgressBar::InitializeFillerPosition() {
    SetFollowersActive(true);
}

// --- MagicBallProgressBar ------------------------------------------------------------------

void MagicBallProgressBar::OnEnable() {
    ResetProgressBarFiller();
}

float MagicBallProgressBar::Scale(float oldMin, float oldMax, float oldValue) {
    return (oldValue - oldMin) * FillZRotationRange / (oldMax - oldMin) + MinFillZRotation;
}

tween::Sequence MagicBallProgressBar::Fill(int fillAmount) {
    tween::Sequence sequence = ProgressBar::Fill(fillAmount);
    // Without a needle the sequence still takes the fill's time.
    sequence.AppendInterval(FillTimeInSeconds);
    if (engine::GameObject* needle = middleFollower.Get()) {
        const float angle = MaxValue() > 0 ? Scale(0.0f, static_cast<float>(MaxValue()),
                                                   static_cast<float>(CurrentValue()))
                                           : MaxFillZRotation;
        sequence.Join(tween::RotateLocal(needle->transform(), engine::Vector3(0.0f, 0.0f, angle),
                                         FillTimeInSeconds));
    }
    return sequence;
}

void MagicBallProgressBar::ResetProgressBarFiller() {
    ProgressBar::ResetProgressBarFiller();
    if (engine::GameObject* needle = middleFollower.Get())
        needle->transform().SetLocalRotation(
            engine::Quaternion::Euler(0.0f, 0.0f, MinFillZRotation));
}

}  // namespace glimvale
