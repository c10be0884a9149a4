/*
 * Shows the event popup's pages, draws the prize of a step, and runs the screens that hand earned
 * steps over. The reward screen splits its steps into single prizes and packages, flies the
 * singles off one after another, then opens the package screen beside itself and destroys itself.
 * Both screens take the disappearance of the flown objects as the signal to go on, so an object
 * that cannot fly is destroyed instead. Prizes are drawn from the active event's record by step
 * index, and the index is kept so that a progress event or a new activation redraws the same step.
 */
#include "ui/events/ZuzidUvuzRewards.h"

#include <algorithm>
#include <string>

#include "core/constants/Constants.h"
#include "core/events/EventManager.h"
#include "liveops/events/ZuzidUvuzEventManager.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/RendererTweens.h"
#include "platform/ui/Selectable.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "presentation/text/TextEffects.h"
#include "progress/records/PrizeUtilities.h"
#include "ui/flights/RewardFlights.h"

namespace glimvale {

using Constants::ButtonClick;
using Constants::PrizeType;

namespace {

void SetAllActive(std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
    for (engine::Ref<engine::GameObject>& object : objects)
        if (engine::GameObject* shown = object.Get())
            shown->SetActive(active);
}

}  // namespace

// --- ZuzidUvuzEventPanel -----------------------------------------------------------------

void ZuzidUvuzEventPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    for (auto* page : {&introPage, &mainPage, &infoPage})
        remap.Remap(*page);
}

// Reads each page's own active flag in the order intro, main, info, and gives null when none is
// on.
engine::GameObject* ZuzidUvuzEventPanel::ShownPage() const {
    for (const auto* page : {&introPage, &mainPage, &infoPage})
        if (engine::GameObject* shown = page->Get(); shown && shown->activeSelf())
            return shown;
    return nullptr;
}

void ZuzidUvuzEventPanel::Show(engine::GameObject* page) {
    // A missing page leaves the present one standing, and a page that is already on is not
    // switched again.
    if (!page || page->activeSelf())
        return;
    // The others go off before the new page comes on, so two pages are not active together.
    for (const auto* other : {&introPage, &mainPage, &infoPage})
        if (engine::GameObject* hidden = other->Get(); hidden && hidden != page)
            hidden->SetActive(false);
    page->SetActive(true);
}

void ZuzidUvuzEventPanel::OnEnable() {
    Panel::OnEnable();
    // Show returns early for an active page, so all pages go off first; otherwise one left on from
    // the last opening could stay beside the chosen one.
    for (const auto* page : {&introPage, &mainPage, &infoPage})
        if (engine::GameObject* hidden = page->Get())
            hidden->SetActive(false);
    EventManager::OnButtonClick.Subscribe(this, &ZuzidUvuzEventPanel::ButtonClickedEventHandler);
    TutorialCompletionData& flags = _progress->TutorialCompletionData();
    // The restart flag outweighs completion: with both set the intro comes up again, and with
    // completion alone the main page does.
    if (flags.ZuzidUvuzTutorialCompleted && !flags.RestartZuzidUvuzEvent) {
        Show(mainPage.Get());
        return;
    }
    Show(introPage.Get());
    // Cleared as soon as the intro is up, so a restart brings it back for one opening; after that
    // the completion flag decides again.
    flags.SetPropertyAndMarkDirty(&TutorialCompletionData::RestartZuzidUvuzEvent, false);
    _progress->SyncProgressWithFirestoreAsyncFireAndForget();
}

void ZuzidUvuzEventPanel::OnDisable() {
    Panel::OnDisable();
    // Written on every disable, whichever page was up, and read by the next OnEnable.
    _progress->TutorialCompletionData().SetPropertyAndMarkDirty(&TutorialCompletionData::ZuzidUvuzTutorialCompleted,
                                                                 true);
    _progress->SyncProgressWithFirestoreAsyncFireAndForget();
    // Pairs with the subscription in OnEnable, so reopening the panel does not handle a click
    // twice.
    EventManager::OnButtonClick.Unsubscribe(this, &ZuzidUvuzEventPanel::ButtonClickedEventHandler);
}

void ZuzidUvuzEventPanel::ButtonClickedEventHandler(const ButtonClickEventArgs& args) {
    switch (args.ButtonClick) {
    // The intro's button and the info page's Back both report this value, so both lead to the main
    // page.
    case ButtonClick::SkipToContentButton: Show(mainPage.Get()); break;
    case ButtonClick::OpenZuzidUvuzInfoButton: Show(infoPage.Get()); break;
    default: break;
    }
}

