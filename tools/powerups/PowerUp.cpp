/*
 * Runs one power-up button from press to release, and lets the tutorials reach the buttons by
 * kind. A press starts HandleInput, which shuts touch and waits for a lifted pointer; an accepted
 * tile starts AssessTile, which runs the kind's HandleSelection, and the kind calls UpdateProgress
 * when its effect acts. ReleasePowerUp hides the selection at once, while TouchReleasedRoutine
 * waits for the effect and the board before it restores the button and the gate. The coroutine
 * handles and _holdsTouch carry the state between these methods, so a routine clears its handle
 * when it is done.
 */
#include "tools/powerups/PowerUp.h"

#include "board/Board.h"
#include "board/BoardChecker.h"
#include "board/BoardStateController.h"
#include "board/Tile.h"
#include "core/events/EventManager.h"
#include "items/Item.h"
#include "level/GameContext.h"
#include "level/GameStateController.h"
#include "level/input/TouchStateController.h"
#include "level/tutorial/ITutorialState.h"
#include "platform/di/Container.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Image.h"
#include "platform/ui/Selectable.h"
#include "presentation/effects/ParticleSystemGroup.h"
#include "presentation/widgets/ButtonClickComponent.h"
#include "presentation/widgets/ShrinkButton.h"
#include "progress/records/Progress.h"
#include "progress/records/ProgressUtilities.h"

namespace glimvale {

using Constants::PowerUpType;

bool IsPowerUpUnlocked(PowerUpType powerUpType, int playerLevel) {
    // Players are counted by the level behind them, hence the + 1: with an unlock level of 10,
    // player level 9 passes and 8 does not.
    return playerLevel + 1 >= Constants::PowerUpUnlockLevel.At(powerUpType);
}

// --- PowerUp ---------------------------------------------------------------------------------

PowerUp::PowerUp(const PowerUp& other)
    : Injectable(other),
      addButton(other.addButton),
      animationObjectPrefab(other.animationObjectPrefab),
      buttonParticles(other.buttonParticles),
      background(other.background),
      infoPanel(other.infoPanel),
      unlockButton(other.unlockButton),
      lockIcon(other.lockIcon),
      isFree(other.isFree),
      _powerUpType(other._powerUpType),
      _buttonClick(other._buttonClick) {}

PowerUp::~PowerUp() = default;

// Must run before Awake for the lock state to be right: without progress the player level counts
// as 0, and without the utilities the stock is 0.
void PowerUp::InstallDependencies(const Progress* progress, ProgressUtilities* progressUtilities,
                                  di::Container& diContainer) {
    _progress = progress;
    _progressUtilities = progressUtilities;
    _diContainer = &diContainer;
}


// animationObjectPrefab is left out on purpose of the remap: a copied button goes on using the
// same template.
void PowerUp::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(addButton);
    remap.Remap(buttonParticles);
    remap.Remap(background);
    remap.Remap(infoPanel);
    remap.Remap(unlockButton);
    remap.Remap(lockIcon);
}

void PowerUp::Awake() {
    // Found before SetActive below, which switches this button on or off and would skip it while
    // the reference is empty.
    _shrinkButton = GetComponent<ShrinkButton>();
    if (ShrinkButton* button = _shrinkButton.Get())
        button->AddListener([this] { PowerUpClickAction(); });
    const int playerLevel = _progress ? _progress->PlayerLevel() : 0;
    SetActive(IsPowerUpUnlocked(_powerUpType, playerLevel));
    if (engine::GameObject* backdrop = background.Get()) {
        _backgroundImage = backdrop->GetComponent<engine::Image>();
        // ReleasePowerUp sets the backdrop's alpha to 0, so the original is kept here for
        // TouchReleasedRoutine to put back.
        if (const engine::Image* image = _backgroundImage.Get())
            _colorAlpha = image->color().a;
    }
}

void PowerUp::OnDestroy() {
    // A selection or an effect cut short still gives the gate back.
    GiveTouchBack();
}

void PowerUp::SetActive(bool active) {
    if (engine::GameObject* lock = lockIcon.Get())
        lock->SetActive(!active);
    if (engine::GameObject* unlocked = unlockButton.Get())
        unlocked->SetActive(active);
    if (ShrinkButton* button = _shrinkButton.Get())
        button->SetEnabled(active);
}

Board* PowerUp::FindBoard() const { return _diContainer ? _diContainer->TryResolve<Board>() : nullptr; }

