#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "core/state/StateController.h"
#include "items/states/ItemState.h"
#include "platform/engine/Coroutine.h"

namespace glimvale {

// The state machine of an item. It holds one instance of every state class the item can be
// in and moves only along the transitions the current state allows; any other change is
// dropped without a word. Items never drive UpdateState: their states act on entry, on exit,
// through the effect calls and through the routines they start. It is built once per item
// and restarted for every use.
class ItemStateController final : public StateController<ItemState> {
public:
    // Registers the nine states every item has, in the order their constructors rely on.
    explicit ItemStateController(Item& item);
    ~ItemStateController() override;
    ItemStateController(const ItemStateController&) = delete;
    ItemStateController& operator=(const ItemStateController&) = delete;

    // Registers a new state of class T, made for this controller's item. A class can be
    // registered once: a second time throws std::logic_error "State '<class>' is already
    // registered".
    template <class T>
    T& RegisterState();
    ItemState& RegisterState(std::unique_ptr<ItemState> state);
    // The state of class T, registered first when it is not yet: for states an item adds
    // on its first reset rather than when its controller is built.
    template <class T>
    T& RegisterStateOnce() {
        return FindOrNull(StateClassIdOf<T>()) ? GetState<T>() : RegisterState<T>();
    }

    // The registered state of class T; std::out_of_range for a class never registered.
    template <class T>
    T& GetState() const;
    bool HasState(std::type_index stateClass) const {
        return FindOrNull(StateClassIdOf(stateClass)) != nullptr;
    }
    // True when the current state's class is exactly S (a subclass does not count).
    template <class S>
    bool CurrentStateIs() const {
        const ItemState* current = CurrentState();
        return current && current->ClassId() == StateClassIdOf<S>();
    }

    // Changes state when the current state allows it; otherwise nothing happens.
    void ChangeState(ItemState* newState) override;
    template <class T>
    void ChangeState() {
        ChangeState(&GetState<T>());
    }

    // Ends a use: the current state leaves and every state forgets the use. Changes asked
    // for meanwhile are dropped; Initialize starts the next use.
    void Restart();

    // Runs the task, then changes to the current state's NextState when one is set.
    engine::Routine RunTaskAndChangeState(engine::Routine task);

    // Leaves the current state, disposes every state and forgets the item. A disposed
    // controller changes state no more.
    void Dispose() override;
    bool IsDisposed() const { return _item == nullptr; }
    Item* GetItem() const { return _item; }

    // The class name used in messages, without its namespace.
    static std::string StateName(std::type_index stateClass);

private:
    ItemState& Find(StateClassId id, std::type_index stateClass) const;
    ItemState* FindOrNull(StateClassId id) const;

    struct Registered {
        StateClassId id;
        std::unique_ptr<ItemState> state;
    };

    Item* _item;
    // A piece has fourteen states, other items fewer: a search beats a hash here.
    std::vector<Registered> _registrationOrder;
};

template <class T>
T& ItemStateController::RegisterState() {
    if (IsDisposed())
        throw std::logic_error("The item state controller has been disposed");
    return static_cast<T&>(RegisterState(std::make_unique<T>(*_item, *this)));
}

template <class T>
T& ItemStateController::GetState() const {
    return static_cast<T&>(Find(StateClassIdOf<T>(), typeid(T)));
}

template <class Self, class... Earlier>
void ItemState::JoinAllowedNextStatesOf() {
    (AddAllowedNextState(OwnerController().template GetState<Earlier>(), StateClassIdOf<Self>()),
     ...);
}

}  // namespace glimvale
