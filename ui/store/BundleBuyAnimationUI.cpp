/*
 * Plays the reveal of a bought bundle, then fades it out or sends its contents to their counters.
 * Awake sets the hidden starting state and fills _bundleContents, Initialize switches on the items
 * the bundle has amounts for, and PlayOpening builds one tween sequence from those that are on.
 * The take button arrives as a button event: StayInPlace fades the whole group, while ToMainMenu
 * starts a coroutine that launches the items one by one. Awake has to run before Initialize, whose
 * work rests on the list and the hidden state.
 */
#include "ui/store/BundleBuyAnimationUI.h"

#include <sstream>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/RendererTweens.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "progress/records/IAPProductBundle.h"
#include "ui/flights/RewardFlights.h"

namespace glimvale {

namespace {

using engine::Vector3;

const Vector3 Smallest{BundleBuyAnimationUI::SmallestScale, BundleBuyAnimationUI::SmallestScale,
                       BundleBuyAnimationUI::SmallestScale};

// Minutes as hours in the plain number form: 90 is "1.5", 120 is "2".
std::string Hours(int minutes) {
    // Dividing by 60.0 keeps the fraction that integer division would lose. The stream's default
    // format rounds to six significant digits, so 100 minutes gives "1.66667".
    std::ostringstream text;
    text << minutes / 60.0;
    return text.str();
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* target = object.Get())
        target->SetActive(shown);
}

template <class T>
void Show(const engine::Ref<T>& component, bool shown) {
    if (T* target = component.Get())
        target->gameObject().SetActive(shown);
}

}  // namespace

void BundleBuyAnimationItem::Awake() {
    _flight = gameObject().GetComponent<ObjectFlyingToTaggedObjectComponent>();
}

void BundleBuyAnimationItem::FlyToCounter() {
    if (ObjectFlyingToTaggedObjectComponent* flight = _flight.Get())
        flight->SetTargetAndMove(std::string(Constants::PrizeType2TargetTag.At(PrizeType)));
}

void BundleBuyAnimationItem::SetTexts(const std::string& value) {
    for (const auto& text : texts)
        if (engine::Text* shown = text.Get())
            shown->SetText(value);
}

// _flight is not passed on here because Awake looks it up on the item's own object.
void BundleBuyAnimationItem::RemapReferences(const engine::ObjectRemap& remap) {
    for (auto& text : texts)
        remap.Remap(text);
}

// Each template handle declared in the header goes through the remap, so a new one needs a line
// here too. _bundleContents is left out because Awake fills it from these fields.
void BundleBuyAnimationUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(canvasGroup);
    remap.Remap(background);
    remap.Remap(header);
    remap.Remap(takeContentsButton);
    remap.Remap(takeContentsTextParent);
    remap.Remap(goldAndHeartParent);
    remap.Remap(rocketBombSpinnerParent);
    remap.Remap(hammerWreckingBallMagicBrushParent);
    for (auto* item : {&gold, &heart, &rocket, &rocketRibbon, &bomb, &bombRibbon, &spinner,
                       &spinnerRibbon, &hammer, &wreckingBall, &magicBrush})
        remap.Remap(*item);
}

void BundleBuyAnimationUI::Awake() {
    EventManager::OnButtonClick.Subscribe(this, &BundleBuyAnimationUI::ButtonClickedEventHandler);
    // Lets OnDestroy leave the hub alone when Awake has not run.
    _subscribed = true;
    // The list order is the order of the opening and of the flights: gold first, power-ups last,
    // each ribbon right after its plain item.
    _bundleContents = {gold,  heart,         rocket, rocketRibbon, bomb,      bombRibbon,
                       spinner, spinnerRibbon, hammer, wreckingBall, magicBrush};
    for (const auto& item : _bundleContents)
        if (BundleBuyAnimationItem* shown = item.Get()) {
            shown->gameObject().SetActive(false);
            shown->transform().SetLocalScale(Vector3{});
        }
    if (engine::CanvasGroup* group = canvasGroup.Get())
        group->alpha = 0.0f;
    if (engine::Text* title = header.Get())
        title->transform().SetLocalScale(Smallest);
    // The button stays off until the opening reaches its end, where PlayOpening switches it on.
    Show(takeContentsButton, false);
    if (engine::GameObject* take = takeContentsTextParent.Get()) {
        take->transform().SetLocalScale(Smallest);
        take->SetActive(false);
    }
}

