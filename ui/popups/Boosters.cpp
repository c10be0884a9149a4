/*
 * Runs the booster switches of the level-start panel and carries the player's choice into the
 * level scene. A Booster reads stock and bonus when it is enabled, sets its toggle from them and
 * announces selections through EventManager. BoosterManager records the last announced state for
 * each type and, on play or try again, queues a copy for the level scene. Booster and BoosterTimer
 * call each other: the booster hands over the bonus, and the timer deselects the booster when the
 * time is up. Dependencies have to be installed before the objects are enabled, because a booster
 * without ProgressUtilities counts as locked.
 */
#include "ui/popups/Boosters.h"

#include <cstdio>
#include <memory>
#include <tuple>

#include "core/events/EventManager.h"
#include "core/events/HubHandlers.h"
#include "core/scenes/Scenes.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "presentation/widgets/ShrinkButton.h"

namespace glimvale {

// The return type is deduced, so this definition has to stand above the destructor, OnEnable and
// OnDisable, which call it.
auto BoosterManager::HubHandlers() {
    return std::tuple{
        Handle(EventManager::OnBoosterToggle, &BoosterManager::BoosterToggleEventHandler),
        Handle(EventManager::OnButtonClick, &BoosterManager::ButtonClickEventHandler)};
}

using Constants::ButtonClick;
using Constants::ItemType;

// --- Booster ---------------------------------------------------------------------------------

Booster::Booster(const Booster& other)
    : Injectable(other),
      addBoosterButton(other.addBoosterButton),
      boosterInfoText(other.boosterInfoText),
      boosterTimer(other.boosterTimer),
      boosterType(other.boosterType),
      infiniteButton(other.infiniteButton),
      shrinkToggle(other.shrinkToggle) {}

// A copied booster needs this call too: the copy constructor takes over the wired references and
// the type, and leaves this pointer null.
void Booster::InstallDependencies(ProgressUtilities* progressUtilities) { _progressUtilities = progressUtilities; }

// A copy starts with the original's references, so a new reference field must be added both to the
// copy constructor and here.
void Booster::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(addBoosterButton);
    remap.Remap(boosterInfoText);
    remap.Remap(boosterTimer);
    remap.Remap(infiniteButton);
    remap.Remap(shrinkToggle);
}

void Booster::Awake() {
    if (ShrinkToggle* toggle = shrinkToggle.Get())
        toggle->AddListener([this] { ClickToggle(); });
}

bool Booster::IsAvailable() const { return _progressUtilities && _progressUtilities->IsBoosterActive(boosterType); }

int Booster::Stock() const { return _progressUtilities ? _progressUtilities->GetBoosterCount(boosterType) : 0; }

// Asks the toggle itself, so there is no second record to drift from what is shown. A missing
// toggle counts as off.
bool Booster::IsOn() const {
    const ShrinkToggle* toggle = shrinkToggle.Get();
    return toggle && toggle->IsOn();
}

// Goes through the button's own click component, so the usual click handling runs. A null button
// or one without the component does nothing.
void Booster::Press(engine::GameObject* button) {
    if (button)
        if (auto* click = button->GetComponent<ButtonClickComponent>())
            click->OnClick();
}

void Booster::OnEnable() {
    if (!IsAvailable()) {
        if (ShrinkToggle* toggle = shrinkToggle.Get())
            toggle->Configure(false, false, false);
        return;
    }
    // Stock comes before the bonus on purpose. With no stock and a running bonus this call
    // deselects the booster, and SetInfiniteButtonActive then selects and holds it; in the other
    // order the empty stock would win.
    SetAddButtonActive();
    _bonusData = _progressUtilities->GetBoosterBonusData(boosterType);
    if (_bonusData) {
        SetInfiniteButtonActive();
    } else if (Stock() <= 0) {
        _onClicked = false;
        SetBoosterSelected(false, false);
    } else if (_onClicked) {
        // Back from buying it: it comes back selected, and held as selected, not flipped.
        _onClicked = false;
        // For example, a press at stock 0 sets _onClicked; the panel returns with stock 3,
        // SetAddButtonActive leaves the flag alone, and the booster is selected here.
        SetBoosterSelected(true, false);
    }
}

void Booster::SetAddButtonActive() {
    const bool empty = Stock() <= 0;
    if (empty) {
        _onClicked = false;
        SetBoosterSelected(false, false);
    }
    // Kept apart from the button object because ClickToggle chooses its path by this flag, even
    // where no button is wired.
    _addButtonActive = empty;
    if (engine::GameObject* add = addBoosterButton.Get())
        add->SetActive(empty);
}

