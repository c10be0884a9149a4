/*
 * Runs one reward box from filling to removal, and the screen that opens with congratulations and
 * a continue button. Configure gives a box its bundle, pictures, price and lock, then hands over
 * to SetBuyButtonActiveness, which sets whether a click raises a ButtonClicked event or shows a
 * warning, and whether the store button holds the product. SetTheme and FadeTo work on the same
 * two image layers: the first carries the current look, the second fades in over it. A box leaves
 * through PlayDestroyAnimation or DestroyWithoutAnimation; both drop the listeners and set
 * _leaving, which stops the buy button from being armed again.
 */
#include "ui/events/VerarudIvadodiReward.h"

#include <algorithm>
#include <utility>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/localisation/LocalizedString.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "presentation/widgets/ShrinkButton.h"
#include "ui/rewards/RewardImages.h"
#include "ui/store/StoreScreens.h"

namespace glimvale {

using Constants::ButtonClick;
using engine::Vector2;
using engine::Vector3;

namespace {

void SetAlpha(const engine::Ref<engine::Image>& image, float alpha) {
    if (engine::Image* shown = image.Get()) {
        engine::Color color = shown->color();
        color.a = alpha;
        shown->SetColor(color);
    }
}

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* object = image.Get())
        object->gameObject().SetActive(shown);
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get())
        target->SetActive(shown);
}

template <class Apply>
void EachImage(VerarudIvadodiReward::Layer& layer, Apply&& apply) {
    for (engine::Ref<engine::Image>* image : {&layer.background, &layer.sunlight, &layer.buyButton})
        apply(*image);
}

void Remap(const engine::ObjectRemap& remap, VerarudIvadodiReward::Layer& layer) {
    EachImage(layer, [&](engine::Ref<engine::Image>& image) { remap.Remap(image); });
}

}  // namespace

// Centres the elements on x = 0 and returns the size of the whole row. Two images 90 wide with a
// spacing of 10 make a row of 190: x starts at -95, the first centre lands at -50, x moves on to 5
// and the second centre lands at 50. An element without an Image counts as zero wide but still
// takes its spacing. Local scale is not counted, and the pointers must not be null.
Vector2 LayOutInARow(std::span<engine::Transform* const> elements, float spacing) {
    const auto sizeOf = [](const engine::Transform& element) {
        const auto* image = element.gameObject().GetComponent<engine::Image>();
        return image ? image->size() : Vector2{};
    };
    Vector2 size{0.0f, 0.0f};
    for (const engine::Transform* element : elements) {
        size.x += sizeOf(*element).x;
        size.y = std::max(size.y, sizeOf(*element).y);
    }
    // There is one gap fewer than there are elements; the empty case is handled apart because
    // size() - 1 is unsigned and would wrap to a huge number.
    size.x += spacing * static_cast<float>(elements.empty() ? 0 : elements.size() - 1);
    float x = -size.x / 2.0f;
    for (engine::Transform* element : elements) {
        const float half = sizeOf(*element).x / 2.0f;
        element->SetLocalPosition({x + half, 0.0f, 0.0f});
        x += 2.0f * half + spacing;
    }
    return size;
}

// --- The box -------------------------------------------------------------------------------------

VerarudIvadodiReward::VerarudIvadodiReward(const VerarudIvadodiReward& other)
    : MonoBehaviour(other),
      layerOne(other.layerOne),
      layerTwo(other.layerTwo),
      gold(other.gold),
      purple(other.purple),
      blue(other.blue),
      rewardImageParent(other.rewardImageParent),
      rewardInfoPopUp(other.rewardInfoPopUp),
      buyButton(other.buyButton),
      iapButton(other.iapButton),
      infoButtonObject(other.infoButtonObject),
      lockIcon(other.lockIcon),
      tickIcon(other.tickIcon),
      priceTextLocalizeStringEvent(other.priceTextLocalizeStringEvent),
      unableToBuyWarningInfo(other.unableToBuyWarningInfo),
      chestRewardImageScaleFactor(other.chestRewardImageScaleFactor),
      hammerOrBrushRewardImageScaleFactor(other.hammerOrBrushRewardImageScaleFactor),
      rewardImageSpacing(other.rewardImageSpacing),
      rewardImagesMaxWidth(other.rewardImagesMaxWidth),
      index(other.index) {}

