/*
 * Slides a settings cog in at the start and opens or closes its row of sub-buttons on a tap. Start
 * works out how far off screen things wait and resets everything to closed. After that a tap
 * starts one coroutine, OpenRoutine or CloseRoutine, whose handle in _switchRoutine blocks further
 * switching until it clears itself. Board touch is taken when opening begins and given back
 * through GiveTouchBack, at the end of closing or on a reset, with _touchTaken keeping the two
 * events paired.
 */
#include "level/hud/LevelSettingsButtonController.h"

#include <cstddef>

#include "board/Board.h"
#include "core/events/EventManager.h"
#include "level/LevelManagerComponent.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Canvas.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Selectable.h"

namespace glimvale {

using engine::Vector3;

void LevelSettingsButtonController::InstallDependencies(di::Container& container) { _diContainer = &container; }

void LevelSettingsButtonController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(background);
    remap.Remap(settingsButtonTransform);
    remap.Remap(settingsImageTransform);
    for (auto& button : subButtons)
        remap.Remap(button);
    remap.Remap(vibrationToggle);
    remap.Remap(levelManager);
}

void LevelSettingsButtonController::Start() {
    if (engine::GameObject* toggle = vibrationToggle.Get())
        toggle->SetActive(false);
    if (_diContainer)
        _board = _diContainer->TryResolve<Board>();
    // Half the canvas's width beyond the cog's place, so the hidden sub-buttons wait off screen.
    const engine::Canvas* canvas = engine::Canvas::RootOf(transform());
    // On a canvas 1080 units wide the offset becomes 1080 / 2 + 50 = 590. It has to be known
    // before Initialization below, which parks the sub-buttons at that x.
    const engine::Vector2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    const float width = canvas ? canvas->Size(screen).x : engine::Canvas::DefaultReferenceResolution.x;
    _offset = width / 2.0f + DefaultPositionOffset;
    if (engine::Transform* cog = settingsButtonTransform.Get()) {
        // The resting place is read before the cog is moved aside, since the slide-in at the end
        // of Start returns to it.
        _defaultPositionX = cog->localPosition().x;
        Vector3 hidden = cog->localPosition();
        hidden.x += _offset;
        cog->SetLocalPosition(hidden);
    }
    Initialization();
    if (engine::Transform* cog = settingsButtonTransform.Get())
        tween::MoveLocalX(*cog, _defaultPositionX, StartAnimationDurationInSeconds)
            .SetEase(tween::Ease::OutBack)
            .SetDelay(StartAnimationDelayInSeconds);
}

// Prefers the level manager set on this component and falls back to the board's. With neither,
// nothing counts as playing and the cog may open.
bool LevelSettingsButtonController::StartRoutinePlaying() const {
    const Board* board = _board.Get();
    const LevelManagerComponent* level = levelManager.Get();
    if (!level && board)
        level = board->LevelManager();
    return level && level->boosterAndGiftRoutineIsPlaying;
}

// Can be called at any time and as often as wanted: the token and the flag are cleared as they are
// used, so a second call neither unsubscribes nor raises EnableTouch again.
void LevelSettingsButtonController::GiveTouchBack() {
    if (engine::GameObject* shade = background.Get()) {
        if (auto* button = shade->GetComponent<engine::Button>(); button && _backgroundToken) {
            button->onClick.Unsubscribe(_backgroundToken);
            _backgroundToken = 0;
        }
        shade->SetActive(false);
    }
    if (_touchTaken) {
        _touchTaken = false;
        EventManager::EnableTouch();
    }
}

void LevelSettingsButtonController::Initialization() {
    // A stopped routine does not reach its own clean-up, so the lines below do that work for it.
    if (_switchRoutine)
        StopCoroutine(_switchRoutine);
    // A reset in the middle of an opening must not leave the board untouchable.
    GiveTouchBack();
    ForwardToBack();
    for (const auto& sub : subButtons) {
        engine::Transform* button = sub.Get();
        if (!button)
            continue;
        // Ends a slide that is still running, which could otherwise carry the button away from its
        // hidden place.
        tween::Kill(*button);
        button->SetLocalPosition({_offset, button->localPosition().y, 0.0f});
        button->gameObject().SetActive(false);
    }
    if (engine::Transform* image = settingsImageTransform.Get())
        image->SetLocalRotation(engine::Quaternion::identity());
    // Without clearing the handle, taps after a reset would be taken for taps during a slide and
    // ignored.
    _switchRoutine = {};
    _isSettingsOpen = false;
}

void LevelSettingsButtonController::ForwardToBack() {
    if (engine::Transform* cog = settingsButtonTransform.Get())
        cog->SetAsFirstSibling();
}

// The count gives the angle to end at, not a turn to add: 1 turns the image to -90 degrees about
// z, 0 brings it upright again.
void LevelSettingsButtonController::RotateSettingsImage(int rotationCount) {
    engine::Transform* image = settingsImageTransform.Get();
    if (!image)
        return;
    tween::Kill(*image);
    tween::RotateLocal(*image, settingsImageRotation * static_cast<float>(rotationCount), AnimationDurationInSeconds)
        .SetEase(tween::Ease::OutElastic);
}