void Booster::SetInfiniteButtonActive() {
    // Bonus data can be present without the bonus being active, so the sprite, the timer and the
    // button all follow this one answer.
    _infiniteButtonActive = _progressUtilities && _progressUtilities->InfiniteBoosterIsActive(boosterType);
    // The pieces join into one sprite tag: "<sprite=", 13 and ">" give "<sprite=13>".
    if (engine::Text* info = boosterInfoText.Get())
        info->SetText(engine::Format("{0}{1}>", Icon,
                                     _infiniteButtonActive ? InfiniteActiveSprite : InfiniteInactiveSprite));
    if (BoosterTimer* timer = boosterTimer.Get())
        timer->SetBonusData(_infiniteButtonActive ? _bonusData : std::nullopt);
    if (_infiniteButtonActive) {
        SetBoosterSelected(true, true);
    }
    if (engine::GameObject* infinite = infiniteButton.Get())
        infinite->SetActive(_infiniteButtonActive);
}

void Booster::SetBoosterSelected(bool active, bool disable) {
    if (ShrinkToggle* toggle = shrinkToggle.Get())
        toggle->Configure(active, true, disable);
    // Announces what the toggle shows after Configure, not the requested value; without a toggle
    // that is false even when `active` is true.
    EventManager::BoosterToggle(boosterType, IsOn());
}

void Booster::ClickToggle() {
    // Checked before the stock, since a running bonus and an empty stock can hold together and the
    // press must not open the purchase then.
    if (_infiniteButtonActive) {
        Press(infiniteButton.Get());
        return;
    }
    if (!_addButtonActive) {
        // The toggle flips after this call: announce the state it is going to.
        EventManager::BoosterToggle(boosterType, !IsOn());
        return;
    }
    Press(addBoosterButton.Get());
    // Records the visit to the purchase, not its success; OnEnable looks at the stock to tell
    // whether anything was bought.
    _onClicked = true;
}

// --- BoosterTimer ------------------------------------------------------------------------------

void BoosterTimer::RemapReferences(const engine::ObjectRemap& remap) {
    TimerController::RemapReferences(remap);
    remap.Remap(textShadow);
}

void BoosterTimer::OnEnable() {
    // Starts a countdown that was configured while the timer was hidden, which ConfigureTimer
    // leaves unplayed. After OnDisable has killed the sequence there is nothing to resume until
    // the bonus is set again.
    if (_sequence.IsActive())
        _sequence.Play();
}

void BoosterTimer::OnDisable() { StopTimer(); }

void BoosterTimer::SetBonusData(const std::optional<BonusData>& bonusData) {
    _bonusData = bonusData;
    // Without a bonus the old target stays, but ConfigureTimer returns before reading it.
    if (_bonusData)
        _targetTime = _bonusData->EndTimestamp;
    ConfigureTimer();
}

void BoosterTimer::ConfigureTimer() {
    // Covers both no bonus and one that has already ended. The texts are cleared too, so no stale
    // time stays on screen.
    if (!_bonusData || !_bonusData->BonusIsActive(CurrentTime())) {
        StopTimer();
        SetText(timerText, std::string());
        SetText(textShadow, std::string());
        return;
    }
    SetTimer(_targetTime);
    // Writes the remaining time at once instead of waiting for the first tick.
    StringFormat();
    if (isActiveAndEnabled())
        _sequence.Play();
}

void BoosterTimer::StringFormat() {
    const std::string text = GetStringFormat();
    SetText(timerText, text);
    SetText(textShadow, text);
}

void BoosterTimer::SetAnimation() {
    tween::Sequence sequence = GetSequence();
    // The wait comes before the tick, so starting the countdown takes no time off. The loop is
    // endless; the end is recognised by TickDown returning true.
    sequence.AppendInterval(TimerArrowRotationInSeconds);
    sequence.AppendCallback([this] {
        if (!TickDown())
            return;
        // The bonus is over: its booster is an ordinary one again.
        if (Booster* booster = GetComponentInParent<Booster>(true))
            booster->SetBoosterSelected(false, false);
    });
    sequence.SetLoops(tween::Endless, tween::LoopType::Incremental);
}

void BoosterTimer::StopTimer() {
    // Called from OnDisable and from ConfigureTimer, so it must accept a sequence that is already
    // gone.
    if (_sequence.IsActive())
        _sequence.Kill();
}

// --- BoosterManager --------------------------------------------------------------------------

BoosterManager::BoosterManager(const BoosterManager& other)
    : Injectable(other),
      rocketBooster(other.rocketBooster),
      bombBooster(other.bombBooster),
      spinnerBooster(other.spinnerBooster) {}