// --- ZuzidUvuzObjectFlyingToTaggedObjectComponent ---------------------------------------

void ZuzidUvuzObjectFlyingToTaggedObjectComponent::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(flight);
    remap.Remap(impactParticles);
}

void ZuzidUvuzObjectFlyingToTaggedObjectComponent::SetTargetAndMove(std::string tag) {
    if (ParticleSystemGroup* particles = impactParticles.Get())
        particles->Play(false);
    // Callers wait until the object is gone. Without a flight nothing would carry it away, so it
    // is destroyed here to let that wait end.
    if (ObjectFlyingToTaggedObjectComponent* flown = flight.Get())
        flown->SetTargetAndMove(std::move(tag));
    else
        engine::Destroy(gameObject());
}

// --- ZuzidUvuzPrize ----------------------------------------------------------------------

void ZuzidUvuzPrize::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(prizeImage);
    remap.Remap(prizeText);
    remap.Remap(prizeTextCurve);
    remap.Remap(flight);
}

void ZuzidUvuzPrize::Awake() {
    // Subscribed from Awake until OnDestroy rather than while enabled, so a hidden prize also
    // follows progress updates.
    EventManager::OnPrizeProgressUpdated.Subscribe(this, &ZuzidUvuzPrize::Updated);
    _subscribed = true;
}

void ZuzidUvuzPrize::OnDestroy() {
    // Guards the case where the object is destroyed without Awake having run.
    if (_subscribed)
        EventManager::OnPrizeProgressUpdated.Unsubscribe(this, &ZuzidUvuzPrize::Updated);
    _subscribed = false;
}

// Redraws the remembered step, so an index set while the object was inactive survives its
// activation.
void ZuzidUvuzPrize::OnEnable() { SetPrize(_shownStep); }

void ZuzidUvuzPrize::SetPrize(int index) {
    // Stored before any early return, so a later update can draw this step once an event is there.
    _shownStep = index;
    // The amount is switched on again only for a single prize, so a package or a missing step does
    // not keep an old number.
    if (engine::Text* text = prizeText.Get())
        text->gameObject().SetActive(false);
    const PrizeBarData* record = _events ? _events->ActiveEvent() : nullptr;
    if (!record)
        return;
    // A fixed number wins over the argument: prizeNumberOnPrizeList 3 gives step 2 whatever index
    // says. Otherwise -1 gives the current step and 4 gives step 4.
    const int step = doesPrizeHaveCertainNumber ? prizeNumberOnPrizeList - 1 : index < 0 ? record->CurrentStep : index;
    // With five packages the valid steps are 0 to 4; a current step of 5 ends here and the picture
    // stays as it was.
    if (step < 0 || step >= static_cast<int>(record->TasksAndPrizePackages.size()))
        return;
    const TaskAndPrizePackageData& package = record->TasksAndPrizePackages[step];
    // The package sprite, not the number of prizes, selects the package look. An empty prize list
    // also ends here, so front() below has an element to return.
    if (!package.PackageSprite.empty() || package.Prizes.empty()) {
        if (engine::Image* image = prizeImage.Get())
            image->SetSprite(package.PackageSprite);
        return;
    }
    const PrizeData& prize = package.Prizes.front();
    if (engine::Image* image = prizeImage.Get())
        image->SetSprite(prize.PrizeSpriteWithRibbon);
    if (engine::Text* text = prizeText.Get()) {
        text->SetText(std::to_string(PrizeUtilities::GetPrizeAmount(prize)));
        text->gameObject().SetActive(true);
    }
    // Set both ways on each draw, so the curve of an earlier step does not linger. Gold of 999
    // stays flat and 1000 is curved; a timed prize is curved at any amount.
    if (CurveText* curve = prizeTextCurve.Get())
        curve->SetEnabled(prize.IsDurationPrize() || (prize.IsGoldPrize() && prize.Amount >= TextCurveGoldAmount));
}

// --- ZuzidUvuzEventMainPageGiftUI --------------------------------------------------------

void ZuzidUvuzEventMainPageGiftUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(zuzidUvuzPrize);
    for (auto* list : {&claimedOffChildren, &claimedOnChildren})
        for (engine::Ref<engine::GameObject>& object : *list)
            remap.Remap(object);
}

