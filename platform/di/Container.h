#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/Lifecycle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"

namespace engine {
class Engine;
}

// The dependency-injection container: services are bound once, made when first
// needed (or when the container starts) and handed to whoever asks for them,
// through constructors and injection methods.
//
//   container.Bind<AudioManager>().AlsoAs<IAudioManager>();
//   container.Bind<HapticManager>().NonLazy();
//   container.Bind<INotificationManager>().To<DummyNotificationManager>().When(isDesktop);
//   container.Bind<PrizeBarConfiguration>().WithId("ZuzidUvuzRed")
//       .FromResource("Events/PrizeBar/ZuzidUvuzRed");
//   container.Initialize();
//
// A dependency is a parameter `T&` (required), `const T&` (required, read-only),
// `T*` (optional: null when nothing applies) or `di::Container&` (the container
// doing the work). Main thread only.
namespace di {

class Container;

// A dependency that cannot be served. The message names the type, the
// identifier, and what was being made when it was needed.
class ResolveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The constructor parameters of a class the container makes:
//   using Inject = di::Inject<AudioManager&, const ThemeLibrary&, IClientManager*>;
// A class without it is made with its default constructor.
template <class... Parameters>
struct Inject {};

// What a container calls on each component of a template copy and on each
// component it adds. Components derive from di::Injectable<Self, Base>, which
// implements this by calling the class's injection methods.
class IInjectable {
public:
    virtual ~IInjectable() = default;
    virtual void InjectFrom(Container& container) = 0;
};

namespace detail {

std::string TypeName(std::type_index type);

template <class T>
std::type_index TypeOf() {
    return typeid(std::remove_cv_t<T>);
}

// --- injection methods --------------------------------------------------------

template <class Method>
struct MethodTraits;
template <class Method>
struct MethodTraits<const Method> : MethodTraits<Method> {};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Parameters = std::tuple<A...>;
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) noexcept> : MethodTraits<R (C::*)(A...)> {};

// The injection methods, in the order they are called. Each must be public and
// not overloaded; its parameters are dependencies.
#define DI_INJECTION_METHOD(Name)                                           \
    struct Name##Method {                                                   \
        template <class T>                                                  \
        static constexpr bool In = requires {                               \
            requires std::is_member_function_pointer_v<decltype(&T::Name)>; \
        };                                                                  \
        template <class T>                                                  \
        static constexpr auto Of() {                                        \
            return &T::Name;                                                \
        }                                                                   \
    };
DI_INJECTION_METHOD(InstallDependencies)
DI_INJECTION_METHOD(Construct)
DI_INJECTION_METHOD(InjectDependencies)
#undef DI_INJECTION_METHOD
using InjectionMethods =
    std::tuple<InstallDependenciesMethod, ConstructMethod, InjectDependenciesMethod>;

template <class T>
constexpr bool HasInjectionMethod = std::apply(
    [](auto... method) { return (decltype(method)::template In<T> || ...); }, InjectionMethods{});

// The class that declares T's injection method M (T or a base), or void.
template <class M, class T>
constexpr auto DeclarerOf() {
    if constexpr (M::template In<T>)
        return std::type_identity<typename MethodTraits<decltype(M::template Of<T>())>::Class>{};
    else
        return std::type_identity<void>{};
}
template <class M, class T>
using Declarer = typename decltype(DeclarerOf<M, T>())::type;

// True when T itself declares one of the injection methods (not only inherits it).
template <class T>
constexpr bool DeclaresInjectionMethod = std::apply(
    [](auto... method) { return (std::is_same_v<Declarer<decltype(method), T>, T> || ...); },
    InjectionMethods{});

// --- lifecycle ----------------------------------------------------------------

template <class T>
constexpr bool StartsWithContainer =
    std::derived_from<T, IInitializable> || std::derived_from<T, ITickable> ||
    std::derived_from<T, IFixedTickable>;

// The lifecycle interfaces of a made instance.
struct Roles {
    IInitializable* initializable = nullptr;
    ITickable* tickable = nullptr;
    IFixedTickable* fixedTickable = nullptr;
    IDisposable* disposable = nullptr;
};

