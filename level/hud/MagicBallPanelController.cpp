/*
 * Fills a meter as eligible tools detonate and, when it is full, throws a magic ball from the
 * panel onto a piece of the board. A detonation event is turned into steps and, after a short
 * wait, reaches the ProgressBarController, which calls back into MagicBallPlacement. That starts a
 * routine on the panel that waits for the right moment, and it in turn starts the throw as a
 * routine on the board. The two share _throwInProgress and _retryThrow: the first says the throw
 * is still running, the second asks for another try.
 */
#include "level/hud/MagicBallPanelController.h"

#include <utility>
#include <vector>

#include "board/Board.h"
#include "board/BoardStateController.h"
#include "board/ItemHandlerComponent.h"
#include "board/TileMatrix.h"
#include "core/events/EventManager.h"
#include "items/Piece.h"
#include "items/states/BasicItemStates.h"
#include "level/GameStateController.h"
#include "level/SessionManager.h"
#include "level/input/StateTouchPiece.h"
#include "level/input/TouchStateController.h"
#include "level/tutorial/ArrowPointerAnimator.h"
#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/presentation/Camera.h"
#include "platform/presentation/Canvas.h"
#include "platform/presentation/Image.h"
#include "platform/skeleton/SkeletonComponent.h"
#include "platform/tween/TransformTweens.h"
#include "tools/MagicBall.h"
#include "tools/states/MagicBallStates.h"
#include "ui/meters/ProgressBar.h"
#include "ui/meters/ProgressBarController.h"

namespace glimvale {

using Constants::ItemType;

// Returns how far one tool moves the meter. Both rocket directions share a value, as do both
// spinners; a type not listed gives 0 and so starts no fill.
int MagicBallPanelController::FillSteps::StepsFor(ItemType itemType) const {
    switch (itemType) {
        case ItemType::RocketHorizontal:
        case ItemType::RocketVertical:
            return rocketIncrementsMagicBall;
        case ItemType::MagicBall:
            return magicBallIncrementsMagicBall;
        case ItemType::Bomb:
            return bombIncrementsMagicBall;
        case ItemType::Spinner:
        case ItemType::MegaSpinner:
            return spinnerIncrementsMagicBall;
        default:
            return 0;
    }
}

MagicBallPanelController::MagicBallPanelController() = default;

// Takes over the template's references and fill steps. The bar controller, subscription and throw
// flags belong to one running panel, so a copy makes its own in Awake.
MagicBallPanelController::MagicBallPanelController(const MagicBallPanelController& other)
    : Injectable(other),
      progressBar(other.progressBar),
      idleAnimationReference(other.idleAnimationReference),
      arrowPointerAnimatorPrefab(other.arrowPointerAnimatorPrefab),
      _fillSteps(other._fillSteps) {}

MagicBallPanelController::~MagicBallPanelController() = default;

void MagicBallPanelController::InstallDependencies(di::Container& container) {
    _diContainer = &container;
}

void MagicBallPanelController::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(progressBar);
    remap.Remap(idleAnimationReference);
    remap.Remap(arrowPointerAnimatorPrefab);
}

void MagicBallPanelController::Awake() {
    WorkMonitorableBehaviour::Awake();
    // Without a bar no controller is made, and later fills are dropped. The callback keeps a
    // checked reference, so a full meter reported after the panel is gone starts nothing.
    if (MagicBallProgressBar* bar = progressBar.Get())
        _progressBarController = std::make_unique<ProgressBarController>(
            *bar, [self = engine::Ref<MagicBallPanelController>(this)] {
                if (MagicBallPanelController* panel = self.Get())
                    panel->MagicBallPlacement();
            });
    EventManager::OnMagicBallFillEligibleToolStartedDetonating.Subscribe(
        this, &MagicBallPanelController::MagicBallFillEligibleToolStartedDetonatingEventHandler);
    _subscribed = true;
}

