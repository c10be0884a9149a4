#pragma once

// One offer box of the weekly ladder and the screen shown after its last box.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/tween/Tween.h"
#include "progress/records/IAPProductBundle.h"

namespace engine {
class Button;
class Image;
class LocalizedString;
class Text;
class Transform;
}  // namespace engine

namespace glimvale {

class RewardImage;
class RewardInfoPopUpController;
class ShrinkButton;
class VerarudIvadodiIAPButton;

// Puts the elements side by side, centred on their parent's origin, `spacing` apart, each as
// wide as its picture; returns the row's size.
engine::Vector2 LayOutInARow(std::span<engine::Transform* const> elements, float spacing);

// The three looks of a box: gold for the box that can be taken, purple and blue for the
// locked ones behind it.
enum class OfferBoxTheme { Gold, Purple, Blue };

// One box of the ladder: the pictures and price of one bundle in one of three themes, its buy
// button, a chest's contents in an information pop-up, the cross-fade to a new theme as the
// boxes move up, and its exit when taken.
//
// The buy button has one listener of the box's own for the box's life, however often its
// activeness is set: inactive it shows the warning; active, a free box reports
// VerarudIvadodiFreeBuy and a priced one VerarudIvadodiPricedBuy while its store button
// (bound to the product once) starts the purchase. A priced box the store cannot price is
// never active. The exit takes the button away the moment it starts, so a tap during the
// exit neither warns nor reports.
class VerarudIvadodiReward final : public engine::MonoBehaviour {
public:
    static constexpr float WarningShownInSeconds = 1.5f;

    // The pictures of one theme.
    struct ThemeLook {
        std::string background;
        std::string sunlight;
        std::string buyButton;
    };
    // One of the two layers of pictures; the second is used for the cross-fades.
    struct Layer {
        engine::Ref<engine::Image> background;
        engine::Ref<engine::Image> sunlight;
        engine::Ref<engine::Image> buyButton;
    };

    // Template values.
    Layer layerOne;
    Layer layerTwo;
    ThemeLook gold;
    ThemeLook purple;
    ThemeLook blue;
    engine::Ref<engine::Transform> rewardImageParent;
    engine::Ref<RewardInfoPopUpController> rewardInfoPopUp;  // template
    engine::Ref<ShrinkButton> buyButton;
    engine::Ref<VerarudIvadodiIAPButton> iapButton;
    engine::Ref<engine::GameObject> infoButtonObject;
    engine::Ref<engine::GameObject> lockIcon;
    engine::Ref<engine::GameObject> tickIcon;
    engine::Ref<engine::LocalizedString> priceTextLocalizeStringEvent;
    engine::Ref<engine::GameObject> unableToBuyWarningInfo;
    float chestRewardImageScaleFactor = 1.6f;
    float hammerOrBrushRewardImageScaleFactor = 0.8f;
    float rewardImageSpacing = 10.0f;
    float rewardImagesMaxWidth = 440.0f;
    int index = 0;  // 1-based place of its bundle in the ladder

    VerarudIvadodiReward() = default;
    // A copy has the template's values, none of its state or listeners.
    VerarudIvadodiReward(const VerarudIvadodiReward& other);

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // `price` is the store's price of a priced box, none while the store cannot price it (the
    // box then cannot be bought) and none for a free box (which keeps its localised text).
    // The pictures must lie under this box.
    void Configure(const IAPProductBundle& bundle, std::vector<RewardImage*> rewardImages,
                   std::optional<std::string> price, bool isChest, bool isLocked);
    void SetBuyButtonActiveness(bool active);
    void SetLockActiveness(bool active);
    void SetGold() { SetTheme(OfferBoxTheme::Gold); }
    void SetPurple() { SetTheme(OfferBoxTheme::Purple); }
    void SetBlue() { SetTheme(OfferBoxTheme::Blue); }
    tween::Sequence FadeToGold(float duration) { return FadeTo(OfferBoxTheme::Gold, duration); }
    tween::Sequence FadeToPurple(float duration) { return FadeTo(OfferBoxTheme::Purple, duration); }
    // The exit: the buy button shrinks away, the tick grows, the box shrinks and is destroyed.
    tween::Sequence PlayDestroyAnimation(float durationInSeconds);
    void DestroyWithoutAnimation();
    // Shows a chest's contents; made on the first click.
    void InfoButtonOnClick();