template <class T>
Roles RolesOf(T& object) {
    Roles roles;
    if constexpr (std::derived_from<T, IInitializable>)
        roles.initializable = &object;
    if constexpr (std::derived_from<T, ITickable>)
        roles.tickable = &object;
    if constexpr (std::derived_from<T, IFixedTickable>)
        roles.fixedTickable = &object;
    if constexpr (std::derived_from<T, IDisposable>)
        roles.disposable = &object;
    return roles;
}

// --- bindings -----------------------------------------------------------------

template <class T>
concept DeclaresConstructorInjection = requires {
    typename T::Inject;
};

// Classes a binding can make by itself. Scene objects never: they live in scenes.
template <class T>
concept ContainerConstructible =
    !std::is_abstract_v<T> && !std::derived_from<T, engine::Object> &&
    (DeclaresConstructorInjection<T> || std::is_default_constructible_v<T>);

// Sees the stored instance (always the binding's class) as one contract type.
using Cast = void* (*)(void*);
template <class Impl, class Contract>
void* CastTo(void* instance) {
    return static_cast<Contract*>(static_cast<Impl*>(instance));
}

struct Made {
    void* instance = nullptr;           // the binding's class
    std::shared_ptr<const void> owner;  // keeps what the container made alive
    Roles roles;
};

struct Binding {
    enum class Source { None, Constructor, Factory, Instance, Resource };
    enum class State { Empty, Making, Ready };

    explicit Binding(std::type_index servedType) : served(servedType) {}
    bool Applies() const { return !condition || condition(); }
    Cast CastFor(std::type_index contract) const;

    std::type_index served;  // the class that is made (or handed in)
    std::vector<std::pair<std::type_index, Cast>> contracts;
    std::optional<std::string> id;
    std::function<bool()> condition;
    std::function<Made(Container&)> make;
    Source source = Source::None;
    bool nonLazy = false;
    bool startsWithContainer = false;
    bool readOnly = false;  // served as const only (shared assets)
    bool initialized = false;
    State state = State::Empty;
    Made made;
    // A scene object handed in: resolution checks that it still lives.
    std::optional<engine::Ref<engine::Object>> sceneObject;
};

}  // namespace detail

// The fluent half of Container::Bind. `Impl` is the class the binding makes,
// `Contracts` the types it is found under.
template <class Impl, class... Contracts>
class BindingBuilder {
public:
    BindingBuilder(Container& container, detail::Binding& binding)
        : _container(container), _binding(binding) {}

    // The concrete class that serves the bound types; comes before the source.
    template <class Concrete>
    BindingBuilder<Concrete, Contracts...> To();

    // Also found under these types (its interfaces). The instance is shared.
    template <class... More>
    BindingBuilder<Impl, Contracts..., More...> AlsoAs();

    // Found only by Resolve<T>(id); each identifier is its own instance.
    BindingBuilder& WithId(std::string id);
    // Applies only while `condition` holds (checked at every look-up).
    BindingBuilder& When(std::function<bool()> condition);
    // Made when the container starts, not on first use.
    BindingBuilder& NonLazy();

    // Made by `factory(container)`, which returns a std::unique_ptr to a class
    // derived from Impl. The container owns the result and runs its lifecycle;
    // injection methods are the factory's business.
    template <class Factory>
    BindingBuilder& FromFactory(Factory factory);
    // Served as is: not owned, no lifecycle calls. A scene object is served
    // only while it lives.
    BindingBuilder& FromInstance(Impl& instance);
    // The shared asset engine::Resources::Load<Impl>(resourceName), loaded on
    // first use and served read-only (resolve it as `const Impl`).
    BindingBuilder& FromResource(std::string resourceName);

private:
    void TakeSource(const char* what);

    Container& _container;
    detail::Binding& _binding;
};

class Container {
public:
    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // A container whose look-ups fall back to this one (one per scene). Made
    // instances of the parent stay the parent's. Ends before its parent does.
    std::unique_ptr<Container> CreateChild();
    Container* Parent() const { return _parent; }
    // The application's container, above every scene's.
    Container& Root() {
        Container* root = this;
        while (root->_parent)
            root = root->_parent;
        return *root;
    }

