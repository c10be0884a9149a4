#pragma once

#include <memory>

#include "core/constants/Constants.h"
#include "core/state/WorkMonitor.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace di {
class Container;
}

namespace glimvale {

class ArrowPointerAnimator;
class Board;
class MagicBallProgressBar;
class ProgressBarController;
class Tool;
struct MagicBallFillEligibleToolStartedDetonatingEventArgs;

// The magic-ball meter of the level screen. Every detonation of a tool the player made feeds
// it the steps of the tool's kind, one second after the detonation starts; when its bar is
// full it throws a magic ball onto a random piece as soon as the board is still and the player
// may move (while a link is drawn, onto a piece the link cannot reach, or not at all), and
// starts again. No ball is thrown once the level's end has begun. The tutorials
// may force the next throw, which then waits neither for a still board nor for touch, and
// point at the panel with their arrow (Highlight, RevertHighlight).
//
// Waiting for the still board is the meter's own (plain routine): were it board work, the
// board would wait for the meter and the meter for the board. The throw itself, from the
// choice of the piece to the ball's landing, runs as a monitored routine of the board, so the
// board is busy meanwhile.
//
// A scene component of the level screen; it finds the board through the container when it
// starts (the board and its level exist by then). Main thread only.
class MagicBallPanelController final
    : public di::Injectable<MagicBallPanelController, WorkMonitorableBehaviour> {
public:
    static constexpr float MagicBallPlacementRoutineExposedPieceCheckTimeIntervalInSeconds = 0.5f;
    static constexpr float MagicBallPanelAppearDurationInSeconds = 0.5f;
    static constexpr float MagicBallStartPositionXOffset = 0.206f;
    static constexpr float MagicBallStartPositionYOffset = 1.0f;
    static constexpr float MagicBallTakeoffScaleModifier = 1.5f;
    static constexpr float MagicBallDefaultScale = 0.015f;
    static constexpr float WaitBeforeFillDurationInSeconds = 1.0f;
    static constexpr float MagicBallFacingRightRotationDegrees = -90.0f;

    // Steps a detonation feeds the meter, by tool kind; every other kind feeds nothing. They are
    // the session's (SessionManager): without a session (level editor, test scenes) nothing
    // fills the meter.
    struct FillSteps {
        int rocketIncrementsMagicBall = 0;
        int magicBallIncrementsMagicBall = 0;
        int bombIncrementsMagicBall = 0;
        int spinnerIncrementsMagicBall = 0;
        int StepsFor(Constants::ItemType itemType) const;
    };

    // The tutorial's arrow keeps the panel's scale: the level interface's units are the
    // panel's own.
    static constexpr float HighlightArrowLocalScale = 1.0f;

    // Template values.
    engine::Ref<MagicBallProgressBar> progressBar;
    engine::Ref<engine::GameObject> idleAnimationReference;
    engine::Ref<ArrowPointerAnimator> arrowPointerAnimatorPrefab;

    MagicBallPanelController();
    MagicBallPanelController(const MagicBallPanelController& other);
    ~MagicBallPanelController() override;

    void InstallDependencies(di::Container& container);
    void RemapReferences(const engine::ObjectRemap& remap) override;

    // The bar's controller, and the subscription.
    void Awake() override;
    // The board, the bar's maximum from the level, and the fill steps from the session.
    void Start() override;
    void OnDestroy() override;

    // Starts the throw handling as a full meter does.
    void MagicBallPlacement();
    // The next throw waits neither for a still board nor for touch.
    void ForceFireMagicBall() { _forceMagicBall = true; }
    // The tutorial's arrow, pointing down at the panel with the panel's size, over the panel;
    // a second call replaces the first arrow.
    void Highlight();
    // Takes the arrow away at once, when one is shown.
    void RevertHighlight();
    bool IsHighlighted() const { return _isHighlighted; }

    const FillSteps& Steps() const { return _fillSteps; }
    void SetFillSteps(const FillSteps& steps) { _fillSteps = steps; }
    int CurrentValue() const;
    int MaxValue() const;

private:
    struct ThrowInProgress;

    void MagicBallFillEligibleToolStartedDetonatingEventHandler(
        const MagicBallFillEligibleToolStartedDetonatingEventArgs& args);
    engine::Routine WaitAndFillRoutine(int steps);
    engine::Routine MagicBallPlacementRoutine();
    engine::Routine ThrowMagicBallRoutine(engine::Ref<MagicBallPanelController> self);
    bool BoardIsStill() const;
    bool TouchIsEnabled() const;
    bool LevelEndHasBegun() const;
    // The touch is in its piece state: a link is being drawn.
    bool LinkIsBeingDrawn() const;
    void SetPanelScale(float scale);
    // The panel's place in the world; on a screen canvas, the world point the main camera
    // shows where the panel is drawn.
    engine::Vector3 ThrowStartPosition() const;

    engine::Ref<ArrowPointerAnimator> _arrowPointerAnimator;
    bool _isHighlighted = false;
    di::Container* _diContainer = nullptr;
    engine::Ref<Board> _board;
    std::unique_ptr<ProgressBarController> _progressBarController;
    FillSteps _fillSteps;
    bool _forceMagicBall = false;
    // The last throw found no piece: the handling starts again a little later.
    bool _retryThrow = false;
    bool _throwInProgress = false;
    bool _subscribed = false;
};

}  // namespace glimvale