// Covers a manager destroyed while still subscribed; the hub would otherwise call into a dead
// object.
BoosterManager::~BoosterManager() {
    if (_subscribed) {
        UnsubscribeAll(this, HubHandlers());
    }
}

// A copied manager starts without a queue, unsubscribed and with the three selections off, as the
// copy constructor takes over the object references alone.
void BoosterManager::InstallDependencies(ISceneMessageQueue* messageQueueManager) {
    _messageQueueManager = messageQueueManager;
}

void BoosterManager::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(rocketBooster);
    remap.Remap(bombBooster);
    remap.Remap(spinnerBooster);
}

void BoosterManager::ShowBoosters(bool shown) {
    for (const engine::Ref<engine::GameObject>& booster : {rocketBooster, bombBooster, spinnerBooster})
        if (engine::GameObject* object = booster.Get())
            object->SetActive(shown);
}

void BoosterManager::OnEnable() {
    // The exchange returns the previous flag, so enabling twice does not subscribe twice.
    // Subscribing precedes ShowBoosters because boosters announce their state as they are enabled,
    // and the map must receive it.
    if (!std::exchange(_subscribed, true)) {
        SubscribeAll(this, HubHandlers());
    }
    ShowBoosters(true);
}

void BoosterManager::OnDisable() {
    // The selection is not cleared here. A stocked booster with no bonus announces nothing when
    // shown again, so its entry stays as it was.
    if (std::exchange(_subscribed, false)) {
        UnsubscribeAll(this, HubHandlers());
    }
    ShowBoosters(false);
}

void BoosterManager::BoosterToggleEventHandler(const BoosterToggleEventArgs& args) {
    // The last announcement wins: a booster that reports off and then on while being enabled ends
    // up on.
    _booster2Selected[args.ItemType] = args.IsOn;
}

void BoosterManager::ButtonClickEventHandler(const ButtonClickEventArgs& args) {
    if (args.ButtonClick == ButtonClick::PlayButton || args.ButtonClick == ButtonClick::TryAgainButton)
        SendSelectedBoosterToLevel();
}

void BoosterManager::SendSelectedBoosterToLevel() {
    if (!_messageQueueManager)
        return;
    // A copy: the manager goes with its popup's scene before the level scene reads it.
    auto selection = std::make_shared<const BoosterDictionary>(_booster2Selected);
    // The message captures the shared copy and not `this`, so it can run after the manager is
    // destroyed.
    _messageQueueManager->AddMessageToSceneQueue(
        Scenes::LevelScene, [selection] { EventManager::BoostersUsed(selection); });
}

// --- InfiniteBoosterInfo ---------------------------------------------------------------------

void InfiniteBoosterInfo::Awake() { _canvasGroup = GetComponent<engine::CanvasGroup>(); }

void InfiniteBoosterInfo::OnEnable() {
    // Each showing starts from the beginning, so a leftover sequence must go before alpha and
    // height are reset, or both would drive the same values.
    if (_sequence.IsActive())
        _sequence.Kill();
    engine::CanvasGroup* group = _canvasGroup.Get();
    if (group)
        group->alpha = 0.0f;
    engine::Transform& self = transform();
    engine::Vector3 position = self.localPosition();
    position.y = DefaultYLocalPosition;
    self.SetLocalPosition(position);

    // The tween holds references, not raw pointers: if the group is destroyed midway, reading
    // gives 0 and writing does nothing.
    const auto fade = [this](float to) {
        engine::Ref<engine::CanvasGroup> target = _canvasGroup;
        return tween::To([target] { return target ? target->alpha : 0.0f; },
                         [target](float alpha) {
                             if (engine::CanvasGroup* shown = target.Get())
                                 shown->alpha = alpha;
                         },
                         to, DurationInSeconds)
            .SetTarget(engine::Ref<engine::Object>(this));
    };
    // The notice lasts 1.5 seconds: rising from 50 to 175 while fading in until 0.5, holding until
    // 1.0, fading out until 1.5.
    _sequence = tween::Sequence::Create();
    _sequence.Append(tween::MoveLocalY(self, TargetYLocalPosition, DurationInSeconds))
        .Join(fade(1.0f))
        .AppendInterval(DurationInSeconds)
        .Append(fade(0.0f))
        .SetTarget(engine::Ref<engine::Object>(this))
        .OnComplete([this] { gameObject().SetActive(false); });
}

// Hidden early, the notice must not let the old sequence run on and switch off a later showing.
void InfiniteBoosterInfo::OnDisable() {
    if (_sequence.IsActive())
        _sequence.Kill();
}

}  // namespace glimvale