    // Every binding holds one instance. Binding order is the order of these
    // calls; it is the order of creation at start, of Initialize, Tick,
    // FixedTick and Dispose.
    template <class T>
    BindingBuilder<T, T> Bind();
    // Drops this container's bindings of T (without identifier) and binds it anew.
    template <class T>
    BindingBuilder<T, T> Rebind();

    // Looks here, then in the parents. Resolve throws ResolveError when no
    // binding applies; TryResolve returns null then. Either throws when a
    // binding applies but its instance cannot be made. A bound scene object
    // that has been destroyed counts as absent.
    template <class T>
    T& Resolve();
    template <class T>
    T& Resolve(std::string_view id);
    template <class T>
    T* TryResolve();
    template <class T>
    T* TryResolve(std::string_view id);

    // A new object made with its dependencies; the caller owns it.
    template <class T>
    std::unique_ptr<T> Instantiate();
    // Calls the object's injection methods (InstallDependencies, Construct,
    // InjectDependencies), resolving their parameters here.
    template <class T>
    void Inject(T& object);

    // Copies a template. Every component of the copy's hierarchy that takes
    // dependencies (di::Injectable) gets them right after the copy is made and
    // placed, before any component's Awake; then the copy wakes as any new
    // object does (Awake, OnEnable, Start before its first update). When an
    // injection fails, the copy is destroyed unwoken and the error passes on.
    engine::GameObject& InstantiatePrefab(const engine::GameObject& prefab,
                                          engine::Transform* parent = nullptr);
    engine::GameObject& InstantiatePrefab(const engine::GameObject& prefab,
                                          const engine::Vector3& position,
                                          const engine::Quaternion& rotation,
                                          engine::Transform* parent = nullptr);
    // The same, from a component of the template's root; returns its copy.
    template <class T>
    T& InstantiatePrefab(const T& prefab, engine::Transform* parent = nullptr);
    template <class T>
    T& InstantiatePrefab(const T& prefab, const engine::Vector3& position,
                         const engine::Quaternion& rotation, engine::Transform* parent = nullptr);
    // Injects every component of the hierarchy that takes dependencies.
    void InjectGameObject(engine::GameObject& root);
    // Adds a component that gets its dependencies before its Awake; when that
    // fails, the component is removed again and the error passes on.
    template <class T, class... Args>
    T& AddComponent(engine::GameObject& object, Args&&... args);

    // Starts: makes, in binding order, every applicable binding that is
    // non-lazy or whose class has a start-up, tick or fixed-tick step, then
    // calls Initialize on them in binding order, and hooks Tick and FixedTick
    // into the engine's frame loop.
    void Initialize();
    // Ends: child containers first, then Dispose on every service made here in
    // binding order, then destroys them in the reverse order of their making
    // (so a service goes before the services it was made from). Also run by
    // the destructor.
    void Dispose();
    bool IsInitialized() const { return _phase == Phase::Started; }
    bool IsDisposed() const { return _phase == Phase::Disposed; }

private:
    template <class, class...>
    friend class BindingBuilder;
    class FrameHook;
    enum class Phase { Installing, Making, Initializing, Started, Disposing, Disposed };
    using Trace = std::vector<const detail::Binding*>;

    explicit Container(Container* parent);

    detail::Binding& AddBinding(std::type_index served);
    void AddContract(detail::Binding& binding, std::type_index contract, detail::Cast cast);
    void RemoveContract(std::type_index contract);

    template <class T>
    T* Lookup(std::optional<std::string_view> id, bool required);
    void* ResolveRaw(std::type_index type, std::optional<std::string_view> id, bool asConst,
                     bool required);
    detail::Binding* Find(std::type_index type, std::optional<std::string_view> id);
    void* Serve(detail::Binding& binding, std::type_index type, std::optional<std::string_view> id,
                bool asConst, bool required);
    void Make(detail::Binding& binding);
    void InitializeOnce(detail::Binding& binding);
    void RequireOpen(const char* what) const;

    void TickAll();
    void FixedTickAll();
    void RefreshTickLists();
    void Hook();
    void Unhook();

    std::string Describe(std::type_index type, std::optional<std::string_view> id) const;
    std::string WhileMaking() const;
    std::string Cycle(const detail::Binding& binding) const;