    const IAPProductBundle& Bundle() const { return _bundle; }
    bool IsBundle() const { return _isBundle; }
    bool IsPriced() const { return _bundle.gameProductId != Constants::GameProductId::None; }
    bool IsBuyable() const { return !IsPriced() || _price.has_value(); }
    bool IsBuyButtonActive() const { return _buyButtonActive; }
    bool IsLeaving() const { return _leaving; }
    OfferBoxTheme Theme() const { return _theme; }
    const std::vector<engine::Ref<RewardImage>>& RewardImages() const { return _rewardImages; }
    RewardInfoPopUpController* InfoPopUp() const { return _infoPopUp.Get(); }
    // The listeners on the buy button: the box's own and, while bound, its store button's.
    std::size_t BuyButtonListenerCount() const;

private:
    void BuyButtonClicked();
    void SetTheme(OfferBoxTheme theme);
    void SetLayer(Layer& layer, OfferBoxTheme theme);
    tween::Sequence FadeTo(OfferBoxTheme theme, float duration);
    void LayOutShownPictures(const std::vector<RewardImage*>& shown);
    void RemoveBuyButtonListeners();
    const ThemeLook& Look(OfferBoxTheme theme) const;

    IAPProductBundle _bundle;
    bool _isBundle = false;
    std::optional<std::string> _price;
    std::vector<engine::Ref<RewardImage>> _rewardImages;
    std::vector<engine::Ref<engine::Transform>> _bundleContents;  // a chest's, for the pop-up
    engine::Ref<RewardInfoPopUpController> _infoPopUp;
    engine::Signal<>::Token _clickToken{};
    bool _hasClickToken = false;
    bool _productBound = false;
    bool _buyButtonActive = false;
    bool _leaving = false;
    OfferBoxTheme _theme = OfferBoxTheme::Gold;
    tween::Sequence _warning;
    tween::Sequence _fade;
    tween::Sequence _exit;
};

// The screen after the last box of the ladder: the title moves in over the background, the
// texts grow one after another, then the tick and the continue button, whose click destroys
// the screen (its report closes the popup in the router). A copy listens to its own button.
class VerarudIvadodiRewardCompleteUI final : public engine::MonoBehaviour {
public:
    static constexpr float StartingScale = 0.0001f;

    // Template values.
    engine::Ref<engine::Image> background;
    float backgroundFadeDurationInSeconds = 0.5f;
    engine::Ref<engine::Text> congratulationsText;
    engine::Ref<engine::Text> continueText;
    engine::Ref<engine::GameObject> continueButton;
    engine::Ref<engine::Text> header;
    float textPartsScaleDurationInSeconds = 0.25f;
    engine::Ref<engine::GameObject> tickIcon;
    float tickIconAnimationDurationInSeconds = 0.3f;
    engine::Ref<engine::Transform> title;
    float titleAnimationDurationInSeconds = 0.5f;
    engine::Vector3 titleStartLocation{0.0f, 1200.0f, 0.0f};
    engine::Vector3 titleEndLocation{0.0f, 420.0f, 0.0f};

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

    void ContinueButtonOnclick();
    float BackgroundFadeDurationInSeconds() const { return backgroundFadeDurationInSeconds; }

private:
    tween::Sequence _opening;
    engine::Ref<engine::Button> _continueClickable;
    engine::Signal<>::Token _continueToken{};
};

}  // namespace glimvale
