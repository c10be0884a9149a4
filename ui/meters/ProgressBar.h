#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Image.h"
#include "platform/tween/Tween.h"

namespace engine {
class Text;
}

namespace glimvale {

// A bar that shows an amount growing towards a maximum. SetMaxValue and SetCurrentValue place
// it without animation; Fill adds to the value and returns the paused sequence that animates
// the change, to which kinds add their own animation (ProgressBarController plays it). The
// parts it moves are set on its object: the filling middle part and the cap at the fill's
// end; a picture on a part is its fill. No part is required. The texts show the value and the
// maximum in decimal; a text destroyed meanwhile is dropped from its list.
class ProgressBar : public engine::MonoBehaviour {
public:
    static constexpr float FillTimeInSeconds = 1.0f;

    // Template values.
    engine::Ref<engine::GameObject> middleFollower;
    engine::Ref<engine::GameObject> rightFollower;
    std::vector<engine::Ref<engine::Text>> currentAmountTexts;
    std::vector<engine::Ref<engine::Text>> targetAmountTexts;
    // The cap's place at zero fill; left at zero, it is where the cap stands when the bar
    // first initialises.
    engine::Vector3 rightFollowerDefaultLocalPosition;

    void Awake() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Once only: takes the cap's default place.
    virtual void Initialize();

    int CurrentValue() const { return _currentValue; }
    int MaxValue() const { return _maxValue; }
    void SetMaxValue(int maxValue);
    // Shows the filler for a value above 0, resets it for 0.
    void SetCurrentValue(int currentValue);
    void UpdateCurrentAmountTexts(int value);
    void UpdateCurrentAmountTexts(std::string_view text);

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
    engine::Image* RightFollowerImage() const;
    // The middle part's width: its picture's.
    float MiddleFollowerWidth() const;
    void SetRightFollowerLocalPosition(const engine::Vector3& position);
    bool IsInitialized() const { return _isInitialized; }

private:
    int _currentValue = 0;
    int _maxValue = 0;
    bool _isInitialized = false;
};

// A theme's task bar: a left cap as well, and the fill is placed, not animated (the screen
// redraws it through SetCurrentValue). The caps stand for one unit each, so the middle part
// shows one less than the value.
class AreaProgressBar final : public ProgressBar {
public:
    // Template value.
    engine::Ref<engine::GameObject> leftFollower;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void InitializeFillerPosition() override;
    void ShowFiller() override;
    void ResetProgressBarFiller() override;

    float MiddleFill() const;
};

// The mega spinner's wins: out of ten, a radial fill with a turning cap, the text "n/10". A
// full bar stays full when reset.
class MegaSpinnerProgressBar final : public ProgressBar {
public:
    static constexpr float FullDegree = 360.0f;
    static constexpr int MaxWins = 10;

    // Template value: shown while the value is above 0.
    engine::Ref<engine::GameObject> fillParent;

    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    tween::Sequence Fill(int fillAmount) override;
    void InitializeFillerPosition() override;
    void ResetProgressBarFiller() override;

    float Fraction() const;

private:
    void ShowValueText();
};

// The DovrasGift chest's three steps, with a green slice shown for each step past the first.
// Emptied by a negative amount it counts down, opening a chest at each value.
class DovrasGiftProgressBar final : public ProgressBar {
public:
    static constexpr float TotalWidth = 870.0f;
    static constexpr float RightLeftTotalWidth = 60.0f;
    static constexpr float RightFollowerOffsetCoefficient = 7.0f;
    static constexpr int Steps = 3;

    // Template values.
    engine::Ref<engine::GameObject> leftFollower;
    engine::Ref<engine::GameObject> greenLeftSlice;
    engine::Ref<engine::GameObject> greenRightSlice;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Initialize() override;
    // No sequence (an empty handle) for a positive amount into a full bar.
    tween::Sequence Fill(int fillAmount) override;
    void InitializeFillerPosition() override;
    void ShowFiller() override;
    void ResetProgressBarFiller() override;

    // The middle part's fill for `value`, within [0, 1].
    float FillFraction(int value) const;
    // Where the cap goes along x for `value`; the cap's own offset is left out at 0.
    float RightFollowerTargetX(int value) const;

private:
    void SetSlices(int value);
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