// Replaces the template's fill steps with the session's when there is a session, and sizes the
// meter from the level. The board may still be missing here; the placement routine looks for it
// again.
void MagicBallPanelController::Start() {
    _board = _diContainer ? _diContainer->TryResolve<Board>() : nullptr;
    if (const SessionManager* session =
            _diContainer ? _diContainer->TryResolve<SessionManager>() : nullptr)
        _fillSteps = {.rocketIncrementsMagicBall = session->rocketIncrementsMagicBall,
                      .magicBallIncrementsMagicBall = session->magicBallIncrementsMagicBall,
                      .bombIncrementsMagicBall = session->bombIncrementsMagicBall,
                      .spinnerIncrementsMagicBall = session->spinnerIncrementsMagicBall};
    const LevelFormat* level = _board ? _board->Level() : nullptr;
    if (MagicBallProgressBar* bar = progressBar.Get()) {
        // The maximum is set before the value, so the meter starts empty on this level's own
        // scale.
        bar->SetMaxValue(level ? level->magicBallMaxFillStep
                               : LevelFormat::DefaultMagicBallMaxFillStep);
        bar->SetCurrentValue(0);
    }
    if (skeleton::SkeletonComponent* idle = GetComponentInChildren<skeleton::SkeletonComponent>();
        idle && idle->skeletonData() && idleAnimationReference)
        idle->animationState().SetAnimation(0, idleAnimationReference->name(), true);
}

void MagicBallPanelController::OnDestroy() {
    if (_progressBarController)
        _progressBarController->Dispose();
    // Reads and clears the flag in one step, so the handler is taken off once at most and not at
    // all if Awake did not run.
    if (std::exchange(_subscribed, false))
        EventManager::OnMagicBallFillEligibleToolStartedDetonating.Unsubscribe(
            this,
            &MagicBallPanelController::MagicBallFillEligibleToolStartedDetonatingEventHandler);
}

int MagicBallPanelController::CurrentValue() const {
    const MagicBallProgressBar* bar = progressBar.Get();
    return bar ? bar->CurrentValue() : 0;
}

int MagicBallPanelController::MaxValue() const {
    const MagicBallProgressBar* bar = progressBar.Get();
    return bar ? bar->MaxValue() : 0;
}

// --- The tutorial's arrow -----------------------------------------------------------------------

void MagicBallPanelController::Highlight() {
    const ArrowPointerAnimator* prefab = arrowPointerAnimatorPrefab.Get();
    if (!prefab)
        return;
    // Takes away an arrow from an earlier call, so there is one at most. It comes after the prefab
    // check, so without a prefab a call leaves things as they are.
    RevertHighlight();
    ArrowPointerAnimator& arrow = engine::Instantiate(*prefab, &transform(), false);
    engine::Transform& placed = arrow.transform();
    placed.SetLocalPosition(engine::Vector3::zero());
    placed.SetLocalScale(engine::Vector3::one() * HighlightArrowLocalScale);
    arrow.gameObject().SetActive(true);
    const engine::Image* panel = GetComponent<engine::Image>();
    // The arrow is given the panel image's size, or a zero size where the panel has no image.
    arrow.Configure(ArrowPointerAnimator::Direction::Down,
                    panel ? panel->size() : engine::Vector2());
    arrow.Initialize();
    _arrowPointerAnimator = &arrow;
    _isHighlighted = true;
}

void MagicBallPanelController::RevertHighlight() {
    _isHighlighted = false;
    // The reference is emptied before the arrow is destroyed. With no arrow there is nothing to
    // do, so calling this twice does no harm.
    if (ArrowPointerAnimator* arrow = std::exchange(_arrowPointerAnimator, {}).Get())
        arrow->Destroy();
}

// --- Filling -----------------------------------------------------------------------------------

void MagicBallPanelController::MagicBallFillEligibleToolStartedDetonatingEventHandler(
    const MagicBallFillEligibleToolStartedDetonatingEventArgs& args) {
    const Tool* tool = args.tool.Get();
    // The steps are worked out now because the tool is detonating and may be gone when the wait is
    // over. A tool already gone counts as 0.
    const int steps = tool ? _fillSteps.StepsFor(tool->itemType) : 0;
    if (steps > 0)
        StartCoroutine(WaitAndFillRoutine(steps));
}

// Each detonation runs its own wait, so tools going off close together all count: two rockets
// worth 1 step each would add 2.
engine::Routine MagicBallPanelController::WaitAndFillRoutine(int steps) {
    co_await engine::WaitForSeconds{WaitBeforeFillDurationInSeconds};
    if (_progressBarController)
        _progressBarController->Fill(steps);
}

// --- Throwing ----------------------------------------------------------------------------------

