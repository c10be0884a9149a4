#pragma once

// The tool classes; class tests hold for a class and its subclasses. Item type Rocket (1002)
// is no class: creating it makes a horizontal or a vertical rocket.

#include "core/constants/Constants.h"
#include "tools/Tool.h"

namespace glimvale {

class Bomb : public Tool {};

// What the two rockets share; not a kind of its own.
class RocketTool : public Tool {
public:
    bool createdByBomb = false;          // one of the rockets of a rocket-bomb combo
    bool createdByWreckingBall = false;  // made by the wrecking-ball power-up

    // The wrecking ball's rockets go off silently.
    bool SoundCanBePlayed() const override { return !createdByWreckingBall; }
};

class RocketHorizontal : public RocketTool {};

class RocketVertical : public RocketTool {};

class Spinner : public Tool {
public:
    bool createdBySuperSpinner = false;
    bool createdBySuperLink = false;
    // The kind of tool the spinner makes on the pieces it selects; None when it makes none.
    Constants::ItemType secondaryToolType = Constants::ItemType::None;

    // A spinner alone does not make a dead board playable.
    bool PreventsShuffle() const override { return false; }
};

class MegaSpinner : public Spinner {};

class MagicBall : public Tool {};

// The magic ball's homing mini.
class MagicBallJr : public Tool {};

}  // namespace glimvale
