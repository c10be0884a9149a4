/*
 * Turns a count and its maximum into fills, positions, rotations and texts on a bar's parts. The
 * base class holds the count and the shared steps, and the bars derived from it add their own
 * geometry through virtual overrides. SetCurrentValue places the parts at once, while Fill changes
 * the count before it builds a sequence, so the geometry helpers already return the end state
 * while that sequence is set up and played. Resetting zeroes the fills and hides the parts;
 * ShowFiller undoes this, telling from a hidden cap that there is something to undo.
 */
#include "ui/meters/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"

namespace glimvale {

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* part = object.Get())
        part->SetActive(active);
}

// Gives nullptr both for a missing object and for an object without a picture, so callers need a
// single check.
engine::Image* ImageOf(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* part = object.Get();
    return part ? part->GetComponent<engine::Image>() : nullptr;
}

void SetFill(const engine::Ref<engine::GameObject>& object, float amount) {
    if (engine::Image* image = ImageOf(object))
        image->SetFillAmount(amount);
}

void WriteTexts(std::vector<engine::Ref<engine::Text>>& texts, std::string_view shown) {
    // Destroyed texts leave the caller's own list for good, and they must go before the loop,
    // which dereferences each entry unchecked.
    std::erase_if(texts, [](const engine::Ref<engine::Text>& text) { return !text.Get(); });
    for (const engine::Ref<engine::Text>& text : texts)
        text->SetText(std::string(shown));
}

}  // namespace

void ProgressBar::Awake() { Initialize(); }

void ProgressBar::Initialize() {
    if (_isInitialized)
        return;
    // Raised before any other work: an override that calls SetMaxValue while initialising comes
    // back into Initialize and has to find the flag set, or it would recurse.
    _isInitialized = true;
    // A zero vector means "not set", so a place given in the template is kept, and without a cap
    // the vector stays zero for an override to fill in.
    if (rightFollowerDefaultLocalPosition == engine::Vector3{})
        if (const engine::GameObject* cap = rightFollower.Get())
            rightFollowerDefaultLocalPosition = cap->transform().localPosition();
}

void ProgressBar::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(middleFollower);
    remap.Remap(rightFollower);
    for (auto* texts : {&currentAmountTexts, &targetAmountTexts})
        for (engine::Ref<engine::Text>& text : *texts)
            remap.Remap(text);
}

void ProgressBar::SetMaxValue(int maxValue) {
    // Runs first so that a maximum set by initialisation cannot overwrite the caller's: on the
    // DovrasGift bar, Initialize sets 3 and the value passed here then replaces it, and a later
    // Awake finds the work done.
    Initialize();
    _maxValue = maxValue;
    WriteTexts(targetAmountTexts, std::to_string(maxValue));
}

void ProgressBar::UpdateCurrentAmountTexts(int value) { UpdateCurrentAmountTexts(std::to_string(value)); }

void ProgressBar::UpdateCurrentAmountTexts(std::string_view text) { WriteTexts(currentAmountTexts, text); }

engine::Image* ProgressBar::RightFollowerImage() const { return ImageOf(rightFollower); }

// Yields 0 without a picture; code that divides by the width has to test for that.
float ProgressBar::MiddleFollowerWidth() const {
    const engine::Image* middle = MiddleFollowerImage();
    return middle ? middle->size().x : 0.0f;
}

void ProgressBar::SetRightFollowerLocalPosition(const engine::Vector3& position) {
    if (engine::GameObject* cap = rightFollower.Get())
        cap->transform().SetLocalPosition(position);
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
    UpdateCurrentAmountTexts(currentValue);
    // Stored before the virtual calls below, which read it. The order also decides whether a full
    // mega spinner can be emptied: its reset returns early at the maximum, but by then the value
    // is already 0. The plain number written above may be replaced by an override's own text.
    _currentValue = currentValue;
    if (currentValue != 0)
        InitializeFillerPosition();
    else
        ResetProgressBarFiller();
}

