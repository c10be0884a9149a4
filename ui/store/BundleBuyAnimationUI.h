#pragma once

#include <string>
#include <vector>

#include "core/constants/Constants.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace glimvale {

struct ButtonClickEventArgs;
struct IAPProductBundle;
class ObjectFlyingToTaggedObjectComponent;

// One kind of content of a bundle reveal: its amount in its texts, and the flight of its
// object's own that takes it to its counter.
class BundleBuyAnimationItem final : public engine::MonoBehaviour {
public:
    // Template values.
    std::vector<engine::Ref<engine::Text>> texts;
    Constants::PrizeType PrizeType = Constants::PrizeType::Gold;  // the counter it flies to

    void Awake() override;
    void SetTexts(const std::string& value);
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // Sends the item to its counter; it lands where it is when it has no flight.
    void FlyToCounter();

private:
    engine::Ref<ObjectFlyingToTaggedObjectComponent> _flight;
};

// The reveal of a bought bundle: the header with the pack's name, then each kind of content
// the bundle holds scaling in, row by row, then the take button (5001). A reveal that stays
// in place then fades out; one that returns to the main menu sends each shown content to its
// counter there, one after another, and is gone after the last. A count beats the infinite minutes of the same booster: the
// plain item shows and its ribbon stays out. Subscribed from its creation to its destruction.
class BundleBuyAnimationUI final : public di::Injectable<BundleBuyAnimationUI> {
public:
    // Whether the reveal goes back to the main menu: it closes the open popups first.
    enum class Return { StayInPlace, ToMainMenu };

    static constexpr float SmallestScale = 0.0001f;

    // Template values.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> header;
    engine::Ref<engine::GameObject> takeContentsButton;
    engine::Ref<engine::GameObject> takeContentsTextParent;
    engine::Ref<engine::GameObject> goldAndHeartParent;
    engine::Ref<engine::GameObject> rocketBombSpinnerParent;
    engine::Ref<engine::GameObject> hammerWreckingBallMagicBrushParent;
    engine::Ref<BundleBuyAnimationItem> gold, heart, rocket, rocketRibbon, bomb, bombRibbon,
        spinner, spinnerRibbon, hammer, wreckingBall, magicBrush;
    float scaleDurationInSeconds = 0.2f;
    float scaleIntervalDurationInSeconds = 0.05f;
    float backgroundFadeDurationInSeconds = 0.5f;
    float waitBetweenRewardsFlyingInSeconds = 0.05f;
    float canvasGroupFadeDurationInSeconds = 0.75f;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void Initialize(const IAPProductBundle& bundle, const std::string& headerName, Return returnTo);

    // The items to show, in the order they appear.
    const std::vector<engine::Ref<BundleBuyAnimationItem>>& Contents() const { return _bundleContents; }
    bool IsOpening() const { return _opening.IsActive(); }

private:
    void ConfigureItems(const IAPProductBundle& bundle);
    void PlayOpening();
    void ButtonClickedEventHandler(const ButtonClickEventArgs& args);
    tween::Tween FadeCanvasGroup(float alpha, float seconds);
    void SendRewards();
    engine::Routine SendRewardsFlying();

    std::vector<engine::Ref<BundleBuyAnimationItem>> _bundleContents;
    Return _return = Return::StayInPlace;
    tween::Sequence _opening;
    bool _subscribed = false;
    bool _closing = false;
};

}  // namespace glimvale