// A missing board counts as still, so a release does not wait for one. TouchIsEnabled answers the
// other way, so a press without a board is refused.
bool PowerUp::BoardIsStill() const {
    const Board* board = FindBoard();
    const BoardStateController* states = board ? board->BoardStateController() : nullptr;
    return !states || states->IsBoardStateStill();
}

bool PowerUp::TouchIsEnabled() const {
    const Board* board = FindBoard();
    const glimvale::GameStateController* gate = board ? board->GameStateController() : nullptr;
    return gate && gate->IsTouchEnabled();
}

bool PowerUp::TutorialIsActive() const {
    const ITutorialState* tutorials = ITutorialState::In(gameObject().scene());
    return tutorials && tutorials->IsTutorialActive();
}

void PowerUp::ShutTouch() {
    // The flag changes before the event goes out, so a second call is a no-op and this power-up
    // adds at most one closing to the gate.
    if (std::exchange(_holdsTouch, true))
        return;
    EventManager::DisableTouch();
}

void PowerUp::GiveTouchBack() {
    // Does nothing unless this power-up shut the gate, so OnDestroy after a finished release does
    // not open it a second time.
    if (std::exchange(_holdsTouch, false))
        EventManager::EnableTouch();
}

void PowerUp::PowerUpClickAction() {
    // A second press cancels only while the info panel is up. Under a tutorial ShowInfoPanel
    // leaves its flag unset, so the press is ignored and the lesson's selection stays.
    if (_selectionRoutine) {
        if (_isShowedInfoPanel)
            ReleasePowerUp();
        return;
    }
    // The panel flag and _holdsTouch outlast the selection until TouchReleasedRoutine ends, so a
    // press during the effect or while the board settles cannot start a second use.
    if (!BoardIsStill() || !TouchIsEnabled() || _isShowedInfoPanel || _holdsTouch)
        return;
    const int stock = Stock();
    const bool free = isFree || TutorialIsActive();
    // With nothing to spend, the press is passed to the add button and returns before touch is
    // shut or a routine starts, so there is nothing to release.
    if (stock <= 0 && !free) {
        if (engine::GameObject* add = addButton.Get())
            if (auto* click = add->GetComponent<ButtonClickComponent>())
                click->OnClick();
        EventManager::ButtonClicked(_buttonClick, false);
        return;
    }
    if (engine::GameObject* backdrop = background.Get())
        if (auto* button = backdrop->GetComponent<engine::Button>())
            button->SetInteractable(false);
    if (!TutorialIsActive())
        EventManager::ButtonClicked(_buttonClick, false);
    _selectionRoutine = StartCoroutine(HandleInput());
    // Calls a copy, because the listener may replace or clear _pressedListener while it runs,
    // which would destroy the function being executed.
    if (const std::function<void()> pressed = _pressedListener)
        pressed();
}

void PowerUp::ShowInfoPanel() {
    if (TutorialIsActive())
        return;
    if (engine::GameObject* add = addButton.Get())
        add->SetActive(false);
    if (engine::GameObject* backdrop = background.Get())
        backdrop->SetActive(true);
    if (engine::GameObject* info = infoPanel.Get())
        info->SetActive(true);
    _isShowedInfoPanel = true;
}

// Two kinds of nothing are kept apart: nullopt means no pointer was lifted this frame, while an
// empty Ref means one was lifted where there is no tile. HandleInput goes on waiting for the first
// and treats the second as a tap beside the board.
std::optional<engine::Ref<Tile>> PowerUp::TileUnderLiftedPointer() const {
    using engine::Input;
    engine::Vector3 screen;
    if (Input::touchCount() > 0 && Input::GetTouch(0).phase == engine::TouchPhase::Ended)
        screen = engine::Vector3(Input::GetTouch(0).position);
    else if (Input::GetMouseButtonUp(0))
        screen = Input::mousePosition();
    else
        return std::nullopt;
    return engine::Ref<Tile>(GameContext::TileAtScreenPoint(gameObject().scene(), screen));
}

bool PowerUp::Accepts(const Item&) const { return true; }

int PowerUp::Stock() const { return _progressUtilities ? _progressUtilities->GetPowerUpCount(_powerUpType) : 0; }

bool PowerUp::CanBeUsed() const {
    if (!IsPowerUpUnlocked(_powerUpType, _progress ? _progress->PlayerLevel() : 0))
        return false;
    return isFree || TutorialIsActive() || Stock() > 0;
}

