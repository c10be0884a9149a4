/*
 * Runs the ladder's popup: it shows up to three boxes and moves them up when the first is taken.
 * Opening it opens the offers, builds the boxes from them and subscribes to the hub; clicks and
 * purchases then go to the offers, which decide whether a box is taken. If so, the box list shifts
 * at once and a routine plays the exit, fills the third place and tells the offers when the take
 * is over, or ends in the completion screen when no box is left. Closing can interrupt this at any
 * point, so the leaving box and the flying pictures are tracked outside the list to be removed as
 * well.
 */
#include "ui/events/VerarudIvadodiPanel.h"

#include <string>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "liveops/events/OfferEventConfigurations.h"
#include "liveops/events/VerarudIvadodiEventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/PurchaseService.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/pool/SpriteLibrary.h"
#include "ui/events/VerarudIvadodiReward.h"
#include "ui/rewards/RewardImages.h"
#include "ui/timers/TimerController.h"

namespace glimvale {

// Subscribing and unsubscribing both use this one list, so they cannot drift apart. Its return
// type is deduced, so it has to stay above the methods that call it.
auto VerarudIvadodiPanel::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnButtonClick, &VerarudIvadodiPanel::ButtonClickedEventHandler),
        Handle(EventManager::OnInAppPurchaseCompleted,
               &VerarudIvadodiPanel::InAppPurchaseCompletedEventHandler)};
}

using Constants::ButtonClick;
using engine::Vector3;

namespace {

// Asked of a bundle's first tag to tell whether the whole box is a chest, and of each tag to mark
// its picture.
bool IsChestTag(SpriteTag tag) {
    return tag == SpriteTag::AwardCommonChestV1 || tag == SpriteTag::AwardCommonChestV2 ||
           tag == SpriteTag::AwardCommonChestV3;
}

bool IsGoldOrHeartTag(SpriteTag tag) {
    return tag == SpriteTag::AwardGoldV1 || tag == SpriteTag::AwardGoldV2 ||
           tag == SpriteTag::AwardGoldV3 || tag == SpriteTag::AwardInfiniteHealth;
}

// What a picture of `tag` shows of `bundle`: its amount and the bolder picture it flies off
// with (None when it keeps its own).
struct PictureOf {
    int amount = 0;
    SpriteTag strong = SpriteTag::None;
};

// For a bundle of 50 gold and one bomb, the gold tag gives 50 and no bolder picture, and the bomb
// tag gives 1 with the strong bomb. Tags without a case, chests among them, give 0 and none.
PictureOf GetAmountForSprite(SpriteTag tag, const IAPProductBundle& bundle) {
    switch (tag) {
        case SpriteTag::AwardGoldV1:
        case SpriteTag::AwardGoldV2:
        case SpriteTag::AwardGoldV3:
            return {bundle.goldAmount, SpriteTag::None};
        case SpriteTag::AwardInfiniteHealth:
            // The amount is a duration in minutes here and not a count of items.
            return {bundle.infiniteLifeDurationInMinutes, SpriteTag::None};
        case SpriteTag::AwardBomb:
            return {bundle.bombBoosterAmount, SpriteTag::AwardBombStrong};
        case SpriteTag::AwardRocket:
            return {bundle.rocketBoosterAmount, SpriteTag::AwardRocketStrong};
        case SpriteTag::AwardSpinner:
            return {bundle.spinnerBoosterAmount, SpriteTag::AwardSpinnerStrong};
        case SpriteTag::AwardHammer:
            return {bundle.hammerPowerUpAmount, SpriteTag::AwardHammerStrong};
        case SpriteTag::AwardWreckingBall:
            return {bundle.wreckingBallPowerUpAmount, SpriteTag::AwardWreckingBallStrong};
        case SpriteTag::AwardMagicBrush:
            return {bundle.magicBrushPowerUpAmount, SpriteTag::AwardMagicBrushStrong};
        default:
            return {};
    }
}

// The tween holds a reference that is asked again on each use, so a canvas group destroyed in the
// middle of a fade reads as 0 and is no longer written to.
tween::Tween FadeCanvasGroup(engine::CanvasGroup& canvasGroup, float alpha, float duration) {
    const engine::Ref<engine::CanvasGroup> group(&canvasGroup);
    return tween::To([group] { return group ? group->alpha : 0.0f; },
                     [group](float value) {
                         if (engine::CanvasGroup* shown = group.Get())
                             shown->alpha = value;
                     },
                     alpha, duration)
        .SetTarget(engine::Ref<engine::Object>(&canvasGroup));
}

// A name that is no known tag becomes None instead of failing, and its picture then shows an
// amount of 0.
SpriteTag TagOf(const std::string& name) {
    return Constants::TryParse<SpriteTag>(name).value_or(SpriteTag::None);
}

}  // namespace