tween::Sequence ProgressBar::Fill(int fillAmount) {
    // The value jumps to its end state at once, before anything plays, and is not limited here.
    // Keeping it within the maximum is left to overrides and callers.
    _currentValue += fillAmount;
    return tween::Sequence::Create().Pause();
}

void ProgressBar::ResetProgressBarFiller() {
    for (engine::GameObject* part : {middleFollower.Get(), rightFollower.Get()}) {
        if (!part)
            continue;
        // Tweens are stopped before the fill and the place are written; one still running would go
        // on moving the part away from its reset state.
        tween::Kill(part->transform());
        if (auto* image = part->GetComponent<engine::Image>()) {
            tween::Kill(*image);
            image->SetFillAmount(0.0f);
        }
    }
    _currentValue = 0;
    UpdateCurrentAmountTexts(0);
    SetFollowersActive(false);
    SetRightFollowerLocalPosition(rightFollowerDefaultLocalPosition);
}

void ProgressBar::ShowFiller() {
    // A bar without a cap shows its middle part all the same.
    if (const engine::GameObject* cap = rightFollower.Get(); !cap || !cap->activeSelf()) {
        SetFollowersActive(true);
        // The reset left the cap's fill at 0, so making it active alone would not show it. A cap
        // that is already active is left as it is.
        SetFill(rightFollower, 1.0f);
    }
}

void ProgressBar::InitializeFillerPosition() {
    SetFollowersActive(true);
}

// --- MagicBallProgressBar ------------------------------------------------------------------

void MagicBallProgressBar::OnEnable() {
    // Enabling starts from an empty bar, so a value set earlier is dropped.
    ResetProgressBarFiller();
}

// Maps the old range linearly onto the needle's angles: 6 between 0 and 10 gives 6 * 11 / 10 - 11
// = -4.4. The two bounds must differ; NeedleAngle sees to that by testing the maximum first.
float MagicBallProgressBar::Scale(float oldMin, float oldMax, float oldValue) {
    return (oldValue - oldMin) * FillZRotationRange / (oldMax - oldMin) + MinFillZRotation;
}

// 8 of 10 gives 0.8. Without a maximum the bar counts as full, in step with NeedleAngle, which
// then returns the full angle.
float MagicBallProgressBar::FilledPart() const {
    return MaxValue() > 0 ? static_cast<float>(CurrentValue()) / static_cast<float>(MaxValue()) : 1.0f;
}

float MagicBallProgressBar::NeedleAngle() const {
    return MaxValue() > 0
               ? Scale(0.0f, static_cast<float>(MaxValue()), static_cast<float>(CurrentValue()))
               : MaxFillZRotation;
}

tween::Sequence MagicBallProgressBar::Fill(int fillAmount) {
    // Has to come first: NeedleAngle and FilledPart below read the value that this call changes.
    // The joined tweens run alongside the interval, not after it.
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
    // The base reset puts back fills and the cap's place but no rotation. It has also stopped the
    // needle's tween by now, so the empty angle set here stays.
    if (engine::GameObject* needle = middleFollower.Get())
        needle->transform().SetLocalRotation(
            engine::Quaternion::Euler(0.0f, 0.0f, MinFillZRotation));
}

// --- AreaProgressBar -----------------------------------------------------------------------

void AreaProgressBar::RemapReferences(const engine::ObjectRemap& remap) {
    ProgressBar::RemapReferences(remap);
    remap.Remap(leftFollower);
}

// With a maximum of 10, a value of 1 gives 0 and a value of 5 gives 0.4. A value of 0 would come
// out negative, but SetCurrentValue sends 0 to the reset, not to the placing code that uses this.
float AreaProgressBar::MiddleFill() const {
    return MaxValue() > 0 ? static_cast<float>(CurrentValue() - 1) / static_cast<float>(MaxValue()) : 0.0f;
}