// The copy constructor takes these references over as they stand, so they are passed through the
// remap here. A new reference field needs an entry in both places.
void VerarudIvadodiReward::RemapReferences(const engine::ObjectRemap& remap) {
    Remap(remap, layerOne);
    Remap(remap, layerTwo);
    remap.Remap(rewardImageParent);
    remap.Remap(rewardInfoPopUp);
    remap.Remap(buyButton);
    remap.Remap(iapButton);
    for (auto* object : {&infoButtonObject, &lockIcon, &tickIcon, &unableToBuyWarningInfo})
        remap.Remap(*object);
    remap.Remap(priceTextLocalizeStringEvent);
}

// Sets the resting state the animations start from: FadeTo raises the second layer from alpha 0,
// and PlayDestroyAnimation grows the tick from scale 0.
void VerarudIvadodiReward::Awake() {
    EachImage(layerTwo, [](engine::Ref<engine::Image>& image) {
        SetAlpha(image, 0.0f);
        SetShown(image, false);
    });
    if (engine::GameObject* tick = tickIcon.Get()) {
        tick->SetActive(false);
        tick->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    SetShown(unableToBuyWarningInfo, false);
}

// The fade and exit callbacks and the click listener capture this, so they have to be gone before
// the box is.
void VerarudIvadodiReward::OnDestroy() {
    _warning.Kill();
    _fade.Kill();
    _exit.Kill();
    RemoveBuyButtonListeners();
}

// For a chest, rewardImages must hold the chest's own picture at index 0 and its contents behind
// it; otherwise each picture is shown in the row. Null entries are skipped. The bundle is stored
// first because SetBuyButtonActiveness, called last, reads the product id from it.
void VerarudIvadodiReward::Configure(const IAPProductBundle& bundle,
                                     std::vector<RewardImage*> rewardImages,
                                     std::optional<std::string> price, bool isChest,
                                     bool isLocked) {
    _bundle = bundle;
    _isBundle = isChest;
    _price = std::move(price);
    _rewardImages.clear();
    _bundleContents.clear();
    std::vector<RewardImage*> shown;
    for (std::size_t i = 0; i < rewardImages.size(); ++i) {
        RewardImage* picture = rewardImages[i];
        if (!picture)
            continue;
        _rewardImages.emplace_back(picture);
        // Only the width is scaled; the sprite, amount, centring and height are passed back in
        // unchanged. This comes before the chest check, so pictures hidden for the pop-up are
        // adjusted too.
        if (picture->isHammerOrBrush) {
            const Vector2 size = picture->Size();
            picture->Configure(picture->image() ? picture->image()->sprite() : std::string(),
                               picture->AmountOrDuration(),
                               {size.x * hammerOrBrushRewardImageScaleFactor, size.y},
                               picture->IsTextCentered(), picture->StrongSprite());
        }
        // A chest shows only itself; what it holds waits hidden for the pop-up.
        if (isChest && i > 0) {
            picture->gameObject().SetActive(false);
            _bundleContents.emplace_back(&picture->transform());
            continue;
        }
        // Only index 0 gets this far for a chest, and it is scaled in both directions.
        if (isChest) {
            picture->Configure(picture->image() ? picture->image()->sprite() : std::string(),
                               picture->AmountOrDuration(),
                               picture->Size() * chestRewardImageScaleFactor,
                               picture->IsTextCentered(), picture->StrongSprite());
        }
        shown.push_back(picture);
    }
    LayOutShownPictures(shown);
    SetShown(infoButtonObject, isChest);
    SetLockActiveness(isLocked);
    // The localised binding is switched off before the price is written, so that it does not put
    // its own string in the price's place. Without a price the text and the binding are left as
    // they were.
    if (_price && IsPriced()) {
        if (engine::LocalizedString* binding = priceTextLocalizeStringEvent.Get())
            binding->SetEnabled(false);
        if (VerarudIvadodiIAPButton* store = iapButton.Get())
            for (const engine::Ref<engine::Text>& text : store->priceTextList)
                if (engine::Text* written = text.Get())
                    written->SetText(*_price);
    }
    // A locked box still gets its click listener here; that is how a click on it can bring up the
    // warning.
    SetBuyButtonActiveness(!isLocked);
}

void VerarudIvadodiReward::LayOutShownPictures(const std::vector<RewardImage*>& shown) {
    std::vector<engine::Transform*> row;
    for (RewardImage* picture : shown) {
        engine::Transform& at = picture->transform();
        if (engine::Transform* parent = rewardImageParent.Get())
            at.SetParent(parent, false);
        at.SetLocalScale({1.0f, 1.0f, 1.0f});
        row.push_back(&at);
    }
    // A long row shrinks to the room the box has for it.
    const float width = LayOutInARow(row, rewardImageSpacing).x;
    if (engine::Transform* parent = rewardImageParent.Get()) {
        // The scale goes on the parent, so the pictures keep scale 1 and the spacing shrinks with
        // them. A row of 400 with room for 300 gives 0.75; a row that fits, or an empty one of
        // width 0, sets the parent back to 1.
        const float scale = width > rewardImagesMaxWidth ? rewardImagesMaxWidth / width : 1.0f;
        parent->SetLocalScale({scale, scale, 1.0f});
    }
}

void VerarudIvadodiReward::SetLockActiveness(bool active) {
    SetShown(lockIcon, active);
}

// The click listener is added once and stays while the button is inactive, since BuyButtonClicked
// then has to answer with the warning. What follows the active state is the store binding: a
// priced box holds its product only while it can be bought. The two flags make repeated calls with
// the same value harmless.
void VerarudIvadodiReward::SetBuyButtonActiveness(bool active) {
    ShrinkButton* button = buyButton.Get();
    if (_leaving || !button)
        return;
    _buyButtonActive = active && IsBuyable();
    if (!_hasClickToken) {
        _clickToken = button->AddListener([this] { BuyButtonClicked(); });
        _hasClickToken = true;
    }
    VerarudIvadodiIAPButton* store = iapButton.Get();
    if (!IsPriced() || !store)
        return;
    if (_buyButtonActive && !_productBound) {
        store->shrinkButton = button;
        store->SetProductId(_bundle.gameProductId);
        _productBound = true;
    } else if (!_buyButtonActive && _productBound) {
        store->ClearListenersFromButton();
        _productBound = false;
    }
}

// A click has three outcomes. An active button raises the event, with a different id for priced
// and free boxes; an inactive one on a box that could be bought shows the warning; one the store
// cannot sell does nothing. Nothing is granted here.
void VerarudIvadodiReward::BuyButtonClicked() {
    if (_leaving)
        return;
    if (!_buyButtonActive) {
        if (!IsBuyable())
            return;  // the store cannot sell it now; there is nothing to warn of
        if (engine::GameObject* warning = unableToBuyWarningInfo.Get()) {
            warning->SetActive(true);
            const engine::Ref<engine::GameObject> shown(warning);
            // A repeated click restarts the countdown. If the warning lasted two seconds, clicks
            // at 0 and 1.5 would otherwise hide it at 2 instead of 3.5.
            _warning.Kill();
            _warning = tween::Sequence::Create();
            _warning.AppendInterval(WarningShownInSeconds).AppendCallback([shown] {
                if (engine::GameObject* object = shown.Get())
                    object->SetActive(false);
            });
        }
        return;
    }
    EventManager::ButtonClicked(
        IsPriced() ? ButtonClick::VerarudIvadodiPricedBuy : ButtonClick::VerarudIvadodiFreeBuy,
        false);
}

// Can be called more than once, as happens when a box leaves and is then destroyed: the flags are
// cleared even if the button is already gone, so the second call finds nothing to remove.
void VerarudIvadodiReward::RemoveBuyButtonListeners() {
    if (ShrinkButton* button = buyButton.Get(); button && _hasClickToken)
        button->RemoveListener(_clickToken);
    _hasClickToken = false;
    if (VerarudIvadodiIAPButton* store = iapButton.Get(); store && _productBound)
        store->ClearListenersFromButton();
    _productBound = false;
    _buyButtonActive = false;
}

std::size_t VerarudIvadodiReward::BuyButtonListenerCount() const {
    const ShrinkButton* button = buyButton.Get();
    return button ? button->clickAction.ListenerCount() : 0;
}

// Gold is also the fallback for a value outside the enum.
const VerarudIvadodiReward::ThemeLook& VerarudIvadodiReward::Look(OfferBoxTheme theme) const {
    switch (theme) {
        case OfferBoxTheme::Purple:
            return purple;
        case OfferBoxTheme::Blue:
            return blue;
        case OfferBoxTheme::Gold:
            break;
    }
    return gold;
}

// Changes sprites only; alpha and visibility are left to the callers.
void VerarudIvadodiReward::SetLayer(Layer& layer, OfferBoxTheme theme) {
    const ThemeLook& look = Look(theme);
    const std::pair<engine::Ref<engine::Image>*, const std::string*> pictures[] = {
        {&layer.background, &look.background},
        {&layer.sunlight, &look.sunlight},
        {&layer.buyButton, &look.buyButton}};
    for (const auto& [image, sprite] : pictures)
        if (engine::Image* shown = image->Get())
            shown->SetSprite(*sprite);
}

// Settles the box in one look without animation. At the end of FadeTo the first layer takes over
// the sprites the second is showing, at full alpha, before the second is hidden, so the switch
// cannot be seen.
void VerarudIvadodiReward::SetTheme(OfferBoxTheme theme) {
    _theme = theme;
    SetLayer(layerOne, theme);
    EachImage(layerOne, [](engine::Ref<engine::Image>& image) { SetAlpha(image, 1.0f); });
    // The second layer waits with the look the box fades to next.
    SetLayer(layerTwo, theme == OfferBoxTheme::Blue ? OfferBoxTheme::Purple : OfferBoxTheme::Gold);
    EachImage(layerTwo, [](engine::Ref<engine::Image>& image) {
        SetAlpha(image, 0.0f);
        SetShown(image, false);
    });
}

// Cross-fades to the new look: the second layer rises to alpha 1 while the first falls to 0, then
// SetTheme moves the result onto the first layer and frees the second for the next fade.
tween::Sequence VerarudIvadodiReward::FadeTo(OfferBoxTheme theme, float duration) {
    _fade.Kill();
    _fade = tween::Sequence::Create();
    // Done when the sequence runs, not when it is built, so the second layer stays hidden until
    // the fade begins.
    _fade.AppendCallback([this, theme] {
        SetLayer(layerTwo, theme);
        EachImage(layerTwo, [](engine::Ref<engine::Image>& image) { SetShown(image, true); });
    });
    const auto fade = [this, duration](engine::Ref<engine::Image>& image, float alpha) {
        if (engine::Image* shown = image.Get())
            _fade.Join(tween::Fade(*shown, alpha, duration));
    };
    // Takes no time; it gives the joined fades a common start behind the callback that shows the
    // layer.
    _fade.AppendInterval(0.0f);
    EachImage(layerTwo, [&](engine::Ref<engine::Image>& image) { fade(image, 1.0f); });
    EachImage(layerOne, [&](engine::Ref<engine::Image>& image) { fade(image, 0.0f); });
    _fade.AppendCallback([this, theme] { SetTheme(theme); });
    _fade.SetTarget(engine::Ref<engine::Object>(this));
    return _fade;
}

tween::Sequence VerarudIvadodiReward::PlayDestroyAnimation(float durationInSeconds) {
    RemoveBuyButtonListeners();
    _leaving = true;
    // Killing the countdown also drops the callback that would hide the warning, so it is hidden
    // by hand.
    _warning.Kill();
    SetShown(unableToBuyWarningInfo, false);
    _exit = tween::Sequence::Create();
    if (ShrinkButton* button = buyButton.Get()) {
        button->SetInteractable(false);
        _exit.Append(tween::Scale(button->transform(), 0.0f, durationInSeconds * 0.5f));
    }
    if (engine::GameObject* tick = tickIcon.Get()) {
        const engine::Ref<engine::GameObject> shown(tick);
        _exit.AppendCallback([shown] {
            if (engine::GameObject* object = shown.Get())
                object->SetActive(true);
        });
        _exit.Append(tween::Scale(tick->transform(), 1.0f, durationInSeconds * 0.5f));
    }
    _exit.Append(tween::Scale(transform(), 0.0f, durationInSeconds));
    _exit.AppendCallback([this] { engine::Destroy(gameObject()); });
    _exit.SetTarget(engine::Ref<engine::Object>(this));
    return _exit;
}

void VerarudIvadodiReward::DestroyWithoutAnimation() {
    RemoveBuyButtonListeners();
    _leaving = true;
    engine::Destroy(gameObject());
}

// The pop-up is built on the first click and kept; later clicks only show it again, and if it has
// been destroyed a new one is built.
void VerarudIvadodiReward::InfoButtonOnClick() {
    if (!_isBundle)
        return;
    if (RewardInfoPopUpController* shown = _infoPopUp.Get()) {
        shown->gameObject().SetActive(true);
        return;
    }
    const RewardInfoPopUpController* popUpTemplate = rewardInfoPopUp.Get();
    if (!popUpTemplate)
        return;
    engine::GameObject& object =
        engine::Instantiate(popUpTemplate->gameObject(), &transform(), false);
    // Stays hidden while it is placed, filled and sized; the last step shows it.
    object.SetActive(false);
    // The pop-up is laid out by its rectangle, which the layout places in the space of the
    // nearest rectangle above it: the offset of the pictures' place from there.
    Vector3 at{};
    const engine::Transform* step = rewardImageParent.Get();
    // Adds up local positions until a transform with a rectangle is reached, whose own position is
    // not counted. A pictures' place at (0, 20) under a plain transform at (10, -5) gives (10,
    // 15); if the place has a rectangle itself, the offset is zero.
    for (; step && !step->gameObject().GetComponent<engine::RectTransform>(); step = step->parent())
        at = at + step->localPosition();
    if (auto* rect = object.GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({at.x, at.y + popUpTemplate->markerPositionOffsetY});
    else
        object.transform().SetLocalPosition(at);
    // Needs no null check: the object was cloned from one that carries this component.
    auto* popUp = object.GetComponent<RewardInfoPopUpController>();
    // Configure switched these off, so they are turned on again before they are handed over.
    for (const engine::Ref<engine::Transform>& content : _bundleContents)
        if (engine::Transform* picture = content.Get())
            picture->gameObject().SetActive(true);
    popUp->CreateImages(_bundleContents);
    // The pictures and the plus signs between them, side by side; the pop-up grows round them.
    if (engine::RectTransform* content = popUp->parentRectTransform.Get()) {
        std::vector<engine::Transform*> row(content->transform().children().begin(),
                                            content->transform().children().end());
        content->SetSizeDelta(LayOutInARow(row, rewardImageSpacing));
    }
    popUp->SetMarkerOrientation(MarkerSide::Bottom, MarkerColumn::Center);
    object.SetActive(true);
    _infoPopUp = popUp;
}

// --- The completion screen -----------------------------------------------------------------------

void VerarudIvadodiRewardCompleteUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(background);
    for (auto* text : {&congratulationsText, &continueText, &header})
        remap.Remap(*text);
    remap.Remap(continueButton);
    remap.Remap(tickIcon);
    remap.Remap(title);
}

// Puts every part at the start of the opening that OnEnable plays: the title at its start
// location, texts and tick tiny, background and continue button off.
void VerarudIvadodiRewardCompleteUI::Awake() {
    if (engine::Transform* moved = title.Get())
        moved->SetLocalPosition(titleStartLocation);
    if (engine::Image* shown = background.Get())
        shown->gameObject().SetActive(false);
    const Vector3 tiny{StartingScale, StartingScale, 1.0f};
    for (const engine::Ref<engine::Text>* text : {&header, &continueText, &congratulationsText})
        if (engine::Text* shown = text->Get())
            shown->transform().SetLocalScale(tiny);
    if (engine::GameObject* tick = tickIcon.Get())
        tick->transform().SetLocalScale(tiny);
    if (engine::GameObject* button = continueButton.Get()) {
        button->SetActive(false);
        if (auto* clickable = button->GetComponent<engine::Button>()) {
            _continueToken = clickable->onClick.Subscribe([this] { ContinueButtonOnclick(); });
            _continueClickable = clickable;
        }
    }
}

// Plays the opening in sequence, with only the header running alongside the title. With a wait of
// 0.5, a title move of 1, texts of 0.3 and a tick of 0.2 seconds, the title moves from 0.5 to 1.5,
// the two texts follow until 2.1, the tick until 2.3, and only then does the continue button
// appear.
void VerarudIvadodiRewardCompleteUI::OnEnable() {
    _opening.Kill();
    _opening = tween::Sequence::Create();
    // Only a wait as far as this sequence goes: the background is switched on at once when the
    // title starts to move.
    _opening.AppendInterval(backgroundFadeDurationInSeconds);
    if (engine::Transform* moved = title.Get()) {
        const engine::Ref<engine::Image> shownBackground = background;
        _opening.Append(tween::MoveLocal(*moved, titleEndLocation, titleAnimationDurationInSeconds)
                            .SetEase(tween::Ease::OutBack)
                            .OnStart([shownBackground] {
                                if (engine::Image* shown = shownBackground.Get())
                                    shown->gameObject().SetActive(true);
                            }));
    }
    if (engine::Text* shown = header.Get())
        _opening.Join(tween::Scale(shown->transform(), 1.0f, textPartsScaleDurationInSeconds));
    for (const engine::Ref<engine::Text>* text : {&congratulationsText, &continueText})
        if (engine::Text* shown = text->Get())
            _opening.Append(
                tween::Scale(shown->transform(), 1.0f, textPartsScaleDurationInSeconds));
    if (engine::GameObject* tick = tickIcon.Get())
        _opening.Append(tween::Scale(tick->transform(), 1.0f, tickIconAnimationDurationInSeconds));
    // The callback holds a reference of its own and checks it when it runs, as the button may be
    // gone by then.
    const engine::Ref<engine::GameObject> button = continueButton;
    _opening.AppendCallback([button] {
        if (engine::GameObject* shown = button.Get())
            shown->SetActive(true);
    });
    _opening.SetTarget(engine::Ref<engine::Object>(this));
}

// The continue listener captures this, so it is removed with the screen; the reference is empty if
// Awake found no button to subscribe to.
void VerarudIvadodiRewardCompleteUI::OnDestroy() {
    _opening.Kill();
    if (engine::Button* clickable = _continueClickable.Get())
        clickable->onClick.Unsubscribe(_continueToken);
}

void VerarudIvadodiRewardCompleteUI::ContinueButtonOnclick() {
    engine::Destroy(gameObject());
}

}  // namespace glimvale
