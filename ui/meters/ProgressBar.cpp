#include "ui/meters/ProgressBar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/RendererTweens.h"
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

engine::Image* ProgressBar::MiddleFollowerImage() const {
    const engine::GameObject* middle = middleFollower.Get();
    return middle ? middle->GetComponent<engine::Image>() : nullptr;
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
    for (engine::GameObject* part : {middleFollower.Get(), rightFollower.Get()}) {
        if (!part)
            continue;
        tween::Kill(part->transform());
        if (auto* image = part->GetComponent<engine::Image>()) {
            tween::Kill(*image);
            image->SetFillAmount(0.0f);
        }
    }
    _currentValue = 0;
    SetFollowersActive(false);
}

void ProgressBar::ShowFiller() {
    // A bar without a cap shows its middle part all the same.
    if (const engine::GameObject* cap = rightFollower.Get(); !cap || !cap->activeSelf())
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

float MagicBallProgressBar::FilledPart() const {
    return MaxValue() > 0 ? static_cast<float>(CurrentValue()) / static_cast<float>(MaxValue()) : 1.0f;
}

float MagicBallProgressBar::NeedleAngle() const {
    return MaxValue() > 0
               ? Scale(0.0f, static_cast<float>(MaxValue()), static_cast<float>(CurrentValue()))
               : MaxFillZRotation;
}

tween::Sequence MagicBallProgressBar::Fill(int fillAmount) {
    tween::Sequence sequence = ProgressBar::Fill(fillAmount);
    // Without a needle the sequence still takes the fill's time.
    sequence.AppendInterval(FillTimeInSeconds);
    if (engine::GameObject* needle = middleFollower.Get())
        sequence.Join(tween::RotateLocal(needle->transform(),
                                         engine::Vector3(0.0f, 0.0f, NeedleAngle()),
                                         FillTimeInSeconds));
    if (engine::Image* picture = MiddleFollowerImage())
        sequence.Join(tween::FillAmount(*picture, FilledPart(), FillTimeInSeconds));
    return sequence;
}

void MagicBallProgressBar::InitializeFillerPosition() {
    ProgressBar::InitializeFillerPosition();
    if (engine::GameObject* needle = middleFollower.Get())
        needle->transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, NeedleAngle()));
    if (engine::Image* picture = MiddleFollowerImage())
        picture->SetFillAmount(FilledPart());
}

void MagicBallProgressBar::ResetProgressBarFiller() {
    ProgressBar::ResetProgressBarFiller();
    if (engine::GameObject* needle = middleFollower.Get())
        needle->transform().SetLocalRotation(
            engine::Quaternion::Euler(0.0f, 0.0f, MinFillZRotation));
}

}  // namespace glimvale
