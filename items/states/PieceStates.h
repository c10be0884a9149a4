#pragma once

// The five states a piece has beyond those of every item: linked, collapsing along its link,
// energised by a spinner, flying into a curtain, and breaking. A piece registers them in the
// order declared here; each constructor adds its class to the allowed sets of the states
// registered before it. Their entry and exit steps come with the piece behaviour.

#include "items/states/ItemFlightStates.h"
#include "items/states/ItemState.h"

namespace glimvale {

class StatePieceLinked final : public ItemState {
public:
    StatePieceLinked(Item& item, ItemStateController& controller);
    void LinkEffect(glimvale::LinkEffect* effect) override;
};

class StatePieceBreak final : public ItemState {
public:
    StatePieceBreak(Item& item, ItemStateController& controller);
};

class StatePieceCollapsingLink final : public ItemState {
public:
    StatePieceCollapsingLink(Item& item, ItemStateController& controller);
};

// Only the spinner that energised the piece can damage it, whatever CanTakeDamage says.
class StatePieceEnergized final : public ItemState {
public:
    StatePieceEnergized(Item& item, ItemStateController& controller);
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

class StatePieceFlyingToCurtain final : public StateItemFlying {
public:
    StatePieceFlyingToCurtain(Item& item, ItemStateController& controller);
};

}  // namespace glimvale
