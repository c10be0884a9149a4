#pragma once

// The tool classes; class tests hold for a class and its subclasses. Item type Rocket (1002)
// is no class: creating it makes a horizontal or a vertical rocket. The magic balls have a
// header of their own, included here.

#include <array>

#include "core/constants/Constants.h"
#include "core/extensions/DateTime.h"
#include "core/extensions/Direction.h"
#include "tools/MagicBall.h"
#include "tools/Spinner.h"
#include "tools/Tool.h"

namespace glimvale {

// Clears a square around itself through a blast (BlastCollider) of the configuration's bomb
// radius; the blast runs on after the bomb is gone. Its fuse is lit once its creation has
// played, and its explosion bursts where it stood.
class Bomb : public Tool {
public:
    static constexpr Orvek::Extensions::TimeSpan DefaultDelayBeforeReleasingTiles =
        std::chrono::milliseconds(400);

    // Read from the configuration when the bomb starts.
    float radius = 2.5f;
    // Template: the explosion, and the lit fuse.
    engine::Ref<IParticleSystemGroup> blastParticles;
    engine::Ref<IParticleSystemGroup> fuseParticles;

    void RemapReferences(const engine::ObjectRemap& remap) override;
    void Start() override;
    void ResetToDefaultState() override;
    void PlayCreationAndIdleAnimations() override;
    engine::Routine DetonateRoutine() override;

    void SetDelayBeforeReleasingTiles(Orvek::Extensions::TimeSpan delay) {
        _delayBeforeReleasingTiles = delay;
    }

private:
    Orvek::Extensions::TimeSpan _delayBeforeReleasingTiles = DefaultDelayBeforeReleasingTiles;
};

// What the two rockets share; not a kind of its own. A rocket splits into two pieces
// (RocketPiece) that fly apart along its row or column from the whole cell nearest to it,
// halves to even. It holds its own tile locked, and its pieces the tiles they crossed, until
// ten frames after the piece it waits for has left the board: both pieces for the horizontal
// rocket, the up piece for the vertical one.
class RocketTool : public Tool {
public:
    static constexpr int FrameCountBeforeReleasingTiles = 10;

    void ResetToDefaultState() override;
    engine::Routine DetonateRoutine() override;

    bool createdByBomb = false;          // one of the rockets of a rocket-bomb combo
    bool createdByWreckingBall = false;  // made by the wrecking-ball power-up

    // The wrecking ball's rockets go off silently.
    bool SoundCanBePlayed() const override { return !createdByWreckingBall; }

protected:
    // The directions of the two pieces, in the order they are fired; the rocket waits for
    // the first to leave the board, and for the second too when WaitsForBothPieces.
    virtual std::array<Direction::Point, 2> PieceDirections() const = 0;
    virtual bool WaitsForBothPieces() const = 0;
};

class RocketHorizontal : public RocketTool {
protected:
    std::array<Direction::Point, 2> PieceDirections() const override {
        return {Direction::Point::right, Direction::Point::left};
    }
    bool WaitsForBothPieces() const override { return true; }
};

// Waits only for its up piece: the down piece, which locks nothing, may fly on.
class RocketVertical : public RocketTool {
protected:
    std::array<Direction::Point, 2> PieceDirections() const override {
        return {Direction::Point::up, Direction::Point::down};
    }
    bool WaitsForBothPieces() const override { return false; }
};


}  // namespace glimvale