bool MagicBallPanelController::BoardIsStill() const {
    const Board* board = _board.Get();
    const BoardStateController* states = board ? board->BoardStateController() : nullptr;
    return states && states->IsBoardStateStill();
}

bool MagicBallPanelController::TouchIsEnabled() const {
    const Board* board = _board.Get();
    const GameStateController* game = board ? board->GameStateController() : nullptr;
    return game && game->IsTouchEnabled();
}

bool MagicBallPanelController::LinkIsBeingDrawn() const {
    const Board* board = _board.Get();
    const TouchStateController* touch = board ? board->TouchStateController() : nullptr;
    return touch && touch->CurrentStateIs<StateTouchPiece>();
}

// The cast also accepts states derived from StateLevelEnd, so a more specific end state stops the
// throw too.
bool MagicBallPanelController::LevelEndHasBegun() const {
    const Board* board = _board.Get();
    const GameStateController* game = board ? board->GameStateController() : nullptr;
    return game && dynamic_cast<const StateLevelEnd*>(game->CurrentState()) != nullptr;
}

void MagicBallPanelController::MagicBallPlacement() {
    StartCoroutine(MagicBallPlacementRoutine());
}

// Each full meter throws once, however often the board turns busy again meanwhile.
engine::Routine MagicBallPanelController::MagicBallPlacementRoutine() {
    // A panel that started before the level's board was made finds it now.
    if (!_board && _diContainer)
        _board = _diContainer->TryResolve<Board>();
    for (;;) {
        // A forced ball does not wait for the board to settle.
        co_await engine::WaitUntil{[this] { return BoardIsStill() || _forceMagicBall; }};
        if (LevelEndHasBegun() || !_board)
            co_return;
        if (!TouchIsEnabled() && !_forceMagicBall)
            co_await engine::WaitUntil{[this] { return TouchIsEnabled() || _forceMagicBall; }};
        // Asked again because the level may have ended, or the board gone, while waiting for
        // touch.
        if (LevelEndHasBegun() || !_board)
            co_return;
        // The throw is board work; the panel waits for it to end.
        _throwInProgress = true;
        // The flag is raised before the routine starts, since a throw that ends at once clears it;
        // raised afterwards, it would stay up and the wait below would not end.
        _board->StartMonitoredCoroutine(ThrowMagicBallRoutine(this));
        // Also ends when the board is gone, as its routines can then no longer clear the flag.
        co_await engine::WaitWhile{[this] { return _board && _throwInProgress; }};
        // Another round follows when the throw found no piece to land on. The request is cleared
        // and, after a pause, all the waits above are gone through again.
        if (!_retryThrow)
            co_return;
        _retryThrow = false;
        co_await engine::WaitForSeconds{
            MagicBallPlacementRoutineExposedPieceCheckTimeIntervalInSeconds};
    }
}

// Carries the panel's place on the canvas over to the board's world by way of the viewport: a
// panel at the middle of the canvas, (0.5, 0.5), gives the middle of the camera's view. Without a
// canvas or main camera the panel's own position is used.
engine::Vector3 MagicBallPanelController::ThrowStartPosition() const {
    const engine::Vector3 own = transform().position();
    const engine::Canvas* canvas = engine::Canvas::RootOf(transform());
    const engine::Camera* camera = engine::Camera::main();
    if (!canvas || !camera)
        return own;
    // The canvas covers the camera's screen.
    const engine::Vector2 screen(static_cast<float>(camera->pixelWidth()),
                                 static_cast<float>(camera->pixelHeight()));
    engine::Vector3 world = camera->ViewportToWorldPoint(canvas->ViewportPoint(own, screen));
    // Puts the start on the plane z = 0, where the fly target lies too.
    world.z = 0.0f;
    return world;
}

// Scales the object carrying the skeleton, not the panel itself, so the meter's other parts keep
// their size unless they hang below it.
void MagicBallPanelController::SetPanelScale(float scale) {
    if (skeleton::SkeletonComponent* panel = GetComponentInChildren<skeleton::SkeletonComponent>())
        panel->transform().SetLocalScale(engine::Vector3::one() * scale);
}

// Tells the panel, if it still stands, that its throw is over, however the routine ends.
struct MagicBallPanelController::ThrowInProgress {
    engine::Ref<MagicBallPanelController> panel;
    // Runs on each co_return and also when the routine is dropped halfway, so the waiting panel is
    // released in both cases.
    ~ThrowInProgress() {
        if (MagicBallPanelController* live = panel.Get())
            live->_throwInProgress = false;
    }
};