// Has to run before the popup is enabled. The offers are created only when the manager, the ladder
// and the library are all present; without them the popup opens with no boxes and the hub handlers
// do nothing.
void VerarudIvadodiPanel::InstallDependencies(
    di::Container& container, VerarudIvadodiEventManager* events,
    const VerarudIvadodiConfiguration* ladder, const BundleLibrary* library,
    ProgressUtilities& progressUtilities, const IAPManager* store, const SpriteLibrary* sprites) {
    _container = &container;
    _events = events;
    _sprites = sprites;
    if (events && ladder && library)
        _offers.emplace(*events, *ladder, *library, progressUtilities, store);
}

// The references are listed by hand, so a new reference field of this class needs its own line
// here; the base class handles its own.
void VerarudIvadodiPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(allRewardsCompleteUI);
    remap.Remap(verarudIvadodiReward);
    remap.Remap(eventTimerController);
    remap.Remap(lockIconToAnimate);
    remap.Remap(rewardImage);
    remap.Remap(rewardsParent);
    remap.Remap(treasureImageAndHeader);
}

void VerarudIvadodiPanel::Awake() {
    _canvasGroup = GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* lock = lockIconToAnimate.Get()) {
        // Read once, before any drop has moved the icon. Both the drop and the closing of the
        // popup put the icon back to this position.
        _lockIconStart = lock->transform().localPosition();
        lock->SetActive(false);
    }
}

// The alpha is restored because the completion fades the popup to 0. The offers must be opened
// before CreateRewards, which asks them for the boxes.
void VerarudIvadodiPanel::OnEnable() {
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        group->alpha = 1.0f;
    if (_offers)
        _offers->Open();
    Panel::OnEnable();
    CreateRewards();
    // The flag keeps the handlers from being subscribed twice, which would make one click count as
    // two.
    if (!_subscribed) {
        SubscribeAll(this, HubHandlers());
        _subscribed = true;
    }
    const VerarudIvadodiEventData* record = _events ? _events->ActiveEvent() : nullptr;
    if (EventTimerController* timer = eventTimerController.Get(); timer && record)
        timer->StartEventTimer(record->EndTimestamp);
}

// The routine is stopped before anything is removed, so it cannot go on with boxes that are gone.
// The rest returns the popup to the state that the next opening expects.
void VerarudIvadodiPanel::OnDisable() {
    Panel::OnDisable();
    if (_take)
        StopCoroutine(_take);
    _take = {};
    RemoveFlyingRewardImages();
    RemoveAllRewards();
    // A box closed in the middle of its exit goes with the others.
    if (VerarudIvadodiReward* leaving = _leavingReward.Get())
        leaving->DestroyWithoutAnimation();
    _leavingReward = {};
    if (_offers)
        _offers->Close();
    // A drop that was cut short may never reach its own end callback, so the icon is hidden and
    // put back here too.
    if (engine::GameObject* lock = lockIconToAnimate.Get()) {
        lock->SetActive(false);
        lock->transform().SetLocalPosition(_lockIconStart);
    }
    if (!_subscribed)
        return;
    UnsubscribeAll(this, HubHandlers());
    _subscribed = false;
}

// Gives null both for a place outside 0 to 2 and for a place without a box.
VerarudIvadodiReward* VerarudIvadodiPanel::Reward(int place) const {
    return place >= 0 && place < VerarudIvadodiOffers::ShownBoxes
               ? _rewards[static_cast<std::size_t>(place)].Get()
               : nullptr;
}

