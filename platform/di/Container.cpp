/*
 * Makes services from their bindings, hands them out by type and optional identifier, and drives
 * their start, ticks and end. A look-up goes from ResolveRaw through Find to Serve, which calls
 * Make for a binding that is still empty. Making a service can resolve its dependencies through
 * the same path, so these calls nest, and the shared trace records the nesting for error messages.
 * The phase decides what is allowed: look-ups are refused once disposal of the container's own
 * services begins, and ticks run only while it is started.
 */
#include "platform/di/Container.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/engine/Guarded.h"

namespace di {

namespace detail {

// The demangler allocates its result with malloc, hence std::free as the deleter. When demangling
// fails, the raw name is returned instead.
std::string TypeName(std::type_index type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// Returns null for a type the binding is not listed under. Serve calls the result unchecked, so
// this list must agree with the container's _contracts map.
Cast Binding::CastFor(std::type_index contract) const {
    for (const auto& [type, cast] : contracts)
        if (type == contract)
            return cast;
    return nullptr;
}

void ThrowResourceError(std::type_index type, const std::string& resourceName,
                        const std::exception& cause) {
    throw ResolveError("Cannot load '" + TypeName(type) + "' from the resource \"" + resourceName +
                       "\": " + cause.what());
}

}  // namespace detail

using detail::Binding;

// Runs the container's ticks inside the engine's frame loop.
class Container::FrameHook final : public engine::IFrameSystem {
public:
    explicit FrameHook(Container& container) : _container(container) {}
    void FixedStep() override { _container.FixedTickAll(); }
    void Update() override { _container.TickAll(); }

private:
    Container& _container;
};

Container::Container() : Container(nullptr) {}

// A child shares its parent's trace, so a chain of services that crosses containers is reported as
// one chain.
Container::Container(Container* parent)
    : _parent(parent),
      _trace(parent ? parent->_trace : std::make_shared<Trace>()),
      _frameHook(std::make_unique<FrameHook>(*this)) {}

Container::~Container() {
    Dispose();
    // The children belong to whoever called CreateChild and may outlive this object; clearing
    // their parent pointer keeps their own destructors from reaching into freed memory.
    for (Container* child : _children)
        child->_parent = nullptr;
    if (_parent)
        std::erase(_parent->_children, this);
}

std::unique_ptr<Container> Container::CreateChild() {
    RequireOpen("make child containers");
    std::unique_ptr<Container> child(new Container(this));
    // A plain pointer that owns nothing; the child's destructor takes it out again.
    _children.push_back(child.get());
    return child;
}

void Container::RequireOpen(const char* what) const {
    if (_phase == Phase::Disposing || _phase == Phase::Disposed)
        throw std::logic_error(std::string("The container has ended; it can no longer ") + what);
}

// --- bindings ---------------------------------------------------------------------

Binding& Container::AddBinding(std::type_index served) {
    // Each binding is allocated on its own so that its address survives growth of the vector:
    // builders, _contracts, _made and the trace all keep pointers or references to it.
    _bindings.push_back(std::make_unique<Binding>(served));
    return *_bindings.back();
}

void Container::AddContract(Binding& binding, std::type_index contract, detail::Cast cast) {
    binding.contracts.emplace_back(contract, cast);
    _contracts[contract].push_back(&binding);
}

// A binding that loses its last contract can no longer be found, but what it
// made stays alive, ticking, until the container ends: others may hold it.
void Container::RemoveContract(std::type_index contract) {
    RequireOpen("rebind");
    auto it = _contracts.find(contract);
    if (it == _contracts.end())
        return;
    std::erase_if(it->second, [&](Binding* binding) {
        // Bindings with an identifier are left alone; only the unnamed ones are replaced.
        if (binding->id)
            return false;
        // Only this one type is dropped. A service bound as a class and also as an interface, then
        // rebound by its class, is still found through the interface.
        std::erase_if(binding->contracts,
                      [&](const auto& entry) { return entry.first == contract; });
        return true;
    });
}

// --- resolution -------------------------------------------------------------------

void* Container::ResolveRaw(std::type_index type, std::optional<std::string_view> id, bool asConst,
                            bool required) {
    RequireOpen("resolve");
    // The nearest container with an applicable binding wins, so a child's binding hides its
    // parent's. Serve runs on the container that owns the binding, so a parent's service gets its
    // dependencies from the parent upwards, never from the child that asked.
    for (Container* container = this; container; container = container->_parent)
        if (Binding* binding = container->Find(type, id))
            return container->Serve(*binding, type, id, asConst, required);
    if (!required)
        return nullptr;
    throw ResolveError("No binding for " + Describe(type, id) + WhileMaking());
}

Binding* Container::Find(std::type_index type, std::optional<std::string_view> id) {
    auto it = _contracts.find(type);
    if (it == _contracts.end())
        return nullptr;
    Binding* found = nullptr;
    for (Binding* binding : it->second) {
        // Two absent identifiers compare equal, while an absent one never equals a given one, so a
        // look-up without an identifier skips the named bindings. The condition is evaluated only
        // after the identifier matches.
        if (binding->id != id || !binding->Applies())
            continue;
        // Ambiguity is an error even for an optional look-up; binding order does not pick a
        // winner.
        if (found)
            throw ResolveError("Several bindings apply to " + Describe(type, id) + WhileMaking());
        found = binding;
    }
    return found;
}

void* Container::Serve(Binding& binding, std::type_index type, std::optional<std::string_view> id,
                       bool asConst, bool required) {
    // Checked before Make, so a request that is refused does not load the asset.
    if (binding.readOnly && !asConst)
        throw ResolveError(Describe(type, id) +
                           " is a shared read-only asset; ask for it as const" + WhileMaking());
    // A binding in this state is further up the call chain, waiting for its own make to return, so
    // serving it now would need an instance that does not exist yet.
    if (binding.state == Binding::State::Making)
        throw ResolveError(Cycle(binding));
    if (binding.state == Binding::State::Empty)
        Make(binding);
    // Tested at every look-up, since a scene object can be destroyed at any time after it was
    // bound.
    if (binding.sceneObject && *binding.sceneObject == nullptr) {
        if (!required)
            return nullptr;
        throw ResolveError(Describe(type, id) + " is bound to an object that has been destroyed" +
                           WhileMaking());
    }
    // The stored pointer is to the binding's class. The cast moves it to the requested base, whose
    // address can differ under multiple inheritance.
    return binding.CastFor(type)(binding.made.instance);
}

void Container::Make(Binding& binding) {
    if (!binding.make)
        throw ResolveError("Nothing makes '" + detail::TypeName(binding.served) +
                           "': bind it To<> a concrete class, give it `using Inject = "
                           "di::Inject<...>` or a source" +
                           WhileMaking());
    // Set before the call below, so that a dependency leading back here is recognised as a cycle.
    binding.state = Binding::State::Making;
    _trace->push_back(&binding);
    try {
        binding.made = binding.make(*this);
    } catch (...) {
        _trace->pop_back();
        // Back to empty, so a later look-up can try again after a failure.
        binding.state = Binding::State::Empty;
        throw;
    }
    _trace->pop_back();
    binding.state = Binding::State::Ready;
    // Recorded once making has finished, so the dependencies made along the way stand earlier in
    // the list. Dispose relies on this order.
    _made.push_back(&binding);
    if (binding.made.roles.tickable || binding.made.roles.fixedTickable)
        _tickListsStale = true;
    // A service made after the start is initialised at once. One made earlier waits for the pass
    // in Initialize, which runs when the starting services all exist.
    if (_phase == Phase::Initializing || _phase == Phase::Started)
        InitializeOnce(binding);
}

namespace {
// Appends the name in single quotes. Appending, rather than adding a literal to a temporary
// string, also keeps GCC 12 from a false -Wrestrict alarm in optimised builds.
void AppendQuoted(std::string& text, std::string_view name) {
    text += '\'';
    text += name;
    text += '\'';
}
}  // namespace

std::string Container::Describe(std::type_index type, std::optional<std::string_view> id) const {
    std::string text;
    AppendQuoted(text, detail::TypeName(type));
    if (id)
        text += " with identifier \"" + std::string(*id) + "\"";
    return text;
}

// Lists the trace from the outermost service inwards, for example " (while making 'Shop' ->
// 'Wallet')". It is empty when nothing is being made, so callers can append it unconditionally.
std::string Container::WhileMaking() const {
    if (_trace->empty())
        return {};
    std::string text = " (while making ";
    for (std::size_t i = 0; i < _trace->size(); ++i) {
        if (i > 0)
            text += " -> ";
        AppendQuoted(text, detail::TypeName((*_trace)[i]->served));
    }
    return text + ")";
}

// Starts at the repeated binding and leaves out what led to it: with Shop, Wallet and Ledger on
// the trace and Wallet asked for again, the text ends in 'Wallet' -> 'Ledger' -> 'Wallet'.
std::string Container::Cycle(const Binding& binding) const {
    auto first = std::find(_trace->begin(), _trace->end(), &binding);
    std::string text = "Circular dependency: ";
    for (auto it = first; it != _trace->end(); ++it) {
        AppendQuoted(text, detail::TypeName((*it)->served));
        text += " -> ";
    }
    AppendQuoted(text, detail::TypeName(binding.served));
    return text;
}

// --- lifecycle --------------------------------------------------------------------

void Container::Initialize() {
    if (_phase != Phase::Installing)
        throw std::logic_error("The container has already been started");
    // Checked before anything is made, so a binding without a source fails at the start even if it
    // is lazy. Bindings whose contracts were all rebound away are exempt.
    for (const auto& binding : _bindings)
        if (!binding->contracts.empty() && binding->source == Binding::Source::None)
            throw ResolveError("Nothing makes '" + detail::TypeName(binding->served) +
                               "': bind it To<> a concrete class, give it `using Inject = "
                               "di::Inject<...>` or a source");

    _phase = Phase::Making;
    try {
        // Index loops: making a service may add bindings (a rebinding).
        for (std::size_t i = 0; i < _bindings.size(); ++i) {
            Binding& binding = *_bindings[i];
            // Skips what an earlier look-up or dependency has already made, including services
            // left from a start that failed.
            if (binding.state != Binding::State::Empty || binding.contracts.empty())
                continue;
            if (!binding.nonLazy && !binding.startsWithContainer)
                continue;
            // A binding whose condition is false now is not lost; a later look-up makes it once
            // the condition holds.
            if (binding.Applies())
                Make(binding);
        }
        // Must come before Hook, which reads the lists to decide whether an engine is required.
        RefreshTickLists();
        Hook();
    } catch (...) {
        // Allows another call to Initialize after the cause has been put right; services already
        // made are kept.
        _phase = Phase::Installing;
        throw;
    }
    _phase = Phase::Initializing;
    // The size is read again on each round, so bindings added by an Initialize step are visited
    // too.
    for (std::size_t i = 0; i < _bindings.size(); ++i)
        InitializeOnce(*_bindings[i]);
    _phase = Phase::Started;
}

void Container::InitializeOnce(Binding& binding) {
    if (binding.initialized || binding.state != Binding::State::Ready ||
        !binding.made.roles.initializable)
        return;
    // Set before the call, so a service initialised by Make during the start-up pass is not
    // initialised again when the pass reaches it.
    binding.initialized = true;
    engine::detail::Guarded([&] { binding.made.roles.initializable->Initialize(); });
}

void Container::Dispose() {
    if (_phase == Phase::Disposing || _phase == Phase::Disposed)
        return;
    // Children end first, newest first, while the parent's services that theirs may use are still
    // alive.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it)
        (*it)->Dispose();
    Unhook();
    _phase = Phase::Disposing;
    // Nothing is destroyed in this loop, so a service can still use the others it holds while it
    // shuts down. Instances handed in have no roles and are passed over.
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        Binding& binding = *_bindings[i];
        if (binding.state == Binding::State::Ready && binding.made.roles.disposable)
            engine::detail::Guarded([&] { binding.made.roles.disposable->Dispose(); });
    }
    // These lists hold plain pointers into services that are about to be destroyed.
    _tickables.clear();
    _fixedTickables.clear();
    for (auto it = _made.rbegin(); it != _made.rend(); ++it) {
        Binding& binding = **it;
        // Drops the container's share of the owner, which destroys the instance unless another
        // shared pointer still holds it.
        binding.made = detail::Made{};
        binding.state = Binding::State::Empty;
    }
    _made.clear();
    _phase = Phase::Disposed;
}

// Walks the bindings rather than _made, so ticks follow binding order: a service bound third but
// made first still ticks third.
void Container::RefreshTickLists() {
    _tickables.clear();
    _fixedTickables.clear();
    for (const auto& binding : _bindings) {
        if (binding->state != Binding::State::Ready)
            continue;
        if (binding->made.roles.tickable)
            _tickables.push_back(binding->made.roles.tickable);
        if (binding->made.roles.fixedTickable)
            _fixedTickables.push_back(binding->made.roles.fixedTickable);
    }
    _tickListsStale = false;
}

void Container::TickAll() {
    if (_tickListsStale)
        RefreshTickLists();
    // Rebuilding happens only before the loop, so a service made during a tick joins on the next
    // call. The phase is tested on each round because a tick may dispose the container, which
    // clears this list.
    for (std::size_t i = 0; i < _tickables.size() && _phase == Phase::Started; ++i)
        engine::detail::Guarded([&] { _tickables[i]->Tick(); });
}

void Container::FixedTickAll() {
    // One flag covers both lists, so whichever kind of tick comes first rebuilds the two together.
    if (_tickListsStale)
        RefreshTickLists();
    for (std::size_t i = 0; i < _fixedTickables.size() && _phase == Phase::Started; ++i)
        engine::detail::Guarded([&] { _fixedTickables[i]->FixedTick(); });
}

void Container::Hook() {
    // Running without an engine is allowed as long as nothing needs ticking; _engine then stays
    // null and Unhook has nothing to remove.
    if (!engine::Engine::HasInstance()) {
        if (!_tickables.empty() || !_fixedTickables.empty())
            throw std::logic_error("The container has services to tick but no engine is running");
        return;
    }
    _engine = &engine::Engine::Instance();
    _engine->AddSystem(*_frameHook);
}

void Container::Unhook() {
    // The engine joined at the start may be gone or replaced by now, so the stored pointer is only
    // compared until it is known to be the current instance.
    if (_engine && engine::Engine::HasInstance() && &engine::Engine::Instance() == _engine)
        _engine->RemoveSystem(*_frameHook);
    _engine = nullptr;
}

// --- scene objects ----------------------------------------------------------------

engine::GameObject& Container::InstantiatePrefab(const engine::GameObject& prefab,
                                                 engine::Transform* parent) {
    // Checked before copying, so an ended container leaves no half-prepared object behind.
    RequireOpen("copy templates");
    return engine::Instantiate(prefab, parent, false,
                               [this](engine::GameObject& copy) { InjectGameObject(copy); });
}

engine::GameObject& Container::InstantiatePrefab(const engine::GameObject& prefab,
                                                 const engine::Vector3& position,
                                                 const engine::Quaternion& rotation,
                                                 engine::Transform* parent) {
    RequireOpen("copy templates");
    return engine::Instantiate(prefab, position, rotation, parent,
                               [this](engine::GameObject& copy) { InjectGameObject(copy); });
}

void Container::InjectGameObject(engine::GameObject& root) {
    // Collected first: an injection method may add objects or components.
    std::vector<engine::Ref<engine::Component>> injectables;
    // Takes itself as a parameter because a lambda cannot name itself. An object's components are
    // collected before those of its children.
    auto collect = [&](auto& self, engine::GameObject& object) -> void {
        for (std::size_t i = 0; i < object.componentCount(); ++i)
            if (engine::Component& component = object.GetComponentAt(i);
                engine::detail::ComponentCast<IInjectable>::From(&component))
                injectables.emplace_back(&component);
        for (engine::Transform* child : object.transform().children())
            self(self, child->gameObject());
    };
    collect(collect, root);
    for (const auto& component : injectables)
        if (engine::Component* target = component.Get())
            engine::detail::ComponentCast<IInjectable>::From(target)->InjectFrom(*this);
}

}  // namespace di