void LevelSettingsButtonController::DisabledButtonReaction() {
    engine::Transform* cog = settingsButtonTransform.Get();
    if (!cog)
        return;
    // Ends the bump before it, so quick taps do not pile up. The new one shrinks the cog to 0.92
    // and back to 1 in 0.07 seconds each way.
    tween::Kill(*cog, true);
    auto bump = tween::Sequence::Create();
    bump.Append(tween::Scale(*cog, 1.0f - DisabledButtonScaleChange, DisabledButtonReactionTimeInSeconds));
    bump.Append(tween::Scale(*cog, 1.0f, DisabledButtonReactionTimeInSeconds));
}

void LevelSettingsButtonController::SettingsPanelClickAction() {
    // Taps while the cog slides change nothing: the running routine ends where it was going.
    if (_switchRoutine)
        return;
    // The start boosters hold back opening alone. An open cog must still close, as it is holding
    // the board's touch.
    if (StartRoutinePlaying() && !_isSettingsOpen) {
        DisabledButtonReaction();
        return;
    }
    if (_isSettingsOpen)
        CloseSettingsPanel();
    else
        OpenSettingsPanel();
}

void LevelSettingsButtonController::OpenSettingsPanel() {
    if (_switchRoutine || _isSettingsOpen)
        return;
    // Set before the routine starts, so IsSettingsOpen already says open during the slide;
    // CloseSettingsPanel likewise says closed from its start.
    _isSettingsOpen = true;
    _switchRoutine = StartCoroutine(OpenRoutine());
}

void LevelSettingsButtonController::CloseSettingsPanel() {
    if (_switchRoutine || !_isSettingsOpen)
        return;
    _isSettingsOpen = false;
    _switchRoutine = StartCoroutine(CloseRoutine());
}

engine::Routine LevelSettingsButtonController::OpenRoutine() {
    EventManager::DisableTouch();
    // Records the DisableTouch just raised, so that GiveTouchBack knows there is one to match.
    _touchTaken = true;
    engine::Transform* cog = settingsButtonTransform.Get();
    if (cog)
        tween::Kill(*cog, true);
    RotateSettingsImage(1);
    if (engine::GameObject* shade = background.Get(); shade && cog && cog->parent()) {
        // The background becomes the last sibling and then the cog goes after it, which leaves the
        // cog in front of the background and still open to taps.
        shade->transform().SetParent(cog->parent(), true);
        shade->transform().SetAsLastSibling();
        cog->SetAsLastSibling();
        shade->SetActive(true);
        if (auto* button = shade->GetComponent<engine::Button>()) {
            // The click handler holds a reference it checks at each press instead of a bare
            // pointer, so a press after this component is gone does nothing. A press during the
            // opening is turned away by CloseSettingsPanel.
            const engine::Ref<LevelSettingsButtonController> self(this);
            _backgroundToken = button->onClick.Subscribe([self] {
                if (LevelSettingsButtonController* settings = self.Get())
                    settings->CloseSettingsPanel();
            });
        }
    }
    auto slide = tween::Sequence::Create();
    // The slides are joined to run together and differ in length alone: three buttons take 0.1,
    // 0.18 and 0.26 seconds, so they arrive one after another. An unset entry still uses up its
    // step.
    float seconds = FirstSlideInSeconds;
    for (const auto& sub : subButtons) {
        if (engine::Transform* button = sub.Get()) {
            tween::Kill(*button);
            button->gameObject().SetActive(true);
            slide.Join(tween::MoveLocalX(*button, 0.0f, seconds).SetEase(tween::Ease::OutBack));
        }
        seconds += NextSlideLongerInSeconds;
    }
    co_await slide;
    _switchRoutine = {};
    _isSettingsOpen = true;
}

engine::Routine LevelSettingsButtonController::CloseRoutine() {
    if (engine::Transform* cog = settingsButtonTransform.Get())
        tween::Kill(*cog, true);
    RotateSettingsImage(0);
    auto slide = tween::Sequence::Create();
    // Closing mirrors opening. With three buttons the first takes 0.1 + 0.08 * 2 = 0.26 seconds
    // and the last 0.1, so the last one in is the first one out. The test for an empty list keeps
    // size() - 1 from wrapping round.
    float seconds = FirstSlideInSeconds + NextSlideLongerInSeconds * static_cast<float>(subButtons.empty() ? 0 : subButtons.size() - 1);
    for (std::size_t i = 0; i < subButtons.size(); ++i) {
        if (engine::Transform* button = subButtons[i].Get()) {
            tween::Kill(*button);
            slide.Join(tween::MoveLocalX(*button, _offset, seconds).SetEase(tween::Ease::InBack));
        }
        seconds -= NextSlideLongerInSeconds;
    }
    co_await slide;
    // Switched off after the slide has ended, so the buttons stay visible on their way out.
    for (const auto& sub : subButtons)
        if (engine::Transform* button = sub.Get())
            button->gameObject().SetActive(false);
    ForwardToBack();
    _switchRoutine = {};
    _isSettingsOpen = false;
    // Comes last, so whoever hears EnableTouch finds the cog already closed and ready for a new
    // tap.
    GiveTouchBack();
}

}  // namespace glimvale