// Old boxes are removed first, so that opening again never doubles them. The two tables have three
// entries, so the offers must not return more than three boxes; with fewer, the remaining places
// stay empty.
void VerarudIvadodiPanel::CreateRewards() {
    RemoveAllRewards();
    if (!_offers)
        return;
    const Vector3 places[] = {firstRewardPosition, secondRewardPosition, thirdRewardPosition};
    const OfferBoxTheme themes[] = {OfferBoxTheme::Gold, OfferBoxTheme::Purple,
                                    OfferBoxTheme::Blue};
    const auto boxes = _offers->Boxes();
    for (std::size_t place = 0; place < boxes.size(); ++place)
        _rewards[place] =
            CreateReward(boxes[place], places[place], themes[place],
                         place == 0 ? IsLockedForFirstReward : IsLockedForSecondAndThirdReward);
}

// Returns null when a template, the container or the bundle is missing. Callers store the result
// as it is, and the code that walks the places skips empty ones.
VerarudIvadodiReward* VerarudIvadodiPanel::CreateReward(const VerarudIvadodiOffers::Box& box,
                                                        Vector3 at, OfferBoxTheme theme,
                                                        bool locked) {
    const VerarudIvadodiReward* boxTemplate = verarudIvadodiReward.Get();
    const RewardImage* pictureTemplate = rewardImage.Get();
    if (!boxTemplate || !pictureTemplate || !_container || !box.bundle)
        return nullptr;
    engine::GameObject& object =
        _container->InstantiatePrefab(boxTemplate->gameObject(), rewardsParent.Get());
    // The index in the name tells the copies apart, for example the template's name followed by 3
    // for the third box of the ladder.
    object.SetName(boxTemplate->gameObject().name() + " " + std::to_string(box.index));
    object.transform().SetLocalPosition(at);
    object.SetActive(true);
    auto* reward = object.GetComponent<VerarudIvadodiReward>();
    reward->index = box.index;
    const IAPProductBundle& bundle = *box.bundle;
    // The first tag alone decides, and the check for an empty list has to come before front(). A
    // chest tag further back marks only its own picture.
    const bool isChest = !bundle.spriteTags.empty() && IsChestTag(TagOf(bundle.spriteTags.front()));
    std::vector<RewardImage*> pictures;
    // A picture is made for each tag, the contents of a chest included; the box is told below
    // whether it is a chest and decides what to show.
    for (const std::string& name : bundle.spriteTags) {
        const SpriteTag tag = TagOf(name);
        engine::GameObject& pictureObject =
            engine::Instantiate(pictureTemplate->gameObject(), &object.transform(), false);
        pictureObject.SetActive(true);
        auto* picture = pictureObject.GetComponent<RewardImage>();
        const PictureOf shown = GetAmountForSprite(tag, bundle);
        picture->isChest = IsChestTag(tag);
        picture->isHammerOrBrush =
            tag == SpriteTag::AwardHammer || tag == SpriteTag::AwardMagicBrush;
        // Without a sprite library the pictures are still made, with empty sprite names.
        const std::string_view sprite = _sprites ? _sprites->GetSprite(tag) : std::string_view();
        const std::string_view strong = _sprites && shown.strong != SpriteTag::None
                                            ? _sprites->GetSprite(shown.strong)
                                            : std::string_view();
        picture->Configure(sprite, shown.amount, rewardImageSize, IsGoldOrHeartTag(tag), strong);
        pictures.push_back(picture);
    }
    // A price is passed on only for a box that can be bought. A free box and a priced one without
    // a store both arrive without it, and the box has the bundle to tell them apart.
    std::optional<std::string> price;
    if (box.priced && box.buyable)
        price = box.price;
    reward->Configure(bundle, std::move(pictures), std::move(price), isChest, locked);
    switch (theme) {
        case OfferBoxTheme::Gold:
            reward->SetGold();
            break;
        case OfferBoxTheme::Purple:
            reward->SetPurple();
            break;
        case OfferBoxTheme::Blue:
            reward->SetBlue();
            break;
    }
    return reward;
}