bool PowerUp::IsClosedToTheFinger(const Tile& tile) const {
    const Board* board = FindBoard();
    const TouchStateController* touch = board ? board->TouchStateController() : nullptr;
    // Without a board or its touch controller, no cell counts as closed.
    return touch && touch->IsCellClosed(tile.xIndex, tile.yIndex);
}

bool PowerUp::AcceptsTile(const Tile& tile) const {
    const Item* top = tile.GetTopDown();
    // The test for a top item must stay ahead of Accepts, which takes it by reference.
    return tile.IsInsideBorder() && !tile.IsLocked() && !IsClosedToTheFinger(tile) && top && Accepts(*top);
}

engine::Routine PowerUp::HandleInput() {
    ShowInfoPanel();
    if (ParticleSystemGroup* particles = buttonParticles.Get()) {
        particles->SetActive(true);
        particles->Play(false);
    }
    ShutTouch();
    co_await engine::WaitForSeconds{SelectionDelayInSeconds};
    // Settled before the tap: isFree is cleared when a tile is accepted and the tutorial may step
    // on, both before UpdateProgress decides about the charge.
    _useIsFree = isFree || TutorialIsActive();
    // Lives outside the loop, so after one tap on an unusable tile, later taps beside the board do
    // not end this selection either. The button still cancels it.
    bool invalid = false;
    for (;;) {
        // A local of the routine, so it stays alive across the wait while the condition writes to
        // it by reference.
        std::optional<engine::Ref<Tile>> lifted;
        co_await engine::WaitUntil{[this, &lifted] {
            lifted = TileUnderLiftedPointer();
            return lifted.has_value();
        }};
        Tile* tile = lifted->Get();
        if (tile && AcceptsTile(*tile)) {
            // One effect at a time: the handle is emptied as the old routine is stopped, then
            // taken by the new one.
            if (_selectedTileRoutine)
                StopCoroutine(std::exchange(_selectedTileRoutine, engine::Coroutine()));
            isFree = false;
            _selectedTileRoutine = StartCoroutine(AssessTile(tile));
            if (TutorialIsActive())
                EventManager::IncrementTutorial();
            // The selection ends here: release without stopping this very routine.
            _selectionRoutine = engine::Coroutine();
            ReleasePowerUp();
            co_return;
        }
        const Item* top = tile ? tile->GetTopDown() : nullptr;
        if (tile && tile->IsInsideBorder() && !tile->IsLocked() && top)
            invalid = true;  // a tile the kind cannot act on keeps it selected
        // A tap beside the board ends the selection before an effect starts, so nothing is
        // charged.
        if (!TutorialIsActive() && !invalid) {
            _selectionRoutine = engine::Coroutine();
            ReleasePowerUp();
            co_return;
        }
    }
}

engine::Routine PowerUp::AssessTile(engine::Ref<Tile> tile) {
    // Opens a new use for UpdateProgress, which would otherwise still see the last one as charged.
    _charged = false;
    co_await HandleSelection(tile);
    co_await engine::WaitForSeconds{WaitAfterEffectInSeconds};
    // TouchReleasedRoutine, started when the tile was picked, waits for this handle to empty; left
    // set, the touch gate would stay shut.
    _selectedTileRoutine = engine::Coroutine();
}

engine::Routine PowerUp::HandleSelection(engine::Ref<Tile>) { co_return; }

void PowerUp::UpdateProgress(int column, int row) {
    // A kind may call this more than once per use; calls after the first change nothing. A free
    // use skips the stock but still raises PowerUpCreated.
    if (std::exchange(_charged, true))
        return;
    if (!_useIsFree && _progressUtilities)
        _progressUtilities->RemovePowerUpFromPlayer(_powerUpType);
    _useIsFree = false;
    EventManager::PowerUpCreated(this, column, row);
}

// The caller owns the object and must destroy it. Null is a normal result, and the effects then
// run without visuals.
engine::GameObject* PowerUp::MakeAnimationObject(engine::Vector3 position) {
    const engine::GameObject* prefab = animationObjectPrefab.Get();
    if (!prefab)
        return nullptr;
    engine::GameObject& object = engine::Instantiate(*prefab, position, engine::Quaternion::identity(), nullptr);
    object.SetActive(true);
    return &object;
}