    Container* _parent = nullptr;
    std::vector<Container*> _children;
    std::shared_ptr<Trace> _trace;  // shared by a container and its descendants
    std::vector<std::unique_ptr<detail::Binding>> _bindings;
    std::unordered_map<std::type_index, std::vector<detail::Binding*>> _contracts;
    std::vector<detail::Binding*> _made;  // in the order of making
    std::vector<ITickable*> _tickables;
    std::vector<IFixedTickable*> _fixedTickables;
    bool _tickListsStale = false;
    std::unique_ptr<FrameHook> _frameHook;
    engine::Engine* _engine = nullptr;
    Phase _phase = Phase::Installing;
};

// --- templates ------------------------------------------------------------------

namespace detail {

// How one constructor or method parameter is served.
template <class P>
struct Parameter {
    static_assert(std::is_reference_v<P> || std::is_pointer_v<P>,
                  "an injected parameter is T& (required), T* (optional) or di::Container&");
};
template <class T>
struct Parameter<T&> {
    static T& From(Container& container) { return container.Resolve<T>(); }
};
template <class T>
struct Parameter<T*> {
    static T* From(Container& container) { return container.TryResolve<T>(); }
};

// Calls `method` on `object` with its parameters resolved in declaration order.
template <class T, class Method>
void CallInjected(T& object, Method method, Container& container) {
    using Parameters = typename MethodTraits<Method>::Parameters;
    [&]<class... P>(std::tuple<P...>*) {
        std::tuple<P...> arguments{Parameter<P>::From(container)...};  // left to right
        std::apply([&](auto&&... a) { (object.*method)(std::forward<decltype(a)>(a)...); },
                   std::move(arguments));
    }(static_cast<Parameters*>(nullptr));
}

// Calls T's injection method M unless `Handled` or one of its bases declares it
// (then Handled's own injection has called it).
template <class M, class Handled, class T>
void CallIfNotHandled(T& object, Container& container) {
    if constexpr (M::template In<T>) {
        if constexpr (std::is_void_v<Handled> || !std::is_base_of_v<Declarer<M, T>, Handled>)
            CallInjected(object, M::template Of<T>(), container);
    }
}

// Calls T's injection methods, in the order of InjectionMethods.
template <class T, class Handled = void>
void InjectMethods(T& object, Container& container) {
    std::apply(
        [&](auto... method) {
            (CallIfNotHandled<decltype(method), Handled>(object, container), ...);
        },
        InjectionMethods{});
}

template <class T, class... P>
std::unique_ptr<T> ConstructWith(Container& container, di::Inject<P...>*) {
    std::tuple<P...> arguments{Parameter<P>::From(container)...};  // left to right
    return std::apply(
        [](auto&&... a) { return std::make_unique<T>(std::forward<decltype(a)>(a)...); },
        std::move(arguments));
}

template <class T>
std::unique_ptr<T> Construct(Container& container) {
    if constexpr (DeclaresConstructorInjection<T>)
        return ConstructWith<T>(container, static_cast<typename T::Inject*>(nullptr));
    else
        return std::make_unique<T>();
}

template <class T>
Made Own(std::unique_ptr<T> object) {
    Made made;
    made.roles = RolesOf(*object);
    made.instance = object.get();
    made.owner = std::move(object);
    return made;
}

template <class Impl>
void UseConstructor(Binding& binding) {
    binding.served = typeid(Impl);
    if constexpr (ContainerConstructible<Impl>) {
        binding.source = Binding::Source::Constructor;
        binding.startsWithContainer = StartsWithContainer<Impl>;
        binding.make = [](Container& container) { return Own(container.Instantiate<Impl>()); };
    } else {
        binding.source = Binding::Source::None;
        binding.startsWithContainer = false;
        binding.make = nullptr;
    }
}

[[noreturn]] void ThrowResourceError(std::type_index type, const std::string& resourceName,
                                     const std::exception& cause);

}  // namespace detail

