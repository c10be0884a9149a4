#pragma once

// The states every item has, plus the contained state that nested items register. Their
// transitions, flags and effect routing are fixed here; what they do on entry and exit
// (raising the item events, the fall along its path, the break and destroy routines) belongs
// to each state's own class and comes with the item behaviour built on top of these.

#include "items/states/ItemState.h"

namespace glimvale {

class StateItemCreate final : public ItemState {
public:
    StateItemCreate(Item& item, ItemStateController& controller);
};

class StateItemEnterBoard final : public ItemState {
public:
    StateItemEnterBoard(Item& item, ItemStateController& controller);
};

// At rest on its tile: the only state that passes every effect on.
class StateItemStill final : public ItemState {
public:
    StateItemStill(Item& item, ItemStateController& controller);
    void BelowLinkEffect(glimvale::BelowLinkEffect* effect) override;
    void LinkEffect(glimvale::LinkEffect* effect) override;
    void LinkNeighborEffect(LinkNeighbourEffect* effect,
                            const std::vector<Constants::ItemColor>& linkColors) override;
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

class StateItemFalling final : public ItemState {
public:
    StateItemFalling(Item& item, ItemStateController& controller);
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

// Left on its tile by the fall manager; tool hits count every time.
class StateItemFallInterrupted final : public ItemState {
public:
    StateItemFallInterrupted(Item& item, ItemStateController& controller);
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

// A tool that reaches a breaking item hits the item behind it instead.
class StateItemBreak final : public ItemState {
public:
    StateItemBreak(Item& item, ItemStateController& controller);
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

// Busy until its routine has raised the removal events.
class StateItemDestroy final : public ItemState {
public:
    StateItemDestroy(Item& item, ItemStateController& controller);
    bool HasWorkInProgress() const override { return !_destroyCompleted; }

private:
    bool _destroyCompleted = false;
};

// A nested item inside a container; the container decides which nested item is hit.
class StateItemContained final : public ItemState {
public:
    StateItemContained(Item& item, ItemStateController& controller);
    void LinkNeighborEffect(LinkNeighbourEffect* effect,
                            const std::vector<Constants::ItemColor>& linkColors) override;
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

}  // namespace glimvale
