#pragma once

// The states a tool adds to the item states: detonating, and the swipe that ends in a
// detonation, a combo or a return to its tile. A tool registers them on every reset.

#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"

namespace glimvale {

class Tool;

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

// Raises MagicBallFillEligibleToolStartedDetonating for a tool the player's link made that
// has not fed the meter yet (never for a mini magic ball), and marks it fed.
void FeedMagicBallMeter(Tool& tool);

}  // namespace glimvale