template <class Impl, class... Contracts>
void BindingBuilder<Impl, Contracts...>::TakeSource(const char* what) {
    using Source = detail::Binding::Source;
    if (_binding.source != Source::None && _binding.source != Source::Constructor)
        throw std::logic_error("The binding of '" + detail::TypeName(_binding.served) +
                               "' already has a source; " + what + " cannot follow it");
}

template <class Impl, class... Contracts>
template <class Concrete>
BindingBuilder<Concrete, Contracts...> BindingBuilder<Impl, Contracts...>::To() {
    static_assert((std::derived_from<Concrete, Contracts> && ...),
                  "the concrete class derives from every bound type");
    TakeSource("To");
    _binding.contracts = {{detail::TypeOf<Contracts>(), &detail::CastTo<Concrete, Contracts>}...};
    detail::UseConstructor<Concrete>(_binding);
    return {_container, _binding};
}

template <class Impl, class... Contracts>
template <class... More>
BindingBuilder<Impl, Contracts..., More...> BindingBuilder<Impl, Contracts...>::AlsoAs() {
    static_assert((std::derived_from<Impl, More> && ...), "the bound class derives from each type");
    (_container.AddContract(_binding, detail::TypeOf<More>(), &detail::CastTo<Impl, More>), ...);
    return {_container, _binding};
}

template <class Impl, class... Contracts>
BindingBuilder<Impl, Contracts...>& BindingBuilder<Impl, Contracts...>::WithId(std::string id) {
    _binding.id = std::move(id);
    return *this;
}

template <class Impl, class... Contracts>
BindingBuilder<Impl, Contracts...>& BindingBuilder<Impl, Contracts...>::When(
    std::function<bool()> condition) {
    _binding.condition = std::move(condition);
    return *this;
}

template <class Impl, class... Contracts>
BindingBuilder<Impl, Contracts...>& BindingBuilder<Impl, Contracts...>::NonLazy() {
    _binding.nonLazy = true;
    return *this;
}

template <class Impl, class... Contracts>
template <class Factory>
BindingBuilder<Impl, Contracts...>& BindingBuilder<Impl, Contracts...>::FromFactory(
    Factory factory) {
    static_assert(std::invocable<Factory&, Container&>, "a factory is called with the container");
    using Result = std::invoke_result_t<Factory&, Container&>;
    static_assert(
        requires { typename Result::element_type; } &&
            std::is_same_v<Result, std::unique_ptr<typename Result::element_type>>,
        "a factory returns a std::unique_ptr");
    using Product = typename Result::element_type;
    static_assert(std::derived_from<Product, Impl>,
                  "a factory makes the bound class or one derived from it");
    TakeSource("FromFactory");
    _binding.source = detail::Binding::Source::Factory;
    _binding.startsWithContainer = detail::StartsWithContainer<Product>;
    _binding.make = [factory = std::move(factory)](Container& container) mutable {
        std::unique_ptr<Product> product = factory(container);
        if (!product)
            throw ResolveError("The factory of '" + detail::TypeName(typeid(Impl)) +
                               "' made nothing");
        detail::Made made = detail::Own(std::move(product));
        made.instance = static_cast<Impl*>(static_cast<Product*>(made.instance));
        return made;
    };
    return *this;
}

template <class Impl, class... Contracts>
BindingBuilder<Impl, Contracts...>& BindingBuilder<Impl, Contracts...>::FromInstance(
    Impl& instance) {
    TakeSource("FromInstance");
    _binding.source = detail::Binding::Source::Instance;
    _binding.startsWithContainer = false;
    _binding.make = nullptr;
    _binding.made = detail::Made{};
    _binding.made.instance = &instance;
    _binding.state = detail::Binding::State::Ready;
    if constexpr (std::derived_from<Impl, engine::Object>)
        _binding.sceneObject = engine::Ref<engine::Object>(&instance);
    return *this;
}

template <class Impl, class... Contracts>
BindingBuilder<Impl, Contracts...>& BindingBuilder<Impl, Contracts...>::FromResource(
    std::string resourceName) {
    TakeSource("FromResource");
    _binding.source = detail::Binding::Source::Resource;
    _binding.startsWithContainer = false;
    _binding.readOnly = true;
    _binding.make = [name = std::move(resourceName)](Container&) {
        std::shared_ptr<const Impl> asset;
        try {
            asset = engine::Resources::Load<Impl>(name);
        } catch (const std::exception& error) {
            detail::ThrowResourceError(typeid(Impl), name, error);
        }
        detail::Made made;
        // Shared and read-only: the binding hands it out as const only.
        made.instance = const_cast<Impl*>(asset.get());
        made.owner = std::move(asset);
        return made;
    };
    return *this;
}