void AreaProgressBar::InitializeFillerPosition() {
    // Goes before the base call, which activates the cap. ShowFiller looks for a hidden cap to
    // restore its fill, so in the other order a bar without a left cap would keep its right cap at
    // fill 0.
    ShowFiller();
    ProgressBar::InitializeFillerPosition();
    const float fill = MiddleFill();
    if (engine::Image* middle = MiddleFollowerImage())
        middle->SetFillAmount(fill);
    engine::Vector3 at = rightFollowerDefaultLocalPosition;
    // The cap follows the end of the fill: with a middle part 200 wide and a fill of 0.4 it stands
    // 80 to the right of its default place.
    at.x += fill * MiddleFollowerWidth();
    SetRightFollowerLocalPosition(at);
}

void AreaProgressBar::ShowFiller() {
    // The left cap's hidden state marks a bar that was reset. The right cap goes back to its
    // default place here, and InitializeFillerPosition moves it on afterwards.
    if (const engine::GameObject* left = leftFollower.Get(); left && !left->activeSelf()) {
        SetActive(leftFollower, true);
        SetFill(leftFollower, 1.0f);
        SetFill(rightFollower, 1.0f);
        SetRightFollowerLocalPosition(rightFollowerDefaultLocalPosition);
    }
    ProgressBar::ShowFiller();
}

void AreaProgressBar::ResetProgressBarFiller() {
    ProgressBar::ResetProgressBarFiller();
    for (const auto* part : {&leftFollower, &rightFollower, &middleFollower})
        SetFill(*part, 0.0f);
    // Hiding the left cap is what makes the next ShowFiller restore the fills.
    SetActive(leftFollower, false);
}

// --- MegaSpinnerProgressBar ----------------------------------------------------------------

void MegaSpinnerProgressBar::RemapReferences(const engine::ObjectRemap& remap) {
    ProgressBar::RemapReferences(remap);
    remap.Remap(fillParent);
}

void MegaSpinnerProgressBar::OnEnable() {
    // The maximum has to be set before the reset, which does nothing while value and maximum are
    // equal. On the first enable both are 0, and the reset would be skipped.
    SetMaxValue(MaxWins);
    ResetProgressBarFiller();
}

// The added 1 and 2 keep the ring off both ends: with a maximum of 10, 0 wins give 1/12, 5 give
// 6/12 and 10 give 11/12. They also keep the divisor above zero while the maximum is still 0.
float MegaSpinnerProgressBar::Fraction() const {
    return static_cast<float>(CurrentValue() + 1) / static_cast<float>(MaxValue() + 2);
}

void MegaSpinnerProgressBar::ShowValueText() {
    // The base class writes the bare number, so this has to run after any base call that updates
    // the texts.
    UpdateCurrentAmountTexts(std::to_string(CurrentValue()) + "/" + std::to_string(MaxWins));
}

void MegaSpinnerProgressBar::InitializeFillerPosition() {
    ProgressBar::InitializeFillerPosition();
    ShowValueText();
    if (engine::Image* middle = MiddleFollowerImage())
        middle->SetFillAmount(Fraction());
    // Negative angles, in step with the fill: 5 wins turn the cap to -180 degrees, 10 wins to
    // -330.
    if (engine::GameObject* cap = rightFollower.Get())
        cap->transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -FullDegree * Fraction()));
}

tween::Sequence MegaSpinnerProgressBar::Fill(int fillAmount) {
    tween::Sequence sequence = ProgressBar::Fill(fillAmount);
    // The base adds without a limit, so 9 plus 3 would be 12 and Fraction would pass 1. The value
    // is cut to 10 before the text and the tween targets are worked out from it.
    if (CurrentValue() > MaxValue())
        SetCurrentValue(MaxValue());
    SetActive(fillParent, CurrentValue() > 0);
    ShowValueText();
    sequence.AppendInterval(FillTimeInSeconds);
    if (engine::Image* middle = MiddleFollowerImage())
        sequence.Join(tween::FillAmount(*middle, Fraction(), FillTimeInSeconds));
    if (engine::GameObject* cap = rightFollower.Get())
        sequence.Join(tween::RotateLocal(cap->transform(), {0.0f, 0.0f, -FullDegree * Fraction()}, FillTimeInSeconds,
                                         tween::RotateMode::Full));
    return sequence;
}