void ZuzidUvuzEventMainPageGiftUI::OnEnable() {
    // Worked out once and kept. Among five siblings the last, at index 4, gives 5 - 1 - 4 = 0, and
    // the first gives 4.
    if (_index < 0)
        if (const engine::Transform* parent = transform().parent())
            _index = parent->childCount() - 1 - transform().GetSiblingIndex();
    const PrizeBarData* record = _events ? _events->ActiveEvent() : nullptr;
    // With CurrentStep 2, steps 0 and 1 are claimed, while step 2 is still being filled. Without
    // an active event no slot counts as claimed.
    const bool claimed = record && _index < record->CurrentStep;
    SetAllActive(claimedOffChildren, !claimed);
    SetAllActive(claimedOnChildren, claimed);
    // The slot passes its own step, because a prize left at -1 would show the current step in each
    // slot.
    if (!claimed)
        if (ZuzidUvuzPrize* prize = zuzidUvuzPrize.Get())
            prize->SetPrize(_index);
}

// --- PrizeBarPackageRewardController -----------------------------------------------------

void PrizeBarPackageRewardController::RemapReferences(const engine::ObjectRemap& remap) {
    for (engine::Ref<engine::GameObject>& object : prizeObjects)
        remap.Remap(object);
    for (engine::Ref<engine::Text>& text : prizeTexts)
        remap.Remap(text);
    for (engine::Ref<TextEqualizerWithIcon>& text : prizeShadowTextEqualizer)
        remap.Remap(text);
    remap.Remap(closeButton);
}

void PrizeBarPackageRewardController::Awake() {
    if (engine::Button* button = closeButton.Get())
        button->onClick.Subscribe([this] { WaitAnimationsAndDestroy(); });
}

void PrizeBarPackageRewardController::Initialize(std::vector<int> amounts) {
    _amounts = std::move(amounts);
    _shown = 0;
    // Show reads the amount at _shown, so an empty list has to close the screen before that.
    if (_amounts.empty()) {
        engine::Destroy(gameObject());
        return;
    }
    Show();
}

void PrizeBarPackageRewardController::Show() {
    const std::string shown = std::string(AmountTextPrefix) + std::to_string(_amounts[_shown]);
    for (engine::Ref<engine::Text>& text : prizeTexts)
        if (engine::Text* written = text.Get())
            written->SetText(shown);
    // Comes after the texts are written, since the equalizers copy from them.
    for (engine::Ref<TextEqualizerWithIcon>& text : prizeShadowTextEqualizer)
        if (TextEqualizerWithIcon* copy = text.Get())
            copy->UpdateText();
    gameObject().SetActive(true);
}

void PrizeBarPackageRewardController::WaitAnimationsAndDestroy() {
    // Presses during the flight are ignored, so one press moves on by one amount.
    if (_waiting)
        return;
    _waiting = true;
    for (engine::Ref<engine::GameObject>& object : prizeObjects)
        if (engine::GameObject* prize = object.Get()) {
            // Either branch ends with the object gone, which is what WaitAndGoOn waits for.
            if (auto* flight = prize->GetComponent<ZuzidUvuzObjectFlyingToTaggedObjectComponent>())
                flight->SetTargetAndMove(std::string(Constants::Tags::MainMenuPlayLevelButton));
            else
                engine::Destroy(*prize);
        }
    StartCoroutine(WaitAndGoOn());
}

engine::Routine PrizeBarPackageRewardController::WaitAndGoOn() {
    // A reference to a destroyed object yields null, so the wait ends when none is left; an empty
    // list passes at once.
    co_await engine::WaitUntil{[this] {
        return std::ranges::none_of(prizeObjects, [](const auto& object) { return object.Get() != nullptr; });
    }};
    // Released before the next amount is shown, so the button works for it.
    _waiting = false;
    // With amounts 50 and 20, the first press moves _shown to 1 and shows 20; the second makes it
    // 2 and closes the screen.
    if (++_shown < _amounts.size()) {
        Show();
        co_return;
    }
    engine::Destroy(gameObject());
}

// --- ZuzidUvuzRewardUI -------------------------------------------------------------------

void ZuzidUvuzRewardUI::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(background);
    remap.Remap(headerAndButton);
    remap.Remap(packageRewardsUIPrefab);
    for (engine::Ref<ZuzidUvuzPrize>& place : prizeLocations)
        remap.Remap(place);
    remap.Remap(sendButton);
}

