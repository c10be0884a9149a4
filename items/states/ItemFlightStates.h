#pragma once

// Flights: onto the board to a reserved tile and off the board into the task panel (pieces
// also fly into curtains). The curves, the hop-off and the entry and exit steps belong to
// these classes and come with the flight behaviour; the transitions and flags are fixed here.

#include "items/states/ItemState.h"

namespace glimvale {

class StateItemFlying : public ItemState {
public:
    // Set when a flight to the task panel has really left its tile.
    bool StartedMoving() const { return _startedMoving; }

protected:
    StateItemFlying(Item& item, ItemStateController& controller, Flags flags);
    void SetStartedMoving(bool startedMoving) { _startedMoving = startedMoving; }

private:
    bool _startedMoving = false;
};

class StateItemFlyingToBoard : public StateItemFlying {
public:
    StateItemFlyingToBoard(Item& item, ItemStateController& controller);
};

// Reports moving only once the hop-off has started moving.
class StateItemFlyingToTaskPanel final : public StateItemFlying {
public:
    StateItemFlyingToTaskPanel(Item& item, ItemStateController& controller);
    bool IsMoving() const override { return StartedMoving(); }
};

}  // namespace glimvale
