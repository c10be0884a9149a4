/*
 * Keeps an item's states, finds them by class and lets the current one decide which change goes
 * through. The constructor registers the common states, others can join later, and ChangeState
 * hands a request to the base class only when the current state allows it. Restart readies the
 * same machine for another use of the item, while Dispose ends it for good. Lookups compare class
 * ids; type information serves for registering and for messages.
 */
#include "items/states/ItemStateController.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "items/Item.h"
#include "items/states/BasicItemStates.h"
#include "items/states/ItemFlightStates.h"
#include "platform/engine/Format.h"

namespace glimvale {

namespace {
constexpr std::size_t PieceStateCount = 14;
}  // namespace

ItemStateController::ItemStateController(Item& item) : _item(&item) {
    _registrationOrder.reserve(PieceStateCount);
    RegisterState<StateItemCreate>();
    RegisterState<StateItemEnterBoard>();
    RegisterState<StateItemStill>();
    RegisterState<StateItemFalling>();
    RegisterState<StateItemFallInterrupted>();
    RegisterState<StateItemFlyingToBoard>();
    RegisterState<StateItemFlyingToTaskPanel>();
    RegisterState<StateItemBreak>();
    RegisterState<StateItemDestroy>();
}

ItemStateController::~ItemStateController() = default;

ItemState& ItemStateController::RegisterState(std::unique_ptr<ItemState> state) {
    if (!state)
        throw std::invalid_argument("Value cannot be null. (Parameter 'state')");
    // typeid of the dereferenced pointer gives the object's real class, not ItemState, so a state
    // handed over by base pointer is filed under its own class.
    const std::type_index stateClass = typeid(*state);
    const StateClassId id = StateClassIdOf(stateClass);
    if (FindOrNull(id))
        throw std::logic_error(
            engine::Format("State '{0}' is already registered", StateName(stateClass)));
    // The reference stays valid after the move below, and when the vector grows, because only the
    // owning pointer moves and not the state.
    ItemState& registered = *state;
    registered._classId = id;
    _registrationOrder.push_back({id, std::move(state)});
    // A new state may widen the changes the others allow.
    _item->NoteFallInputsChanged();
    return registered;
}

ItemState* ItemStateController::FindOrNull(StateClassId id) const {
    for (const Registered& entry : _registrationOrder)
        if (entry.id == id)
            return entry.state.get();
    return nullptr;
}

ItemState& ItemStateController::Find(StateClassId id, std::type_index stateClass) const {
    if (ItemState* state = FindOrNull(id))
        return *state;
    throw std::out_of_range(engine::Format("State '{0}' is not registered", StateName(stateClass)));
}

void ItemStateController::ChangeState(ItemState* newState) {
    ItemState* current = CurrentState();
    if (!current || !newState || !current->StateChangeIsAllowed(*newState))
        return;
    StateController<ItemState>::ChangeState(newState);
}

engine::Routine ItemStateController::RunTaskAndChangeState(engine::Routine task) {
    co_await task;
    // Read after the wait, since the task may itself have changed the state: the NextState that
    // counts is that of the state current by then.
    if (ItemState* current = CurrentState(); current && current->NextState())
        ChangeState(current->NextState());
}

void ItemStateController::Restart() {
    if (IsDisposed())
        throw std::logic_error("The item state controller has been disposed");
    ItemState* leaving = CurrentState();
    Uninitialize();
    if (leaving)
        leaving->ExitState();
    for (Registered& entry : _registrationOrder)
        entry.state->Restart();
}

void ItemStateController::Dispose() {
    if (IsDisposed())
        return;
    // From here IsDisposed is true, so a nested Dispose returns at once and RegisterState<T>
    // throws while the states are leaving.
    _item = nullptr;
    // The current state leaves first, while every state still stands.
    if (ItemState* current = CurrentState())
        current->Dispose();
    SetCurrentState(nullptr);
    // The state that was current is disposed of a second time here, so a Dispose override has to
    // stand being called twice.
    for (Registered& entry : _registrationOrder)
        entry.state->Dispose();
    _registrationOrder.clear();
}

std::string ItemStateController::StateName(std::type_index stateClass) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(stateClass.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : stateClass.name();
    // "glimvale::StateItemStill" is cut after its last "::", which leaves "StateItemStill".
    if (auto separator = name.rfind("::"); separator != std::string::npos)
        name.erase(0, separator + 2);
    return name;
}

}  // namespace glimvale