void VerarudIvadodiPanel::RemoveAllRewards() {
    for (engine::Ref<VerarudIvadodiReward>& reward : _rewards) {
        if (VerarudIvadodiReward* shown = reward.Get())
            shown->DestroyWithoutAnimation();
        reward = {};
    }
}

// The offers have the last word: a box moves only when they accept the click, so a second tap
// during a take changes nothing on the screen.
void VerarudIvadodiPanel::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    if (!_offers)
        return;
    switch (args.ButtonClick) {
        case ButtonClick::VerarudIvadodiFreeBuy:
            if (_offers->FreeBuyClicked())
                TakeFirstReward();
            break;
        case ButtonClick::PaymentProcessContinueButton:
            if (_offers->ContinueClicked())
                TakeFirstReward();
            break;
        case ButtonClick::RewardInfoPopUp:
            OpenFirstChestInfo();
            break;
        default:
            break;
    }
}

void VerarudIvadodiPanel::InAppPurchaseCompletedEventHandler(
    const InAppPurchaseCompletedEventArgs& args) {
    // Only tells the offers about the purchase. The boxes stay where they are until the continue
    // button is reported and the offers accept it.
    if (_offers && args.PurchaseEvent)
        _offers->PurchaseCompleted(args.PurchaseEvent->productId);
}

// The click does not name its box, so the search goes from the first place down and stops at the
// first bundle, whether it is locked or not.
void VerarudIvadodiPanel::OpenFirstChestInfo() {
    for (const engine::Ref<VerarudIvadodiReward>& reward : _rewards)
        if (VerarudIvadodiReward* shown = reward.Get(); shown && shown->IsBundle()) {
            shown->InfoButtonOnClick();
            return;
        }
}

// The offers have taken the first box and placed the box behind the third, if any.
void VerarudIvadodiPanel::TakeFirstReward() {
    // The taken box is kept in a local reference because its place is overwritten next. Boxes 1,
    // 2, 3 become 2, 3 and an empty place, which the routine may fill.
    engine::Ref<VerarudIvadodiReward> taken = _rewards[0];
    _rewards[0] = _rewards[1];
    _rewards[1] = _rewards[2];
    _rewards[2] = {};
    _take = StartCoroutine(MoveBoxesUp(std::move(taken)));
}

// Started only through the handlers, which have checked that the offers exist, so they are used
// here without another check. The list is already shifted: place 0 holds the box that is still
// travelling towards it.
engine::Routine VerarudIvadodiPanel::MoveBoxesUp(engine::Ref<VerarudIvadodiReward> taken) {
    const float part = eachRewardAnimationPartDurationInSeconds;
    // The taken box is in no place any more, so this is how a popup closed during the exit still
    // finds and removes it.
    _leavingReward = taken;
    if (VerarudIvadodiReward* leaving = taken.Get()) {
        PlayRewardImagesExit(leaving->RewardImages());
        leaving->PlayDestroyAnimation(part);
    }
    // An empty first place after the shift means that the last box was taken.
    VerarudIvadodiReward* first = _rewards[0].Get();
    if (!first) {
        co_await ShowCompletion();
        co_return;
    }
    first->SetLockActiveness(false);
    // The box has just hidden its own lock; a separate icon plays the fall in its stead.
    DropLockIcon();
    const auto boxes = _offers->Boxes();
    // Three boxes from the offers mean that there is one to bring in. In a ladder of four, taking
    // the first leaves 2, 3, 4 and creates box 4; taking the second leaves 3, 4 and creates
    // nothing.
    if (boxes.size() == VerarudIvadodiOffers::ShownBoxes && !_rewards[2]) {
        _rewards[2] = CreateReward(boxes[2], rewardCreationPosition, OfferBoxTheme::Blue,
                                   IsLockedForSecondAndThirdReward);
        // The new box starts at scale 0 and grows to full size during the move.
        if (VerarudIvadodiReward* third = _rewards[2].Get())
            third->transform().SetLocalScale({0.0f, 0.0f, 1.0f});
    }
    first->FadeToGold(part);
    if (VerarudIvadodiReward* second = _rewards[1].Get())
        second->FadeToPurple(part);
    // The recolouring has already begun and the travel waits for a share of one part, so the two
    // overlap when the scale is below 1.
    co_await engine::WaitForSeconds{part * animationStartToBoxMoveStartDurationScale};

    tween::Sequence move = tween::Sequence::Create();
    const Vector3 places[] = {firstRewardPosition, secondRewardPosition, thirdRewardPosition};
    for (std::size_t place = 0; place < _rewards.size(); ++place) {
        VerarudIvadodiReward* box = _rewards[place].Get();
        if (!box)
            continue;
        // The moves are joined, so all boxes travel at the same time. Only the height changes, and
        // only the third place also scales.
        move.Join(tween::MoveLocalY(box->transform(), places[place].y, part)
                      .SetEase(boxMoveAnimationCurve));
        if (place == 2)
            move.Join(tween::Scale(box->transform(), 1.0f, part));
    }
    move.SetTarget(engine::Ref<engine::Object>(this));
    co_await tween::WaitForCompletion(move);
    // The button wakes only once the boxes stand still, and the offers are told after that, which
    // ends the take for them.
    if (VerarudIvadodiReward* settled = _rewards[0].Get())
        settled->SetBuyButtonActiveness(true);
    _offers->TakeFinished();
}