// Runs on the board: every step after a wait first checks that the panel still stands.
engine::Routine MagicBallPanelController::ThrowMagicBallRoutine(
    engine::Ref<MagicBallPanelController> self) {
    // Declared first, so that it covers all the exits below. It finds the panel through its own
    // reference, not through `this`.
    const ThrowInProgress done{self};
    Board& board = *_board;
    std::vector<Piece*> candidates;
    // Pieces at rest or falling can be hit; those in other states are passed over.
    for (Piece* piece : board.TileMatrix()->PieceIterate())
        if (piece->CurrentStateIs<StateItemStill>() || piece->CurrentStateIs<StateItemFalling>())
            candidates.push_back(piece);
    if (candidates.empty()) {
        // Set before the routine ends, so the panel sees the request as soon as it learns that the
        // throw is over.
        _retryThrow = true;
        co_return;
    }
    if (!TouchIsEnabled() && !_forceMagicBall)
        co_return;
    // The ball never lands where the link being drawn can still reach.
    if (LinkIsBeingDrawn()) {
        // Lightened pieces are taken out while a link is being drawn; at other times they stay in
        // the running.
        std::erase_if(candidates, [](const Piece* piece) { return piece->IsLightened(); });
        if (candidates.empty())
            co_return;
    }
    Piece& target =
        *candidates[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    // Holds the piece where it is. Its indices are used below both to place the ball and to aim
    // it, so it must not fall to another cell in between.
    target.InterruptAndDisableFall();

    // The panel's ball disappears as the real one takes off, and grows back at the end of this
    // routine.
    SetPanelScale(0.0f);
    const engine::Vector3 start = ThrowStartPosition();
    auto* ball = engine::ComponentAs<MagicBall>(ItemHandlerComponent::RequireOf(*this).CreateItem(
        ItemType::MagicBall, ItemActivation::Active, {.maker = ItemMaker::Player}));
    if (!ball) {
        // No ball is coming, so the piece held above is let go; otherwise it would stay barred
        // from falling.
        target.Release();
        co_return;
    }
    ball->EnableTailParticles();
    ball->SetItemPosition(start + engine::Vector3(MagicBallStartPositionXOffset,
                                                  MagicBallStartPositionYOffset, 0.0f));
    ball->PlaceItem(target.xIndex, target.yIndex);
    ball->transform().SetRotation(
        engine::Quaternion::Euler(0.0f, 0.0f, MagicBallFacingRightRotationDegrees));
    // Multiplies the scale the ball already has, so its created size still counts.
    ball->transform().SetLocalScale(ball->transform().localScale() * MagicBallTakeoffScaleModifier);
    // Cell indices serve directly as world coordinates: a target in column 3, row 5 is flown to at
    // (3, 5, 0). It is set before the change of state, so the flying state finds its goal when it
    // begins.
    ball->FlyTarget = engine::Vector3(static_cast<float>(target.xIndex),
                                      static_cast<float>(target.yIndex), 0.0f);
    ball->ChangeState<StateMagicBallFlyingToBoard>();
    EventManager::StartFlingMagicBallToBoard();
    // Forcing is used up by the ball now in the air; the next one waits for a still board and
    // enabled touch again.
    _forceMagicBall = false;

    // The ball may be destroyed in flight, so the wait goes through a checked reference and ends
    // when the ball is gone as well as when it leaves the flying state.
    const engine::Ref<MagicBall> thrown = ball;
    co_await engine::WaitWhile{[&thrown] {
        const MagicBall* flying = thrown.Get();
        return flying && flying->CurrentStateIs<StateMagicBallFlyingToBoard>();
    }};
    // The board runs this routine, so it can outlive the panel. `self` lives in the routine and
    // can still be asked, while members of the panel could not be touched.
    if (!self)
        co_return;
    // Waiting for the growth keeps the throw marked as in progress until the panel's ball is back
    // at its full size.
    if (skeleton::SkeletonComponent* panel = GetComponentInChildren<skeleton::SkeletonComponent>())
        co_await tween::Scale(panel->transform(), MagicBallDefaultScale,
                              MagicBallPanelAppearDurationInSeconds);
}

}  // namespace glimvale
