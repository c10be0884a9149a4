#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/constants/Constants.h"
#include "core/state/StateController.h"
#include "core/state/WorkMonitor.h"
#include "platform/engine/Coroutine.h"

namespace glimvale {

class BelowLinkEffect;
class Item;
class ItemStateController;
class LinkEffect;
class LinkNeighbourEffect;
class Tool;
class ToolEffect;

// An item state class by a small number, given out on first use: the state machines compare
// these on every change and query, where comparing type information would compare names.
using StateClassId = std::uint32_t;
StateClassId StateClassIdOf(std::type_index stateClass);
template <class T>
StateClassId StateClassIdOf() {
    static const StateClassId id = StateClassIdOf(typeid(T));
    return id;
}

// The state classes one state may change to: a handful, kept inline so that building an
// item's state machine allocates nothing but its states.
class StateClassSet {
public:
    static constexpr std::size_t Capacity = 16;

    // std::length_error beyond Capacity.
    void insert(StateClassId stateClass);
    bool contains(StateClassId stateClass) const;
    std::size_t size() const { return _count; }
    void clear() { _count = 0; }
    const StateClassId* begin() const { return _classes.data(); }
    const StateClassId* end() const { return _classes.data() + _count; }

private:
    std::array<StateClassId, Capacity> _classes{};
    std::size_t _count = 0;
};

// One state of an item's state machine. A state says which state classes it may change to,
// whether the item takes damage, is busy or is moving while in it, and what a link, a
// neighbouring link, a link above and a tool hit do to the item. Every effect does nothing
// here; the states that act on one override it.
class ItemState : public IState, public IWorkMonitorable {
public:
    // The state's fixed answers; states whose answers change over time override the queries.
    struct Flags {
        bool canTakeDamage = false;
        bool busy = false;
        bool moving = false;
    };

    ItemState(Item& item, ItemStateController& controller, Flags flags);
    ~ItemState() override = default;
    ItemState(const ItemState&) = delete;
    ItemState& operator=(const ItemState&) = delete;

    // Clears NextState and marks the state as entered during this use of the item.
    void EnterState() override;
    void ExitState() override {}
    void UpdateState() override {}

    // Compared by exact class: a subclass of an allowed class is not allowed.
    virtual bool StateChangeIsAllowed(const ItemState& state) const;
    bool AllowsChangeTo(StateClassId stateClass) const {
        return _allowedNextStates.contains(stateClass);
    }
    // The state's own class, given when its controller registers it.
    StateClassId ClassId() const { return _classId; }
    virtual bool CanTakeDamage() const { return _flags.canTakeDamage; }
    bool HasWorkInProgress() const override { return _flags.busy; }
    virtual bool IsMoving() const { return _flags.moving; }

    // A missing component means the item's template carries none: nothing happens.
    virtual void BelowLinkEffect(glimvale::BelowLinkEffect* effect);
    virtual void LinkEffect(glimvale::LinkEffect* effect);
    virtual void LinkNeighborEffect(LinkNeighbourEffect* effect,
                                    const std::vector<Constants::ItemColor>& linkColors);
    virtual void ToolEffect(glimvale::ToolEffect* effect, Tool* tool,
                            std::vector<Item*>& nextItems);
    // Applies the damage protocol when the state can take damage.
    virtual void TakeDamage();
    // Leaves the state when it is current, then forgets everything it refers to.
    virtual void Dispose();
    // Forgets the last use of the item (called by the controller once the state has left).
    void Restart();

    // Entered at least once since the item was last reset.
    bool Activated() const { return _activated; }
    ItemState* NextState() const { return _nextState; }
    void SetNextState(ItemState* state) { _nextState = state; }
    const StateClassSet& AllowedNextStates() const {
        return _allowedNextStates;
    }

    // The identity under which a tool's hit counts for the once-per-tool rule: -1 without a
    // tool; for a bomb a spinner made, the spinner's identity; otherwise the tool's own.
    static int GetDamagingToolId(const Tool* tool);
    // Adds a state class to another state's allowed set (later states extend earlier ones).
    static void AddAllowedNextState(ItemState& state, StateClassId stateClass);
    static void AddAllowedNextState(ItemState& state, std::type_index stateClass) {
        AddAllowedNextState(state, StateClassIdOf(stateClass));
    }

protected:
    // The once-per-tool rule: a tool identity that just hit an item with singleToolDamage
    // is ignored.
    virtual void ToolEffectImpl(glimvale::ToolEffect* effect, Tool* tool,
                                std::vector<Item*>& nextItems);
    // The damage protocol: the damage animation, then the special damage action or the loss
    // of one health, never below 0; at 0 the item asks for its zero-health state.
    void TakeDamageImpl();

    // Runs `routine` as a plain routine of the item in place of the one this state started
    // before. Disposing of the state stops it, so no routine outlives the state it works for.
    void StartOwnRoutine(engine::Routine routine);
    void StopOwnRoutine();
    // Started, not yet ended and not being stopped.
    static bool RoutineIsRunning(engine::Coroutine handle);

    // This state may change to states of the classes Next.
    template <class... Next>
    void Allow() {
        (_allowedNextStates.insert(StateClassIdOf<Next>()), ...);
    }
    // The already registered states of the classes Earlier may change to Self.
    template <class Self, class... Earlier>
    void JoinAllowedNextStatesOf();

    Item& OwnerItem() const;
    ItemStateController& OwnerController() const;
    // A state with values of its own that outlive its exit puts them back here.
    virtual void ForgetUse() {}

private:
    friend class ItemStateController;

    Item* _item;
    ItemStateController* _stateController;
    StateClassId _classId = 0;
    StateClassSet _allowedNextStates;
    ItemState* _nextState = nullptr;
    engine::Coroutine _ownRoutine;
    Flags _flags;
    bool _activated = false;
};

}  // namespace glimvale
