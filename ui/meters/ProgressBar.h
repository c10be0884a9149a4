#pragma once

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Image.h"
#include "platform/tween/Tween.h"

namespace glimvale {

// A bar that shows an amount growing towards a maximum. SetMaxValue and SetCurrentValue place
// it without animation; Fill adds to the value and returns the paused sequence that animates
// the change, to which kinds add their own animation (ProgressBarController plays it). The
// parts it moves are set on its object: the filling middle part and the cap at the fill's
// end; a picture on a part is its fill. No part is required.
class ProgressBar : public engine::MonoBehaviour {
public:
    static constexpr float FillTimeInSeconds = 1.0f;

    // Template values.
    engine::Ref<engine::GameObject> middleFollower;
    engine::Ref<engine::GameObject> rightFollower;

    void RemapReferences(const engine::ObjectRemap& remap) override;

    int CurrentValue() const { return _currentValue; }
    int MaxValue() const { return _maxValue; }
    void SetMaxValue(int maxValue) { _maxValue = maxValue; }
    // Shows the filler for a value above 0, resets it for 0.
    void SetCurrentValue(int currentValue);

    // Adds `fillAmount` and returns a new, paused sequence of the change.
    virtual tween::Sequence Fill(int fillAmount);
    tween::Sequence FillCompletely() { return Fill(_maxValue - _currentValue); }
    // Empty: the value 0, the parts' animations stopped, their fills 0 and the parts hidden.
    virtual void ResetProgressBarFiller();
    // Shows the parts when the cap is hidden or there is none.
    virtual void ShowFiller();
    virtual void InitializeFillerPosition();

protected:
    void SetFollowersActive(bool active);
    // The picture of the middle part, or nullptr.
    engine::Image* MiddleFollowerImage() const;

private:
    int _currentValue = 0;
    int _maxValue = 0;
};

// The magic-ball meter's bar: its middle part turns like a needle from MinFillZRotation
// (empty) to MaxFillZRotation (full), over FillTimeInSeconds per fill, and its picture fills
// with the value meanwhile: a turn of a few degrees alone is hard to see.
class MagicBallProgressBar final : public ProgressBar {
public:
    static constexpr float MaxFillZRotation = 0.0f;
    static constexpr float MinFillZRotation = -11.0f;
    static constexpr float FillZRotationRange = 11.0f;

    void OnEnable() override;
    tween::Sequence Fill(int fillAmount) override;
    void ResetProgressBarFiller() override;
    // The needle and the picture at the value, at once.
    void InitializeFillerPosition() override;

    // The needle's angle for `oldValue` between `oldMin` and `oldMax`.
    static float Scale(float oldMin, float oldMax, float oldValue);

private:
    float FilledPart() const;
    float NeedleAngle() const;
};

}  // namespace glimvale