void BundleBuyAnimationUI::OnDestroy() {
    if (_subscribed)
        EventManager::OnButtonClick.Unsubscribe(this, &BundleBuyAnimationUI::ButtonClickedEventHandler);
    _subscribed = false;
}

void BundleBuyAnimationUI::Initialize(const IAPProductBundle& bundle, const std::string& headerName,
                                      Return returnTo) {
    _return = returnTo;
    if (_return == Return::ToMainMenu)
        EventManager::ButtonClicked(Constants::ButtonClick::ClosePanelButton, true);
    if (engine::Text* title = header.Get())
        title->SetText(headerName);
    // Must come before PlayOpening, which skips items that are still off.
    ConfigureItems(bundle);
    PlayOpening();
}

// Switches on the items with an amount and the rows that hold them. Items dropped here do not come
// back, as only Awake fills the list, so one reveal suits one bundle.
void BundleBuyAnimationUI::ConfigureItems(const IAPProductBundle& bundle) {
    Show(goldAndHeartParent, false);
    Show(rocketBombSpinnerParent, false);
    Show(hammerWreckingBallMagicBrushParent, false);
    const auto showItem = [](const engine::Ref<BundleBuyAnimationItem>& item, const std::string& text,
                             const engine::Ref<engine::GameObject>& row) {
        if (BundleBuyAnimationItem* shown = item.Get()) {
            shown->SetTexts(text);
            shown->gameObject().SetActive(true);
        }
        Show(row, true);
    };
    const auto drop = [this](const engine::Ref<BundleBuyAnimationItem>& item) {
        // The argument refers to a field of the reveal, not to an element of the list, so it stays
        // valid while the elements shift.
        std::erase(_bundleContents, item);
    };

    if (bundle.goldAmount > 0)
        showItem(gold, std::to_string(bundle.goldAmount), goldAndHeartParent);
    if (bundle.infiniteLifeDurationInMinutes > 0)
        showItem(heart, Hours(bundle.infiniteLifeDurationInMinutes), goldAndHeartParent);

    // A booster shows its count, or else its infinite time on the ribbon item.
    const struct {
        const engine::Ref<BundleBuyAnimationItem>& plain;
        const engine::Ref<BundleBuyAnimationItem>& ribbon;
        int count;
        int infiniteMinutes;
    } boosters[] = {{rocket, rocketRibbon, bundle.rocketBoosterAmount, bundle.infiniteRocketBoosterDurationInMinutes},
                    {bomb, bombRibbon, bundle.bombBoosterAmount, bundle.infiniteBombBoosterDurationInMinutes},
                    {spinner, spinnerRibbon, bundle.spinnerBoosterAmount,
                     bundle.infiniteSpinnerBoosterDurationInMinutes}};
    for (const auto& booster : boosters) {
        // With 3 rockets and 60 infinite minutes the plain item shows "3" and the ribbon is
        // dropped; with none and 90 minutes the ribbon shows "1.5" and the plain item is dropped.
        // With neither, both stay in the list but off, which is why later steps test whether an
        // item is active.
        if (booster.count > 0) {
            showItem(booster.plain, std::to_string(booster.count), rocketBombSpinnerParent);
            drop(booster.ribbon);
        } else if (booster.infiniteMinutes > 0) {
            showItem(booster.ribbon, Hours(booster.infiniteMinutes), rocketBombSpinnerParent);
            drop(booster.plain);
        }
    }

    const struct {
        const engine::Ref<BundleBuyAnimationItem>& item;
        int count;
    } powerUps[] = {{hammer, bundle.hammerPowerUpAmount},
                    {wreckingBall, bundle.wreckingBallPowerUpAmount},
                    {magicBrush, bundle.magicBrushPowerUpAmount}};
    for (const auto& powerUp : powerUps)
        if (powerUp.count > 0)
            showItem(powerUp.item, std::to_string(powerUp.count), hammerWreckingBallMagicBrushParent);
}

tween::Tween BundleBuyAnimationUI::FadeCanvasGroup(float alpha, float seconds) {
    const engine::Ref<engine::CanvasGroup> target = canvasGroup;
    return tween::To([target] { return target ? target->alpha : 0.0f; },
                     [target](float value) {
                         if (engine::CanvasGroup* group = target.Get())
                             group->alpha = value;
                     },
                     alpha, seconds)
        .SetTarget(engine::Ref<engine::Object>(this));
}

