#pragma once

// The states every item has, plus the contained state that nested items register: created,
// entering the board, still, falling along the path the fall manager planned, fall
// interrupted, breaking and destroyed. With the flights they carry an item from its creation
// to its return to the pool.

#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace glimvale {

class FallMotion;
class Tile;

// Raises ItemCreated.
class StateItemCreate final : public ItemState {
public:
    StateItemCreate(Item& item, ItemStateController& controller);
    void EnterState() override;
};

// Puts the item back on its default sorting, raises ItemEnteredBoard and lets it fall.
class StateItemEnterBoard final : public ItemState {
public:
    StateItemEnterBoard(Item& item, ItemStateController& controller);
    void EnterState() override;
};

// At rest on its tile: the only state that passes every effect on.
class StateItemStill final : public ItemState {
public:
    StateItemStill(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;
    void BelowLinkEffect(glimvale::BelowLinkEffect* effect) override;
    void LinkEffect(glimvale::LinkEffect* effect) override;
    void LinkNeighborEffect(LinkNeighbourEffect* effect,
                            const std::vector<Constants::ItemColor>& linkColors) override;
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

// Moves the item along its fall motion's path, one physics step at a time, and ends still on
// the last tile. The path is read anew at every tile, so a new path redirects the fall. The
// elapsed fall time belongs to the state: falls that follow each other within a few frames
// keep accelerating, while every new fall routine starts from velocity 0.
class StateItemFalling final : public ItemState {
public:
    static constexpr float Acceleration = 45.0f;     // grid units per second squared
    static constexpr float InitialVelocity = 5.74f;  // grid units per second at elapsed time 0
    static constexpr int NumberOfFramesToWaitBeforeResetVelocity = 3;

    StateItemFalling(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ExitState() override;
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;

    // The fall motion has a path with at least one tile.
    bool PathIsValid() const;
    float ElapsedTime() const { return _elapsedTime; }

private:
    void ForgetUse() override;
    engine::Routine FallRoutine(engine::Ref<Tile> startTile, float waitSeconds);
    engine::Routine ResetVelocityRoutine();
    bool FallRoutineIsRunning() const;

    engine::Ref<FallMotion> _fallMotionComponent;
    float _elapsedTime = 0.0f;
    engine::Coroutine _fallCoroutine;
};

// Left on its tile by the fall manager; tool hits count every time.
class StateItemFallInterrupted final : public ItemState {
public:
    StateItemFallInterrupted(Item& item, ItemStateController& controller);
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;
};

// Plays the destroy animation and the break effects, runs the special break action, then
// destroys the item. A tool that reaches a breaking item hits the item behind it instead.
class StateItemBreak final : public ItemState {
public:
    StateItemBreak(Item& item, ItemStateController& controller);
    void EnterState() override;
    void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                    std::vector<Item*>& nextItems) override;

private:
    engine::Routine BreakRoutine();
};

// Hides the item, raises ItemRemovedFromBoard and ItemDestroyed, then returns the item to its
// pool once its work has ended (or destroys it when its kind has no pool). Busy until the
// removal events are out.
class StateItemDestroy final : public ItemState {
public:
    // Time a skeleton still showing is given to finish its destroy animation.
    static constexpr float PoolReturnDelayForVisibleSkeletonInSeconds = 3.0f;

    StateItemDestroy(Item& item, ItemStateController& controller);
    void EnterState() override;
    bool HasWorkInProgress() const override { return !_destroyCompleted; }

private:
    void ForgetUse() override { _destroyCompleted = false; }
    engine::Routine DestroyRoutine();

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