// Hides the selection now but leaves the gate shut and the backdrop active at alpha 0;
// TouchReleasedRoutine does the rest.
void PowerUp::ReleasePowerUp() {
    if (ShrinkButton* button = _shrinkButton.Get())
        button->SetEnabled(false);
    if (engine::Image* image = _backgroundImage.Get()) {
        engine::Color color = image->color();
        color.a = 0.0f;
        image->SetColor(color);
    }
    if (ParticleSystemGroup* particles = buttonParticles.Get()) {
        particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
        particles->SetActive(false);
    }
    // HandleInput empties this handle before calling here, so this stops a selection cancelled
    // from outside, not the routine that is making the call.
    if (_selectionRoutine)
        StopCoroutine(std::exchange(_selectionRoutine, engine::Coroutine()));
    if (engine::GameObject* info = infoPanel.Get())
        info->SetActive(false);
    // A release already waiting will serve this call too; a second one would restore the view
    // twice.
    if (!_releaseRoutine)
        _releaseRoutine = StartCoroutine(TouchReleasedRoutine());
}

engine::Routine PowerUp::TouchReleasedRoutine() {
    // Both are needed: the effect's routine may end while pieces still move, and the board may
    // look still before the effect has struck.
    co_await engine::WaitUntil{[this] { return !_selectedTileRoutine && BoardIsStill(); }};
    if (engine::GameObject* backdrop = background.Get()) {
        backdrop->SetActive(false);
        if (auto* button = backdrop->GetComponent<engine::Button>()) {
            button->SetInteractable(true);
            // Tells the backdrop button's listeners of a click though nobody pressed it.
            button->onClick.Raise();
        }
    }
    if (ShrinkButton* button = _shrinkButton.Get())
        button->SetEnabled(true);
    _isShowedInfoPanel = false;
    if (engine::GameObject* add = addButton.Get())
        add->SetActive(true);
    if (engine::Image* image = _backgroundImage.Get()) {
        engine::Color color = image->color();
        color.a = _colorAlpha;
        image->SetColor(color);
    }
    _releaseRoutine = engine::Coroutine();
    // Comes last, so whoever reacts to the gate opening finds the view restored and the button
    // ready for a new press.
    GiveTouchBack();
}

// --- MagicBrushAnimationObjectHandler ----------------------------------------------------------

void MagicBrushAnimationObjectHandler::RemapReferences(const engine::ObjectRemap& remap) {
    // By reference, so the remapped group is written into the list and not into a copy.
    for (ColoredParticleSystemGroup& entry : coloredParticleSystemGroups)
        remap.Remap(entry.group);
    remap.Remap(defaultParticleSystemGroup);
}

ParticleSystemGroup* MagicBrushAnimationObjectHandler::GroupFor(Constants::ItemColor color) const {
    for (const ColoredParticleSystemGroup& entry : coloredParticleSystemGroups)
        if (entry.color == color && entry.group)
            return entry.group.Get();
    return defaultParticleSystemGroup.Get();
}

void MagicBrushAnimationObjectHandler::PlayParticleSystemGroupAccordingToColor(Constants::ItemColor color) {
    if (ParticleSystemGroup* group = GroupFor(color))
        group->Play(true);
}

// --- LevelPowerUps ---------------------------------------------------------------------------

PowerUp* LevelPowerUps::Find(Constants::PowerUpType type) const {
    const auto index = static_cast<std::size_t>(type);
    // Guards the array of three; a negative value turns into a huge index in the cast and is
    // refused as well.
    if (index >= _found.size())
        return nullptr;
    if (PowerUp* known = _found[index].Get())
        return known;
    const engine::GameObject* root = _hudRoot.Get();
    if (!root)
        return nullptr;
    for (PowerUp* powerUp : root->GetComponentsInChildren<PowerUp>(true))
        if (powerUp->GetPowerUpType() == type) {
            // Only a hit is remembered. A kind not found is searched for again on the next call,
            // so a button added later is still picked up.
            _found[index] = powerUp;
            return powerUp;
        }
    return nullptr;
}

engine::GameObject* LevelPowerUps::Button(Constants::PowerUpType type) {
    PowerUp* powerUp = Find(type);
    return powerUp ? &powerUp->gameObject() : nullptr;
}

int LevelPowerUps::Stock(Constants::PowerUpType type) const {
    const PowerUp* powerUp = Find(type);
    return powerUp ? powerUp->Stock() : 0;
}

void LevelPowerUps::GrantFreeUse(Constants::PowerUpType type) {
    // A level without this kind's button ignores the grant; it is not kept for later.
    if (PowerUp* powerUp = Find(type))
        powerUp->GrantFreeUse();
}

void LevelPowerUps::SetPressedListener(Constants::PowerUpType type, std::function<void()> listener) {
    if (PowerUp* powerUp = Find(type))
        powerUp->SetPressedListener(std::move(listener));
}

}  // namespace glimvale