template <class T>
BindingBuilder<T, T> Container::Bind() {
    static_assert(!std::is_const_v<T> && !std::is_reference_v<T>, "bind the plain class");
    RequireOpen("bind");
    detail::Binding& binding = AddBinding(typeid(T));
    AddContract(binding, detail::TypeOf<T>(), &detail::CastTo<T, T>);
    detail::UseConstructor<T>(binding);
    return {*this, binding};
}

template <class T>
BindingBuilder<T, T> Container::Rebind() {
    RemoveContract(detail::TypeOf<T>());
    return Bind<T>();
}

template <class T>
T* Container::Lookup(std::optional<std::string_view> id, bool required) {
    static_assert(!std::is_reference_v<T> && !std::is_pointer_v<T>, "resolve the class itself");
    using Plain = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Plain, Container>) {
        return this;
    } else {
        return static_cast<Plain*>(
            ResolveRaw(detail::TypeOf<Plain>(), id, std::is_const_v<T>, required));
    }
}

template <class T>
T& Container::Resolve() {
    return *Lookup<T>(std::nullopt, true);
}

template <class T>
T& Container::Resolve(std::string_view id) {
    return *Lookup<T>(id, true);
}

template <class T>
T* Container::TryResolve() {
    return Lookup<T>(std::nullopt, false);
}

template <class T>
T* Container::TryResolve(std::string_view id) {
    return Lookup<T>(id, false);
}

template <class T>
std::unique_ptr<T> Container::Instantiate() {
    static_assert(!std::derived_from<T, engine::Object>,
                  "scene objects are made with InstantiatePrefab or AddComponent");
    static_assert(detail::ContainerConstructible<T>,
                  "give the class `using Inject = di::Inject<...>` naming its constructor's "
                  "parameters, or a default constructor");
    RequireOpen("make objects");
    std::unique_ptr<T> object = detail::Construct<T>(*this);
    Inject(*object);
    return object;
}

template <class T>
void Container::Inject(T& object) {
    if constexpr (std::derived_from<T, IInjectable>) {
        static_assert(
            !detail::DeclaresInjectionMethod<T> ||
                requires { requires std::is_same_v<typename T::InjectedClass, T>; },
            "a class with injection methods of its own derives from "
            "di::Injectable<Self, Base>, naming itself");
        object.InjectFrom(*this);
    } else {
        static_assert(
            !std::derived_from<T, engine::Component> || !detail::HasInjectionMethod<T>,
            "a component that takes dependencies derives from di::Injectable<Self, Base>, "
            "so that copies of templates get them too");
        detail::InjectMethods(object, *this);
    }
}

template <class T>
T& Container::InstantiatePrefab(const T& prefab, engine::Transform* parent) {
    static_assert(std::derived_from<T, engine::Component>, "copy a template or its component");
    engine::GameObject& copy = InstantiatePrefab(prefab.gameObject(), parent);
    return static_cast<T&>(engine::detail::CorrespondingComponent(prefab, copy));
}

template <class T>
T& Container::InstantiatePrefab(const T& prefab, const engine::Vector3& position,
                                const engine::Quaternion& rotation, engine::Transform* parent) {
    static_assert(std::derived_from<T, engine::Component>, "copy a template or its component");
    engine::GameObject& copy = InstantiatePrefab(prefab.gameObject(), position, rotation, parent);
    return static_cast<T&>(engine::detail::CorrespondingComponent(prefab, copy));
}

template <class T, class... Args>
T& Container::AddComponent(engine::GameObject& object, Args&&... args) {
    static_assert(std::derived_from<T, engine::Component>, "add components only");
    RequireOpen("add components");
    return object.AddComponentPrepared<T>([this](T& added) { Inject(added); },
                                          std::forward<Args>(args)...);
}

}  // namespace di