void VerarudIvadodiPanel::DropLockIcon() {
    engine::GameObject* lock = lockIconToAnimate.Get();
    if (!lock)
        return;
    lock->transform().SetLocalPosition(_lockIconStart);
    lock->SetActive(true);
    // The end callback holds the icon by reference and the position by value and does not touch
    // the panel itself, so it does nothing if the icon is gone by then.
    const engine::Ref<engine::GameObject> dropped(lock);
    const Vector3 start = _lockIconStart;
    tween::MoveLocalY(lock->transform(), lockIconDropPositionY, lockIconDropDurationInSeconds)
        .SetEase(tween::Ease::InCirc)
        .SetTarget(engine::Ref<engine::Object>(this))
        .OnComplete([dropped, start] {
            if (engine::GameObject* object = dropped.Get()) {
                object->SetActive(false);
                object->transform().SetLocalPosition(start);
            }
        });
}

engine::Routine VerarudIvadodiPanel::ShowCompletion() {
    const float part = eachRewardAnimationPartDurationInSeconds;
    // The box's exit lasts one part, so after two parts it is over before the completion screen
    // appears.
    co_await engine::WaitForSeconds{part * 2.0f};
    float fade = 0.0f;
    if (const VerarudIvadodiRewardCompleteUI* screenTemplate = allRewardsCompleteUI.Get()) {
        // Placed beside the popup and not inside it, so that it stays visible when the popup is
        // hidden at the end.
        engine::GameObject& screen =
            engine::Instantiate(screenTemplate->gameObject(), transform().parent(), false);
        screen.SetName(
            screenTemplate->gameObject().name());  // found by its name, as the popups are
        screen.SetActive(true);
        fade = screen.GetComponent<VerarudIvadodiRewardCompleteUI>()
                   ->BackgroundFadeDurationInSeconds();
    }
    // Hidden just for the fade and shown again after it; with the alpha already at 0 this is not
    // seen, and the next opening finds the header in place.
    if (engine::GameObject* header = treasureImageAndHeader.Get())
        header->SetActive(false);
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        FadeCanvasGroup(*group, 0.0f, fade);
    // Without a screen template the fade time is still 0, so the popup does not linger.
    co_await engine::WaitForSeconds{fade};
    if (engine::GameObject* header = treasureImageAndHeader.Get())
        header->SetActive(true);
    _offers->TakeFinished();
    // Cleared before the popup is hidden: OnDisable runs from that call and would otherwise stop
    // the very routine that is making it.
    _take = {};
    EventManager::VerarudIvadodiAllRewardsComplete();
    // Last: hiding the popup ends this routine. The completion screen's continue closes it in
    // the router.
    if (engine::GameObject* dimming = background.Get())
        dimming->SetActive(false);
    gameObject().SetActive(false);
}