void MegaSpinnerProgressBar::ResetProgressBarFiller() {
    // A full ring survives a direct reset, and ProgressBarController then finds the bar still full
    // and clears its queue.
    if (CurrentValue() == MaxValue())
        return;
    ProgressBar::ResetProgressBarFiller();
    if (engine::GameObject* cap = rightFollower.Get())
        cap->transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, 0.0f));
    ShowValueText();
}

// --- DovrasGiftProgressBar -----------------------------------------------------------------

void DovrasGiftProgressBar::RemapReferences(const engine::ObjectRemap& remap) {
    ProgressBar::RemapReferences(remap);
    remap.Remap(leftFollower);
    remap.Remap(greenLeftSlice);
    remap.Remap(greenRightSlice);
}

void DovrasGiftProgressBar::Initialize() {
    if (IsInitialized())
        return;
    // Sets the initialised flag, so the Initialize call inside SetMaxValue below returns at once.
    ProgressBar::Initialize();
    SetMaxValue(Steps);
    // Still zero when neither the template nor a cap gave a place. The place is then worked out
    // from the left part: at x 10 with a picture 20 wide it is 10 + 20 - 1 = 29.
    if (rightFollowerDefaultLocalPosition == engine::Vector3{})
        if (const engine::GameObject* left = leftFollower.Get()) {
            const engine::Image* image = left->GetComponent<engine::Image>();
            rightFollowerDefaultLocalPosition = {
                left->transform().localPosition().x + (image ? image->size().x : 0.0f) - 1.0f, 0.0f, 0.0f};
        }
}

float DovrasGiftProgressBar::FillFraction(int value) const {
    const float width = MiddleFollowerWidth();
    if (width <= 0.0f || MaxValue() <= 0)
        return 0.0f;
    // Measured along the whole bar, less the share of the end parts. With a middle part 810 wide,
    // 2 of 3 steps give 580 - 60 = 520, a fill of about 0.64, and 3 steps give 810, a fill of 1.
    // At 0 the result is -60, which the clamp turns into 0.
    const float filled = static_cast<float>(value) / static_cast<float>(MaxValue()) * TotalWidth - RightLeftTotalWidth;
    return std::clamp(filled / width, 0.0f, 1.0f);
}

// The cap's offset shrinks as the bar fills; at 0 (and with no maximum) there is nothing to
// divide by and the cap keeps its whole offset.
float DovrasGiftProgressBar::RightFollowerTargetX(int value) const {
    const float x = rightFollowerDefaultLocalPosition.x;
    if (value <= 0 || MaxValue() <= 0)
        return x - RightFollowerOffsetCoefficient;
    const float part = static_cast<float>(value) / static_cast<float>(MaxValue());
    // The offset is 21 at step 1, 10.5 at step 2 and 7 at step 3. With a middle part 810 wide,
    // step 1 puts the cap at x + 230 - 21 and step 3 at x + 810 - 7.
    return x + FillFraction(value) * MiddleFollowerWidth() - RightFollowerOffsetCoefficient / part;
}

// 0 and 1 hide both slices, 2 shows the left one and 3 shows both.
void DovrasGiftProgressBar::SetSlices(int value) {
    SetActive(greenLeftSlice, value > 1);
    SetActive(greenRightSlice, value > 2);
}