void BundleBuyAnimationUI::PlayOpening() {
    _opening = tween::Sequence::Create();
    // With the default durations and three items the sequence takes 0.5 s for the fade, 0.25 s for
    // the header and its pause, 0.75 s for the items and 0.2 s for the take text, 1.7 s in all.
    _opening.Append(FadeCanvasGroup(1.0f, backgroundFadeDurationInSeconds));
    if (engine::Text* title = header.Get())
        _opening.Append(tween::Scale(title->transform(), 1.0f, scaleDurationInSeconds));
    _opening.AppendInterval(scaleIntervalDurationInSeconds);
    for (const auto& item : _bundleContents) {
        BundleBuyAnimationItem* shown = item.Get();
        if (!shown || !shown->gameObject().activeSelf())
            continue;
        _opening.Append(tween::Scale(shown->transform(), 1.0f, scaleDurationInSeconds).SetEase(tween::Ease::OutBack));
        _opening.AppendInterval(scaleIntervalDurationInSeconds);
    }
    if (engine::GameObject* take = takeContentsTextParent.Get()) {
        // The callbacks run later, when these objects may be gone, so they capture handles that
        // are tested on use instead of raw pointers.
        const engine::Ref<engine::GameObject> text(take);
        const engine::Ref<engine::GameObject> button = takeContentsButton;
        _opening.AppendCallback([text] { Show(text, true); });
        _opening.Append(tween::Scale(take->transform(), 1.0f, scaleDurationInSeconds)
                            .OnComplete([button] { Show(button, true); }));
    } else {
        const engine::Ref<engine::GameObject> button = takeContentsButton;
        _opening.AppendCallback([button] { Show(button, true); });
    }
    _opening.SetTarget(engine::Ref<engine::Object>(this));
}

void BundleBuyAnimationUI::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    // The event carries other buttons too, so only this id counts, and _closing makes a second
    // press do nothing once closing has begun.
    if (args.ButtonClick != Constants::ButtonClick::SkipToContentButton || _closing)
        return;
    _closing = true;
    if (_return == Return::ToMainMenu) {
        SendRewards();
        return;
    }
    const engine::Ref<engine::GameObject> self(&gameObject());
    FadeCanvasGroup(0.0f, canvasGroupFadeDurationInSeconds).OnComplete([self] {
        if (engine::GameObject* reveal = self.Get())
            engine::Destroy(*reveal);
    });
}

void BundleBuyAnimationUI::SendRewards() {
    if (engine::Image* image = background.Get())
        tween::Fade(*image, 0.0f, backgroundFadeDurationInSeconds);
    Show(takeContentsButton, false);
    if (engine::Text* title = header.Get()) {
        const engine::Ref<engine::GameObject> shown(&title->gameObject());
        tween::Scale(title->transform(), 0.0f, scaleDurationInSeconds).OnComplete([shown] { Show(shown, false); });
    }
    StartCoroutine(SendRewardsFlying());
}

engine::Routine BundleBuyAnimationUI::SendRewardsFlying() {
    // The contents leave the reveal first, so their flights outlive it.
    std::vector<engine::Ref<BundleBuyAnimationItem>> sent;
    // The items move up to the reveal's own parent, so destroying the reveal does not take them
    // along in mid-flight.
    engine::Transform* parent = transform().parent();
    for (const auto& item : _bundleContents)
        if (BundleBuyAnimationItem* shown = item.Get(); shown && shown->gameObject().activeInHierarchy()) {
            shown->transform().SetParent(parent);
            sent.push_back(item);
        }
    const engine::Ref<BundleBuyAnimationUI> self(this);
    for (const auto& item : sent) {
        if (BundleBuyAnimationItem* shown = item.Get())
            shown->FlyToCounter();
        // With three items and the default 0.05 s, flights start at about 0, 0.05 and 0.1 s, and
        // the reveal is destroyed at about 0.2 s, after the wait following the last flight and the
        // extra one below.
        co_await engine::WaitForSeconds{waitBetweenRewardsFlyingInSeconds};
        // The reveal can be destroyed during the wait. This test comes before its members are read
        // again; the list of sent items is local to the coroutine.
        if (!self)
            co_return;
    }
    co_await engine::WaitForSeconds{waitBetweenRewardsFlyingInSeconds};
    if (self)
        engine::Destroy(gameObject());
}

}  // namespace glimvale
