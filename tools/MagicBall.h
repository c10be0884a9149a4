#pragma once

// The magic ball, which the magic-ball meter throws onto the board, and the three homing
// minis it releases when it goes off. Each mini flies to the tile the board's magic-ball
// controller (MagicBallControllerComponent) picks for it, turns when that pick changes, and
// on arrival hits by the mode it inherited: a single hit, an invisible bomb blast, or one or
// two rockets.

#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Fwd.h"
#include "platform/tween/AnimationCurve.h"
#include "tools/Tool.h"

namespace skeleton {
class SkeletonComponent;
}

namespace glimvale {

class Tile;

class MagicBall : public Tool {
public:
    // How a ball (and the minis it releases) hits: the combo that set it off, or none.
    enum class Mode : int {
        None = 0,
        Bomb = 1,
        Rocket = 2,
        Spinner = 3,
        MagicBall = 4,
        // A ball a combo releases after another: it hits nothing at lift-off.
        MagicBallSubsequent = 5,
    };

    static constexpr int MagicBallJrCount = 3;
    static constexpr float RegularAnimationTimeScale = 1.0f;
    // While the ball rests its animations run to their end at once.
    static constexpr float SkipAnimationTimeScale = 100.0f;
    static constexpr float WaitForDetonationEffectsInSeconds = 0.05f;
    static constexpr const char* DestroyAnimationName = "damage";
    static constexpr const char* DestroyAnimationFlipSuffix = "Flipped";
    static constexpr const char* FlyToBoardAnimationName = "flyToBoard";
    static constexpr int FlyToBoardAnimationTrack = 9;
    static constexpr int DestroyAnimationTrack = 10;
    // Right of this the take-off turns the other way, so the animation stays on screen.
    static constexpr float FlippedTakeoffMinimumX = 6.8f;
    // The tile locks of the lift-off hits are given back this many frames later.
    static constexpr int LiftOffReleaseFrameCount = 20;
    static constexpr float OnBoardRotationDegrees = 45.0f;
    static constexpr float TakeoffRotationDegrees = -45.0f;
    static constexpr engine::Vector3 TakeoffAnimationLocalPosition{-0.2f, -0.575f, 0.0f};

    // Template values.
    engine::Ref<IParticleSystemGroup> activationParticles;
    engine::Ref<engine::GameObject> animationChild;
    float xPositionOffsetAfterAnimation = 0.0f;
    float yPositionOffsetAfterAnimation = 0.0f;
    engine::Ref<engine::GameObject> tailBoneFollower;
    engine::Vector3 flippedTakeoffEndRotation;
    float flippedTakeoffRotationTime = 0.0f;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The tool's reset; tail off, mode None, resting rotation, animations skipped, and the
    // flight from the meter registered.
    void ResetToDefaultState() override;
    // Lift-off hits, the take-off, then the three minis, started at the ball's cell.
    engine::Routine DetonateRoutine() override;
    // The ball stays visible in a combo.
    void DisableSpriteRendererForCombo() override {}

    // A Spinner-mode ball wears the mini's look.
    void SetMode(Mode mode);
    Mode GetMode() const { return _magicBallMode; }
    void EnableTailParticles();
    void DisableTailParticles();
    void SetRegularAnimationTimeScale();
    void SetSkipAnimationTimeScale();
    skeleton::SkeletonComponent* Skeleton() const;

    // The ball's tile is locked and its back item takes the ball's tool effect; the top items
    // of the four straight neighbours take a hit and their tiles are locked. Nothing for a
    // MagicBallSubsequent ball.
    void HitTilesAtLiftOff();
    // Twenty frames on, gives back each lock of the lift-off (taking the ball off a tile it
    // still tops). Runs on the shared routine host, so it outlives the ball.
    engine::Routine ReleaseTilesHitAfterLiftOff();
    // "damage", with "Flipped" right of FlippedTakeoffMinimumX.
    std::string DestroyAnimationNameAt(float worldX) const;
    const std::vector<engine::Ref<Tile>>& TilesHitAtLiftOff() const { return _tilesHitAtLiftOff; }

private:
    std::vector<engine::Ref<Tile>> _tilesHitAtLiftOff;
    Mode _magicBallMode = Mode::None;
};

// The magic ball's homing mini.
class MagicBallJr : public Tool {
public:
    // (-1, -1, -1): no target yet.
    static constexpr engine::Vector3 TargetCoordinatesResetVector{-1.0f, -1.0f, -1.0f};
    static constexpr int NoComboLockReleaseFrameCount = 10;

    // Template values. The curve maps flight time to the way along the flight's curve; the
    // flight lasts until its last key.
    tween::AnimationCurve speedCurve = tween::AnimationCurve::Linear(0.0f, 0.0f, 0.8f, 1.0f);
    std::string spriteDefault;
    std::string spriteRocketCombo;
    std::string spriteBombCombo;
    std::string spriteSpinnerCombo;
    engine::Ref<engine::Animator> animator;
    engine::Ref<IParticleSystemGroup> blastParticles;
    // The blast radius the targeting assumes for a bomb-mode mini.
    float bombComboRadius = 2.5f;

    // The current flight's curve, for drawing it.
    engine::Vector3 p0, p1, p2, p3;
    float time = 0.0f;
    bool flying = false;

    // Written by the targeting.
    int targetValue = 0;
    bool singleRocket = false;
    bool rocketIsHorizontal = false;

    void OnEnable() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;
    // The tool's reset; no target, mode None, default look, and the flight registered.
    void ResetToDefaultState() override;
    // The arrival's hit, by mode.
    engine::Routine DetonateRoutine() override;

    void SetMode(MagicBall::Mode mode) { _mode = mode; }
    MagicBall::Mode GetMode() const { return _mode; }
    engine::Vector3 TargetCoord() const { return _targetCoord; }
    void SetTargetCoord(const engine::Vector3& target) { _targetCoord = target; }
    bool HasTarget() const { return _targetCoord != TargetCoordinatesResetVector; }
    Tile* TargetTile() const;
    void SetTargetTile(Tile* tile);

    // The look of the mode: a combo sprite with the animator off, or the default one.
    void SetSprite();
    void ResetSprite();
    void EnableAnimation();
    void DisableAnimation();

    // The arrivals by mode.
    void DetonateNoComboRoutine();
    void DetonateBombComboRoutine();
    void DetonateRocketComboRoutine(bool horizontal);

private:
    void ShowSprite(const std::string& sprite);
    void PlayBlastParticles();

    engine::Ref<Tile> _targetTile;
    MagicBall::Mode _mode = MagicBall::Mode::None;
    engine::Vector3 _targetCoord = TargetCoordinatesResetVector;
};

}  // namespace glimvale