// Each picture's copy grows in at the taken box's place, waits, then fades out while it rises;
// the copies start one after another.
void VerarudIvadodiPanel::PlayRewardImagesExit(
    const std::vector<engine::Ref<RewardImage>>& pictures) {
    const RewardImage* pictureTemplate = rewardImage.Get();
    if (!pictureTemplate)
        return;
    const float duration = eachRewardAnimationPartDurationInSeconds *
                           eachAnimationDurationToRewardAnimationDurationScale;
    // An earlier exit that still runs is cut off. Its copies stay in the list, where only those
    // already destroyed are dropped, so closing the popup can still remove them.
    _rewardImagesExit.Kill();
    _rewardImagesExit = tween::Sequence::Create();
    std::erase_if(_flyingRewardImages,
                  [](const engine::Ref<RewardImage>& copy) { return !copy.Get(); });
    const int count = static_cast<int>(pictures.size());
    // With d for the duration and s for the end scale, the second copy starts at d * s. Each grows
    // for d, rests for d, then rises and fades for d and is destroyed 3 * d after its start.
    float startsAt = 0.0f;
    // Nothing here asks whether a picture is visible on the box, so hidden ones passed in fly off
    // too.
    for (int at = 0; at < count; ++at) {
        const RewardImage* picture = pictures[static_cast<std::size_t>(at)].Get();
        if (!picture)
            continue;
        engine::GameObject& object =
            engine::Instantiate(pictureTemplate->gameObject(), &transform(), false);
        object.SetActive(true);
        auto* copy = object.GetComponent<RewardImage>();
        copy->CopyOtherRewardImage(*picture, rewardImageToFadeAnimationImageScale);
        Vector3 position = rewardTakenAnimationPosition;
        // Copies stand in rows of two, and an odd last one is centred. With three, the first goes
        // left, the second right, and the third stays in the middle one row lower; a single copy
        // keeps the plain position.
        if (count > 1) {
            if (at % 2 == 1)
                position.x += rewardTakenAnimationXOffset;
            else if (at != count - 1)
                position.x -= rewardTakenAnimationXOffset;
            position.y -= rewardTakenAnimationYOffset * static_cast<float>(at / 2);
        }
        engine::Transform& moved = object.transform();
        moved.SetLocalPosition(position);
        moved.SetLocalScale({0.0f, 0.0f, 1.0f});
        const engine::Ref<RewardImage> flying(copy);
        _flyingRewardImages.push_back(flying);
        // Raised once for each copy, at the moment it begins to grow, and not once for the whole
        // box.
        _rewardImagesExit.InsertCallback(startsAt,
                                         [] { EventManager::VerarudIvadodiGiveRewardStart(); });
        _rewardImagesExit.Insert(
            startsAt,
            tween::Scale(moved, copy->animationMaxScale, duration).SetEase(tween::Ease::OutBack));
        _rewardImagesExit.Insert(
            startsAt + 2.0f * duration,
            tween::MoveLocalY(moved, position.y + copy->animationMaxYPosition, duration));
        if (engine::CanvasGroup* group = copy->CanvasGroup())
            _rewardImagesExit.Insert(startsAt + 2.0f * duration,
                                     FadeCanvasGroup(*group, 0.0f, duration));
        // The copy may have been removed earlier by the closing of the popup, so it is looked up
        // again before it is destroyed.
        _rewardImagesExit.InsertCallback(startsAt + 3.0f * duration, [flying] {
            if (RewardImage* done = flying.Get())
                engine::Destroy(done->gameObject());
        });
        // At a scale of 1 the next copy would start just as this one is fully grown; smaller
        // values make them overlap.
        startsAt += duration * rewardFadeAnimationEndDurationScale;
    }
    _rewardImagesExit.SetTarget(engine::Ref<engine::Object>(this));
}

void VerarudIvadodiPanel::RemoveFlyingRewardImages() {
    // A killed sequence no longer reaches the callbacks that destroy the copies, so they are
    // destroyed by hand here.
    _rewardImagesExit.Kill();
    for (const engine::Ref<RewardImage>& copy : _flyingRewardImages)
        if (RewardImage* left = copy.Get())
            engine::Destroy(left->gameObject());
    _flyingRewardImages.clear();
}

}  // namespace glimvale
