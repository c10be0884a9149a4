/*
 * Slides the out-of-moves banner and the extra-moves offer over the level, and switches pages and
 * warnings inside the popups by turning their child objects on and off. Both sliding panels work
 * out their start position once in Awake and return to it in each OnEnable, so no showing depends
 * on where the last one ended. The child objects are reached through references that are set from
 * outside and passed through RemapReferences. Calls that pick a warning or a page come after the
 * panel is enabled, because OnEnable puts the extra-moves panel back on its offer page.
 */
#include "ui/popups/LevelPanels.h"

#include <string>

#include "core/events/EventManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "progress/records/Progress.h"

namespace glimvale {

namespace {

// A reference that resolves to null is skipped, so a panel with one part unset still switches its
// other parts.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* shown = object.Get())
        shown->SetActive(active);
}

}  // namespace

// The result is a local y measured from a resting place of 0. A panel 1185 high therefore starts
// 885 units higher than one 300 high.
float OutOfScreenY(float ownHeight) {
    return ownHeight + engine::Canvas::DefaultReferenceResolution.y;
}

// --- Out of moves ----------------------------------------------------------------------------

void OutOfMovePanel::Awake() {
    Panel::Awake();
    // The height is read only here, so it has to be set before the object wakes. A later change
    // does not move the start or the end of the slide.
    _outOfScreenPosition = {0.0f, OutOfScreenY(height), 0.0f};
}

void OutOfMovePanel::OnEnable() {
    Panel::OnEnable();
    engine::Transform& own = transform();
    own.SetLocalPosition(_outOfScreenPosition);
    // Three steps run in turn: down to y 0, a wait of one second, then down to the mirrored y
    // below. The whole run lasts twice the popup move time plus one second, and the event goes out
    // when the last step completes.
    _sequence = tween::Sequence::Create()
                    .Append(tween::MoveLocalY(own, 0.0f, Constants::PopUpMoveAnimationInSeconds))
                    .AppendInterval(OutOfMovePanelWaitTimeInSeconds)
                    .Append(tween::MoveLocalY(own, -_outOfScreenPosition.y,
                                              Constants::PopUpMoveAnimationInSeconds))
                    .OnComplete([] { EventManager::OutOfMovePanelAnimationFinished(); });
}

void OutOfMovePanel::OnDisable() {
    _sequence.Kill();
    // The next OnEnable creates a new sequence from the top, so a stopped slide is never resumed.
    _sequence = {};
    Panel::OnDisable();
}

// --- Extra moves -----------------------------------------------------------------------------

void AddExtraMovePanel::RemapReferences(const engine::ObjectRemap& remap) {
    // Panel handles its own references first. A reference added to this class needs a line of its
    // own below, or it is left out of the remapping.
    Panel::RemapReferences(remap);
    remap.Remap(continueWithExtraMovePanel);
    remap.Remap(loseGainPrizePanel);
    remap.Remap(zuzidUvuzWarning);
    remap.Remap(dovrasGiftWarning);
    remap.Remap(megaSpinnerWarning);
    remap.Remap(dovrasGiftChestImage);
    remap.Remap(zuzidUvuzTaskImage);
    remap.Remap(currentAmountText);
    remap.Remap(targetAmountText);
}

void AddExtraMovePanel::Awake() {
    Panel::Awake();
    _outOfScreenPosition = {0.0f, OutOfScreenY(Height), 0.0f};
}

void AddExtraMovePanel::OnEnable() {
    Panel::OnEnable();
    engine::Transform& own = transform();
    own.SetLocalPosition(_outOfScreenPosition);
    // The panel may have been hidden while its warning page was up, so the offer page is chosen
    // again at each showing.
    SetActive(continueWithExtraMovePanel, true);
    SetActive(loseGainPrizePanel, false);
    // A slide left from an earlier showing is dropped first, so that two never move the same y at
    // once.
    _slide.Kill();
    _slide = tween::MoveLocalY(own, 0.0f, Constants::PopUpMoveAnimationInSeconds);
}

// The three warnings on this page are left as they are here, so both callers set all three
// themselves and nothing stays on from an earlier call.
void AddExtraMovePanel::ShowWarningPage() {
    SetActive(continueWithExtraMovePanel, false);
    SetActive(loseGainPrizePanel, true);
}

void AddExtraMovePanel::ShowLosingCollectedZuzidUvuzTaskPanel(std::string_view taskSprite,
                                                              int taskAmount) {
    ShowWarningPage();
    // With an empty name the picture already on the image stays.
    if (engine::Image* image = zuzidUvuzTaskImage.Get(); image && !taskSprite.empty())
        image->SetSprite(taskSprite);
    const std::string amount = std::to_string(taskAmount);
    // Both texts get the same number: a task amount of 20 reads 20 as the current and 20 as the
    // target amount.
    for (const auto* text : {&currentAmountText, &targetAmountText})
        if (engine::Text* shown = text->Get())
            shown->SetText(amount);
    SetActive(zuzidUvuzWarning, true);
    SetActive(dovrasGiftWarning, false);
    SetActive(megaSpinnerWarning, false);
}

void AddExtraMovePanel::ShowLosingDovraGiftAndMegaSpinnerPanel(
    bool showMegaSpinner, std::optional<std::string_view> chestSprite) {
    ShowWarningPage();
    SetActive(zuzidUvuzWarning, false);
    // The chest's warning depends only on a name being given, and the mega spinner's only on its
    // flag. With neither, the page opens with no warning on it.
    SetActive(dovrasGiftWarning, chestSprite.has_value());
    if (engine::Image* chest = dovrasGiftChestImage.Get(); chest && chestSprite)
        chest->SetSprite(*chestSprite);
    SetActive(megaSpinnerWarning, showMegaSpinner);
}

// --- Leave -----------------------------------------------------------------------------------

void LeavePanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(brokenLifePanel);
    remap.Remap(infiniteLifePanel);
}

void LeavePanel::ShowPage(Page page) {
    // Both pages are set on each call, so exactly one is on afterwards whichever was shown before.
    SetActive(infiniteLifePanel, page == Page::InfiniteLife);
    SetActive(brokenLifePanel, page == Page::BrokenLife);
}

// --- Settings --------------------------------------------------------------------------------

void SettingsPanel::RemapReferences(const engine::ObjectRemap& remap) {
    Panel::RemapReferences(remap);
    remap.Remap(teamPanel);
    remap.Remap(backgroundLeftMid);
    remap.Remap(backgroundRightMid);
    remap.Remap(vibrationToggle);
}

void SettingsPanel::OnEnable() {
    Panel::OnEnable();
    SetActive(teamPanel, false);
    // IsTeamPanelActive answers from this flag and not from the object, so the two are reset
    // together.
    _isTeamPanelActive = false;
    SetActive(backgroundLeftMid, false);
    SetActive(backgroundRightMid, false);
    SetActive(vibrationToggle, false);
}

// --- Buy panels ------------------------------------------------------------------------------

void PowerUpBuyPanel::InstallDependencies(Progress* progress) { _progress = progress; }

void PowerUpBuyPanel::ButtonClickAction() {
    // Gold equal to the price counts as enough, since only a smaller amount raises the event. The
    // price follows the current power-up type, and without a Progress nothing is reported.
    if (_progress && _progress->Gold() < Constants::Cost::BuyPowerUpCost.At(_powerUpType))
        EventManager::InsufficientGold();
}

}  // namespace glimvale
