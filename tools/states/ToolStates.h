#pragma once

// The states a tool adds to the item states: detonating, the swipe that ends in a detonation,
// a meeting with another tool or a return to its tile, and the meeting itself. Every tool
// registers them when its state machine is built (RegisterToolStates).
//
// Typical paths: still (or falling) -> detonating -> destroy; still -> swiping -> for
// detonate -> detonating -> destroy; still -> swiping -> for combo -> combo -> (the combo
// handler, IToolComboHandler) -> detonating or destroy; still -> swiping -> for return ->
// falling -> still. None of these states lets the tool take damage, and every one keeps the
// board busy.

#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"

namespace glimvale {

class ItemStateController;
class Tile;
class Tool;

// Registers the tool states on a tool's new state machine, in the order their constructors
// rely on (a state joins the allowed lists of states registered before it).
void RegisterToolStates(ItemStateController& controller);

// Sets the tool off: raises ToolStartedDetonating, feeds the magic-ball meter for a tool the
// player made (once per tool), plays the Detonate animation and runs the kind's blast to its
// end, then destroys the tool. Raises ToolDetonationFinished on leaving. Tool hits are ignored.
class StateToolDetonating : public ItemState {
public:
    StateToolDetonating(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;

protected:
    virtual engine::Routine DetonateToolRoutine();
    Tool& OwnerTool() const;
};

// Swiped (Tool::SwipeToTile, Tool::SwipeToPosition): decides at once by what the swipe's
// target tile holds. No target tile (the swipe left the board): the tool comes back. A tool
// on top that can meet now: the two meet. A piece on top, or nothing in the fore and mid
// layers (an empty tile, or one with only a back-layer item): the tool detonates there. A
// blocker in the fore or mid layer, or a tool that is busy elsewhere: the tool comes back.
// Each outcome is a state of its own that may lead to one state only.
class StateToolSwiping : public ItemState {
public:
    static constexpr float SwipeMovementDurationInSeconds = 0.1f;

    StateToolSwiping(Item& item, ItemStateController& controller);
    void EnterState() override;

protected:
    struct Outcome {};
    // The outcome states share the swipe's answers (busy, moving) and add their own successor.
    StateToolSwiping(Item& item, ItemStateController& controller, Outcome);
    Tool& OwnerTool() const;
};

// Moves onto the other tool, takes the swiped tool off its starting tile onto the other's
// cell, puts both tools into StateToolCombo, marks both used in a combo and raises
// ComboCreated. When the other tool has gone or is busy elsewhere by the time the swiped tool
// arrives, the swiped tool goes off alone where it stands (through the combo state, which may
// lead to detonating): a meeting that cannot happen never leaves a tool waiting for ever.
class StateToolSwipingForCombo final : public StateToolSwiping {
public:
    StateToolSwipingForCombo(Item& item, ItemStateController& controller);
    void EnterState() override;

private:
    engine::Routine SwapAndDetonateRoutine();
};

// Lets the tool take what it was swiped onto (Tool::SwipedOnto), moves onto the target tile,
// moves over to it from its starting tile, gives the target's top item the tool's hit and
// detonates there.
class StateToolSwipingForDetonate final : public StateToolSwiping {
public:
    StateToolSwipingForDetonate(Item& item, ItemStateController& controller);
    void EnterState() override;

private:
    engine::Routine MoveAndDetonateRoutine();
};

// Goes ReturnMovementDistanceCoefficient of the way towards the swipe's target and back, then
// settles on its own tile through the falling state.
class StateToolSwipingForReturn final : public StateToolSwiping {
public:
    static constexpr float ReturnMovementDistanceCoefficient = 0.3f;

    StateToolSwipingForReturn(Item& item, ItemStateController& controller);
    void EnterState() override;

private:
    engine::Routine MoveAndReturnRoutine();
};

// Met another tool: feeds the magic-ball meter and hides the tool. The combo handler decides
// what comes next (detonating or destroy).
class StateToolCombo final : public ItemState {
public:
    StateToolCombo(Item& item, ItemStateController& controller);
    void EnterState() override;
};

// Raises MagicBallFillEligibleToolStartedDetonating for a tool the player's link made that
// has not fed the meter yet (never for a mini magic ball), and marks it fed.
void FeedMagicBallMeter(Tool& tool);

}  // namespace glimvale