void ZuzidUvuzRewardUI::Awake() {
    if (engine::Button* button = sendButton.Get())
        button->onClick.Subscribe([this] { SendRewards(); });
}

void ZuzidUvuzRewardUI::Initialize(const std::vector<EarnedPrizeStep>& earned) {
    _singles.clear();
    _packages.clear();
    // Two or more prizes make a package; a step with one prize, or none, goes to the singles.
    for (const EarnedPrizeStep& step : earned)
        (step.step.Prizes.size() > 1 ? _packages : _singles).push_back(step);
    // Singles beyond MaxRewards are dropped from this screen; packages are not limited.
    if (_singles.size() > static_cast<std::size_t>(MaxRewards))
        _singles.resize(MaxRewards);
    SetRewards();
}

void ZuzidUvuzRewardUI::SetRewards() {
    for (std::size_t i = 0; i < prizeLocations.size(); ++i)
        if (ZuzidUvuzPrize* place = prizeLocations[i].Get()) {
            const bool used = i < _singles.size();
            place->gameObject().SetActive(used);
            if (used)
                place->SetPrize(_singles[i].index);
        }
    // With singles on screen the button decides when to go on. With none, the package screen opens
    // at once, and an empty list simply closes this one.
    if (!_singles.empty())
        return;
    OpenPackageReward();
    engine::Destroy(gameObject());
}

void ZuzidUvuzRewardUI::OpenPackageReward() {
    // Does nothing without packages, prefab or container; both callers destroy this screen either
    // way.
    const PrizeBarPackageRewardController* prefab = packageRewardsUIPrefab.Get();
    if (_packages.empty() || !prefab || !_container)
        return;
    std::vector<int> amounts;
    for (const EarnedPrizeStep& step : _packages)
        amounts.push_back(PrizeUtilities::GetPrizeAmount(step.step));
    // Placed under this screen's parent, not under the screen itself, which is destroyed right
    // after and would take a child with it.
    auto& screen = _container->InstantiatePrefab(*prefab, transform().parent());
    screen.gameObject().SetActive(true);
    screen.Initialize(std::move(amounts));
    _packages.clear();
}

void ZuzidUvuzRewardUI::SendRewards() {
    // Not reset anywhere, as the screen sends once and then destroys itself.
    if (_sending)
        return;
    _sending = true;
    if (engine::Image* dim = background.Get())
        tween::Fade(*dim, 0.0f, backgroundFadeDurationInSeconds).SetTarget(dim);
    if (engine::GameObject* header = headerAndButton.Get())
        header->SetActive(false);
    StartCoroutine(SendRoutine());
}

engine::Routine ZuzidUvuzRewardUI::SendRoutine() {
    // Holds references rather than raw pointers, so the final wait can tell which prizes are gone.
    std::vector<engine::Ref<engine::GameObject>> flying;
    for (std::size_t i = 0; i < _singles.size() && i < prizeLocations.size(); ++i) {
        ZuzidUvuzPrize* place = prizeLocations[i].Get();
        if (!place)
            continue;
        place->transform().SetParent(&transform(), true);
        flying.emplace_back(&place->gameObject());
        const TaskAndPrizePackageData& step = _singles[i].step;
        // A single step here has at most one prize, so Package stands for a step whose prize list
        // is empty.
        const PrizeType kind = step.Prizes.size() == 1 ? step.Prizes.front().Prize : PrizeType::Package;
        if (ZuzidUvuzObjectFlyingToTaggedObjectComponent* flight = place->flight.Get()) {
            // A kind without an entry in the table flies to the play button.
            const std::string_view* tag = Constants::PrizeType2TargetTag.TryGet(kind);
            flight->SetTargetAndMove(std::string(tag ? *tag : Constants::Tags::MainMenuPlayLevelButton));
        } else {
            engine::Destroy(place->gameObject());
        }
        // Staggers the starts: at 0.05 seconds, six prizes leave over a quarter of a second, and
        // the pause also follows the last one.
        co_await engine::WaitForSeconds{waitBetweenRewardsFlyingInSeconds};
    }
    // The list lives in the coroutine's frame, so the captured reference stays valid across the
    // wait.
    co_await engine::WaitUntil{[&flying] {
        return std::ranges::none_of(flying, [](const auto& object) { return object.Get() != nullptr; });
    }};
    // Must come before the Destroy, since it uses this screen's parent, container and package
    // list.
    OpenPackageReward();
    engine::Destroy(gameObject());
}

}  // namespace glimvale