void DovrasGiftProgressBar::InitializeFillerPosition() {
    ProgressBar::InitializeFillerPosition();
    SetActive(leftFollower, true);
    SetFill(leftFollower, 1.0f);
    // The reset zeroes the caps' fills, so they are restored here along with the visibility.
    SetFill(rightFollower, 1.0f);
    SetSlices(CurrentValue());
    SetRightFollowerLocalPosition({RightFollowerTargetX(CurrentValue()), rightFollowerDefaultLocalPosition.y,
                                   rightFollowerDefaultLocalPosition.z});
    if (engine::Image* middle = MiddleFollowerImage())
        middle->SetFillAmount(FillFraction(CurrentValue()));
}

tween::Sequence DovrasGiftProgressBar::Fill(int fillAmount) {
    // Tested before the base call, which would already have raised the value. The controller takes
    // the empty handle as a finished fill. Negative amounts pass, since they are how a full bar is
    // emptied.
    if (fillAmount > 0 && CurrentValue() >= MaxValue())
        return {};
    tween::Sequence sequence = ProgressBar::Fill(fillAmount);
    const int value = CurrentValue();
    engine::Image* middle = MiddleFollowerImage();
    engine::GameObject* cap = rightFollower.Get();
    sequence.AppendInterval(FillTimeInSeconds);
    if (value != 0) {
        if (middle)
            sequence.Join(tween::FillAmount(*middle, FillFraction(value), FillTimeInSeconds));
        if (cap)
            sequence.Join(tween::MoveLocalX(cap->transform(), RightFollowerTargetX(value), FillTimeInSeconds));
        // Takes effect while the sequence is being built, so the slices change before the fill
        // moves. The number in the texts waits for the callback at the end.
        SetSlices(value);
    } else {
        if (middle)
            sequence.Join(tween::FillAmount(*middle, 0.0f, FillTimeInSeconds));
        if (cap)
            sequence.Join(tween::MoveLocalX(cap->transform(), RightFollowerTargetX(0), FillTimeInSeconds));
        // The value is already 0 here, so the count to start from is recovered from the amount:
        // emptying 3 steps with -3 counts down from 3. For the same reason the setter uses the
        // tweened number and not CurrentValue.
        const int from = std::abs(fillAmount);
        sequence.Join(tween::To([from] { return from; },
                                [this](int shown) {
                                    UpdateCurrentAmountTexts(shown);
                                    EventManager::DovrasOpenChest(shown);
                                    EventManager::DovrasGiftProgressBarChanged(shown, MaxValue());
                                    SetSlices(shown);
                                },
                                0, FillTimeInSeconds)
                          .SetEase(tween::Ease::Linear));
    }
    // A callback, not OnComplete: the controller that plays the fill sets that.
    sequence.AppendCallback([this] {
        EventManager::DovrasGiftProgressBarChanged(CurrentValue(), MaxValue());
        UpdateCurrentAmountTexts(CurrentValue());
        // The reset waits for the end of the sequence because it hides the parts and stops their
        // tweens, which would cut the countdown short.
        if (CurrentValue() == 0)
            ResetProgressBarFiller();
    });
    return sequence;
}

void DovrasGiftProgressBar::ShowFiller() {
    // The controller calls this after Fill, so the value already includes the new amount: a fill
    // that empties the bar ends at 0 and does not bring hidden parts back. Without a left part
    // nothing is shown here.
    if (const engine::GameObject* left = leftFollower.Get(); left && !left->activeSelf() && CurrentValue() != 0) {
        ProgressBar::ShowFiller();
        SetActive(leftFollower, true);
        SetFill(leftFollower, 1.0f);
    }
}

void DovrasGiftProgressBar::ResetProgressBarFiller() {
    ProgressBar::ResetProgressBarFiller();
    // The base reset knows nothing of the slices and the left part, so they are cleared here. The
    // hidden left part is what ShowFiller tests for.
    SetSlices(0);
    SetFill(leftFollower, 0.0f);
    SetActive(leftFollower, false);
}

}  // namespace glimvale
