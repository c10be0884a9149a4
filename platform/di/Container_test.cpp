/*
 * Checks a dependency injection container against a running engine: when services are made, in
 * what order their lifecycle steps run, how bindings are picked, and which failures throw. The
 * test services append a line to a shared journal at the steps that matter, and a test empties the
 * journal and compares its lines with the expected sequence. The fixture binds that journal as an
 * instance, so a service receives it through its constructor like other dependencies. Ticks come
 * from stepping the engine by one frame, not from calling the container. Later groups add files on
 * disk, child containers and engine-owned scene objects to the same fixture.
 */
#include "platform/di/Container.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace di {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Entries = std::vector<std::string>;

constexpr float Frame = 0.02f;  // one physics step per frame at the default fixed step

// What the test services did, in order.
struct Journal {
    // Kept in order of arrival, because the tests compare exact sequences and not just contents.
    Entries entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
};

// A service that notes every step of its life in the journal.
template <class Self>
struct Recorded : IInitializable, ITickable, IFixedTickable, IDisposable {
    // Noting from the constructor works because the name comes from a static member of Self and
    // not from a virtual call: the Self part of the object does not exist yet at this point.
    explicit Recorded(Journal& journal) : journal(journal) { Note("made"); }
    // Runs after the Self part is already gone, which again is fine for a static name. The journal
    // must still be alive here, so it has to outlive every recorded service.
    ~Recorded() override { Note("destroyed"); }
    void Initialize() override { Note("Initialize"); }
    void Tick() override { Note("Tick"); }
    void FixedTick() override { Note("FixedTick"); }
    void Dispose() override { Note("Dispose"); }
    // Builds entries such as "Alpha.Tick". Self is still incomplete when this base is
    // instantiated, but the body is compiled only once it is used, and by then Name is known.
    void Note(const char* step) { journal.Add(std::string(Self::Name) + "." + step); }
    Journal& journal;
};

// Inherits the base constructor, so it is made from a Journal& alone. The Inject alias lists the
// constructor's argument types in order, and the two must be changed together.
struct Alpha : Recorded<Alpha> {
    static constexpr const char* Name = "Alpha";
    using Inject = di::Inject<Journal&>;
    using Recorded::Recorded;
};

// Bound before Alpha but made from it.
struct Beta : Recorded<Beta> {
    static constexpr const char* Name = "Beta";
    using Inject = di::Inject<Journal&, Alpha&>;
    // The base is constructed first, so "Beta.made" is written once alpha has been supplied.
    // Needing a finished Alpha is what forces Alpha to be made first, although it is bound second.
    Beta(Journal& journal, Alpha& alpha) : Recorded(journal), alpha(alpha) {}
    Alpha& alpha;
};

// Members are destroyed in reverse order of declaration: the container goes first, then the
// journal, then the engine last. Services that write to the journal while the container is torn
// down therefore still find it, so keep container as the last member.
class ContainerTest : public ::testing::Test {
protected:
    // Binding the fixture's own journal makes every Inject<Journal&> resolve to the object that
    // Take reads.
    void SetUp() override { container.Bind<Journal>().FromInstance(journal); }
    // Moves the entries out and leaves an empty list, so each check covers only what happened
    // since the previous Take.
    Entries Take() { return std::exchange(journal.entries, {}); }

    engine::Engine engine;
    engine::LogCapture log;
    Journal journal;
    Container container;
};

// Binding order and making order differ here on purpose. Beta is bound first, so it is initialised
// and ticked first; Alpha is made first, so it ends last. Beta holds a reference to Alpha and must
// be gone before Alpha is destroyed.
TEST_F(ContainerTest, LifecycleRunsInBindingOrderAndEndsInReverseOfMaking) {
    container.Bind<Beta>();
    container.Bind<Alpha>();
    container.Initialize();
    EXPECT_THAT(Take(),
                ElementsAre("Alpha.made", "Beta.made", "Beta.Initialize", "Alpha.Initialize"));

    // A step of 0.02 gives exactly one fixed tick, and the fixed ticks of all services come before
    // the first ordinary tick.
    engine.Step(Frame);
    EXPECT_THAT(Take(),
                ElementsAre("Beta.FixedTick", "Alpha.FixedTick", "Beta.Tick", "Alpha.Tick"));

    container.Dispose();
    EXPECT_THAT(Take(),
                ElementsAre("Beta.Dispose", "Alpha.Dispose", "Beta.destroyed", "Alpha.destroyed"));
    engine.Step(Frame);
    EXPECT_TRUE(Take().empty()) << "a disposed container ticks nothing";
    EXPECT_THROW(container.Resolve<Alpha>(), std::logic_error);
}

TEST_F(ContainerTest, FailingStepIsLoggedAndTheOthersStillRun) {
    // Has no Inject alias and is made without arguments. It is bound ahead of Alpha, so each of
    // its exceptions is thrown before Alpha's turn; if one escaped the loop, Alpha's entry would
    // be missing below.
    struct Faulty : IInitializable, ITickable, IDisposable {
        void Initialize() override { throw std::runtime_error("start failed"); }
        void Tick() override { throw std::runtime_error("tick failed"); }
        void Dispose() override { throw std::runtime_error("dispose failed"); }
    };
    container.Bind<Faulty>();
    container.Bind<Alpha>();
    container.Initialize();
    engine.Step(Frame);
    container.Dispose();
    EXPECT_THAT(Take(), ElementsAre("Alpha.made", "Alpha.Initialize", "Alpha.FixedTick",
                                    "Alpha.Tick", "Alpha.Dispose", "Alpha.destroyed"));
    EXPECT_TRUE(log.Contains("start failed"));
    EXPECT_TRUE(log.Contains("tick failed"));
    EXPECT_TRUE(log.Contains("dispose failed"));
}

// --- moments of creation ---------------------------------------------------------------

struct Plain {
    using Inject = di::Inject<Journal&>;
    explicit Plain(Journal& journal) { journal.Add("Plain.made"); }
};
struct DisposeOnly : IDisposable {
    using Inject = di::Inject<Journal&>;
    // Keeps the journal, unlike its neighbours, because Dispose writes to it later.
    explicit DisposeOnly(Journal& journal) : journal(journal) { journal.Add("DisposeOnly.made"); }
    void Dispose() override { journal.Add("DisposeOnly.Dispose"); }
    Journal& journal;
};
struct InitializeOnly : IInitializable {
    using Inject = di::Inject<Journal&>;
    explicit InitializeOnly(Journal& journal) { journal.Add("InitializeOnly.made"); }
    void Initialize() override {}
};
struct TickOnly : ITickable {
    using Inject = di::Inject<Journal&>;
    explicit TickOnly(Journal& journal) { journal.Add("TickOnly.made"); }
    void Tick() override {}
};

// The two steps are plain function pointers, so the lambdas given for them must not capture
// anything. The container reaches them as an argument instead.
struct MomentCase {
    const char* name;
    void (*bind)(Container&);
    void (*resolve)(Container&);
    bool madeAtStart;
    // False just for a binding whose condition does not hold, where even NonLazy must not cause a
    // making.
    bool madeAtAll = true;
};

class MomentTest : public ContainerTest, public ::testing::WithParamInterface<MomentCase> {};

// Counts journal lines, which works because these services write one line when made and nothing
// when initialised or ticked. PlainIsLazy gives 0 at the start plus 1 afterwards; NonLazyAtStart
// gives 1 plus 0; NonLazyOutOfCondition gives 0 plus 0.
TEST_P(MomentTest, MadeAtStartOrOnFirstUse) {
    GetParam().bind(container);
    container.Initialize();
    Entries atStart = Take();
    EXPECT_EQ(atStart.size(), GetParam().madeAtStart ? 1u : 0u);
    GetParam().resolve(container);
    // The second call would add another line if the container made a new object for each request.
    GetParam().resolve(container);
    EXPECT_EQ(atStart.size() + Take().size(), GetParam().madeAtAll ? 1u : 0u)
        << "made once at most";
}

// The closing lambda turns each case's name into part of the test name, so names must be unique
// and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Bindings, MomentTest,
    ::testing::Values(
        MomentCase{"PlainIsLazy", [](Container& c) { c.Bind<Plain>(); },
                   [](Container& c) { c.Resolve<Plain>(); }, false},
        MomentCase{"NonLazyAtStart", [](Container& c) { c.Bind<Plain>().NonLazy(); },
                   [](Container& c) { c.Resolve<Plain>(); }, true},
        MomentCase{"DisposalAloneIsLazy", [](Container& c) { c.Bind<DisposeOnly>(); },
                   [](Container& c) { c.Resolve<DisposeOnly>(); }, false},
        MomentCase{"TickableAtStart", [](Container& c) { c.Bind<TickOnly>(); },
                   [](Container& c) { c.Resolve<TickOnly>(); }, true},
        MomentCase{"InitializableAtStart", [](Container& c) { c.Bind<InitializeOnly>(); },
                   [](Container& c) { c.Resolve<InitializeOnly>(); }, true},
        MomentCase{"NonLazyOutOfCondition",
                   [](Container& c) { c.Bind<Plain>().NonLazy().When([] { return false; }); },
                   [](Container& c) { EXPECT_EQ(c.TryResolve<Plain>(), nullptr); }, false, false}),
    [](const auto& info) { return info.param.name; });

// Once the container has started, a new service can no longer wait for the start, so making it
// also initialises it at once. It then joins the ticks from the next step on.
TEST_F(ContainerTest, ServiceMadeAfterTheStartIsInitialisedAndTicked) {
    container.Initialize();
    container.Bind<Alpha>();
    container.Resolve<Alpha>();
    EXPECT_THAT(Take(), ElementsAre("Alpha.made", "Alpha.Initialize"));
    engine.Step(Frame);
    EXPECT_THAT(Take(), ElementsAre("Alpha.FixedTick", "Alpha.Tick"));
}

// Disposal must cover services made after the start, not just those present at it. There is no
// line for destruction because DisposeOnly does not write one.
TEST_F(ContainerTest, LazyServiceMadeLaterIsStillDisposed) {
    container.Bind<DisposeOnly>();
    container.Initialize();
    container.Resolve<DisposeOnly>();
    container.Dispose();
    EXPECT_THAT(Take(), ElementsAre("DisposeOnly.made", "DisposeOnly.Dispose"));
}

// --- types, interfaces, identifiers, conditions ------------------------------------------

struct IClient {
    virtual ~IClient() = default;
};
struct IUploader {
    virtual ~IUploader() = default;
};
struct Client : IClient, IUploader {};

// Client has two polymorphic bases, which sit at different addresses within one object. The
// container has to adjust the pointer for each interface, so the test compares with the result of
// static_cast and not with the raw address.
TEST_F(ContainerTest, OneInstanceUnderItsClassAndItsInterfaces) {
    container.Bind<Client>().AlsoAs<IClient, IUploader>();
    Client& client = container.Resolve<Client>();
    EXPECT_EQ(&container.Resolve<IClient>(), static_cast<IClient*>(&client));
    EXPECT_EQ(&container.Resolve<IUploader>(), static_cast<IUploader*>(&client));
}

TEST_F(ContainerTest, InterfaceServedByItsConcreteClass) {
    container.Bind<IClient>().To<Client>();
    EXPECT_NE(dynamic_cast<Client*>(&container.Resolve<IClient>()), nullptr);
    // To names what to make, not another key to find it by; AlsoAs is what adds keys.
    EXPECT_EQ(container.TryResolve<Client>(), nullptr) << "found under its interface only";
}

struct PrizeBar {
    int steps = 0;
};

TEST_F(ContainerTest, IdentifiersTellInstancesApart) {
    const std::vector<std::string> ids = {"ZuzidUvuzRed", "ZuzidUvuzBlue", "ZuzidUvuzYellow",
                                          "ZuzidUvuzGreen"};
    for (const auto& id : ids)
        container.Bind<PrizeBar>().WithId(id);
    // Filled in the order of ids, so bars[1] is the one bound as "ZuzidUvuzBlue". Every pair is
    // compared below, 6 pairs for 4 identifiers.
    std::vector<PrizeBar*> bars;
    for (const auto& id : ids)
        bars.push_back(&container.Resolve<PrizeBar>(id));
    for (std::size_t i = 0; i < bars.size(); ++i)
        for (std::size_t j = i + 1; j < bars.size(); ++j)
            EXPECT_NE(bars[i], bars[j]);
    EXPECT_EQ(&container.Resolve<PrizeBar>("ZuzidUvuzBlue"), bars[1]);

    EXPECT_EQ(container.TryResolve<PrizeBar>(), nullptr) << "no binding without identifier";
    // A try block is used in place of EXPECT_THROW because the message is checked too: it must
    // name both the type and the identifier.
    try {
        container.Resolve<PrizeBar>("ZuzidUvuzPink");
        FAIL() << "resolved an unbound identifier";
    } catch (const ResolveError& error) {
        EXPECT_THAT(error.what(), HasSubstr("'di::(anonymous namespace)::PrizeBar'"));
        EXPECT_THAT(error.what(), HasSubstr("\"ZuzidUvuzPink\""));
    }
}

enum class Platform { Android, IPhone, Desktop };

struct INotifier {
    virtual ~INotifier() = default;
    virtual const char* Backend() const = 0;
};
struct AndroidNotifier : INotifier {
    const char* Backend() const override { return "android"; }
};
struct InertNotifier : INotifier {
    const char* Backend() const override { return "inert"; }
};

class PlatformTest : public ContainerTest, public ::testing::WithParamInterface<Platform> {};

// Desktop satisfies the first condition alone, Android the second alone, and IPhone neither. The
// lambdas hold running by reference, so they may be evaluated only while this body runs.
TEST_P(PlatformTest, ConditionPicksTheBackend) {
    Platform running = GetParam();
    container.Bind<INotifier>().To<InertNotifier>().When(
        [&] { return running != Platform::Android && running != Platform::IPhone; });
    container.Bind<INotifier>().To<AndroidNotifier>().When(
        [&] { return running == Platform::Android; });
    // Must not throw for IPhone either: having no applicable binding is an error only when
    // somebody asks with Resolve.
    container.Initialize();
    if (running == Platform::IPhone) {
        EXPECT_EQ(container.TryResolve<INotifier>(), nullptr);
        EXPECT_THROW(container.Resolve<INotifier>(), ResolveError);
    } else {
        EXPECT_STREQ(container.Resolve<INotifier>().Backend(),
                     running == Platform::Android ? "android" : "inert");
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformTest,
                         ::testing::Values(Platform::Android, Platform::IPhone, Platform::Desktop));

// Both bindings are unconditional, so the container must refuse to choose instead of quietly
// taking the first or the last.
TEST_F(ContainerTest, SeveralApplicableBindingsAreAnError) {
    container.Bind<INotifier>().To<InertNotifier>();
    container.Bind<INotifier>().To<AndroidNotifier>();
    EXPECT_THROW(container.Resolve<INotifier>(), ResolveError);
}

// --- construction ---------------------------------------------------------------------

struct Optional {
    using Inject = di::Inject<Plain*, Container&>;
    // In Inject a pointer marks a dependency that may be missing, while a reference marks one that
    // must be there. Container& needs no binding and yields the container doing the making.
    Optional(Plain* plain, Container& container) : plain(plain), container(container) {}
    Plain* plain;
    Container& container;
};

// Optional itself is never bound; Instantiate makes a fresh object each time and only looks up its
// arguments. The second one receives the same shared Plain that Resolve returns.
TEST_F(ContainerTest, OptionalDependencyIsNullUntilBound) {
    EXPECT_EQ(container.Instantiate<Optional>()->plain, nullptr);
    container.Bind<Plain>();
    auto made = container.Instantiate<Optional>();
    EXPECT_EQ(made->plain, &container.Resolve<Plain>());
    EXPECT_EQ(&made->container, &container);
}

// Alpha is initialisable, so the factory runs at the start without any Resolve. The final
// "Alpha.destroyed" shows that the container owns what the factory returned.
TEST_F(ContainerTest, FactoryResultIsOwnedAndRunsItsLifecycle) {
    container.Bind<Alpha>().FromFactory(
        [](Container& c) { return std::make_unique<Alpha>(c.Resolve<Journal>()); });
    container.Initialize();
    container.Dispose();
    EXPECT_THAT(Take(),
                ElementsAre("Alpha.made", "Alpha.Initialize", "Alpha.Dispose", "Alpha.destroyed"));
}

// The caller keeps ownership, so no lifecycle step runs although Alpha implements them all. Its
// "destroyed" line comes when the local variable leaves scope, after the journal was checked.
TEST_F(ContainerTest, InstanceIsServedButNotManaged) {
    Alpha alpha(journal);
    container.Bind<Alpha>().FromInstance(alpha);
    container.Initialize();
    engine.Step(Frame);
    container.Dispose();
    EXPECT_THAT(Take(), ElementsAre("Alpha.made"));
}

// --- errors -----------------------------------------------------------------------------

struct Progress {};
struct Lives {
    using Inject = di::Inject<Progress&>;
    explicit Lives(Progress&) {}
};
struct Haptics {
    using Inject = di::Inject<Lives&>;
    explicit Haptics(Lives&) {}
};

// The chain in the message runs from the requested type inwards: Haptics needs Lives, which needs
// the unbound Progress.
TEST_F(ContainerTest, MissingDependencyNamesTheTypeAndWhatNeededIt) {
    container.Bind<Haptics>();
    container.Bind<Lives>();
    try {
        container.Resolve<Haptics>();
        FAIL() << "resolved without Progress";
    } catch (const ResolveError& error) {
        EXPECT_STREQ(error.what(),
                     "No binding for 'di::(anonymous namespace)::Progress' (while making "
                     "'di::(anonymous namespace)::Haptics' -> 'di::(anonymous namespace)::Lives')");
    }
    // Retrying on the same container matters: if the failed attempt left Haptics or Lives marked
    // as being made, this second Resolve would look like a cycle.
    container.Bind<Progress>();
    EXPECT_NO_THROW(container.Resolve<Haptics>()) << "a failed making leaves nothing half made";
}

// Hen and Egg name each other, so one has to be declared ahead; a reference to an incomplete type
// is enough for the alias and the constructor.
struct Egg;
struct Hen {
    using Inject = di::Inject<Egg&>;
    explicit Hen(Egg&) {}
};
struct Egg {
    using Inject = di::Inject<Hen&>;
    explicit Egg(Hen&) {}
};

// The path repeats its first type at the end to show where the loop closes. Without detection this
// Resolve would recurse without end.
TEST_F(ContainerTest, CircularDependencyIsAnError) {
    container.Bind<Hen>();
    container.Bind<Egg>();
    try {
        container.Resolve<Hen>();
        FAIL() << "made a cycle";
    } catch (const ResolveError& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("Circular dependency: 'di::(anonymous namespace)::Hen' -> "
                              "'di::(anonymous namespace)::Egg' -> "
                              "'di::(anonymous namespace)::Hen'"));
    }
}

// INotifier is abstract and no source was given, so the binding can never work. That is reported
// at the start, without waiting for a first use.
TEST_F(ContainerTest, BindingWithNothingToMakeItFailsAtStart) {
    container.Bind<INotifier>();
    EXPECT_THROW(container.Initialize(), ResolveError);
}

TEST_F(ContainerTest, FactoryThatMakesNothingIsAnError) {
    container.Bind<Plain>().FromFactory([](Container&) { return std::unique_ptr<Plain>(); });
    EXPECT_THROW(container.Resolve<Plain>(), ResolveError);
}

// The exception comes from the FromFactory call itself, so a conflicting binding is caught where
// it is written and not when it is resolved.
TEST_F(ContainerTest, SecondSourceIsRefused) {
    Plain plain(journal);
    auto binding = container.Bind<Plain>().FromInstance(plain);
    EXPECT_THROW(binding.FromFactory([](Container& c) { return c.Instantiate<Plain>(); }),
                 std::logic_error);
}

// --- resources ----------------------------------------------------------------------------

struct Library {
    std::vector<int> entries;
    // Turns the parsed file into the object; at throws if "entries" is absent, so a malformed
    // asset cannot pass as an empty library.
    static Library FromAsset(const nlohmann::json& asset) {
        return {asset.at("entries").get<std::vector<int>>()};
    }
};

class ResourceBindingTest : public ContainerTest {
protected:
    // The process id and test name keep tests that run at the same time in separate processes out
    // of each other's files.
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("glimvale-di-" + std::to_string(getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The base SetUp has to be called by hand, since this one replaces it and the journal would
    // otherwise stay unbound. Events is created up front because opening a file for writing does
    // not create its directory.
    void SetUp() override {
        ContainerTest::SetUp();
        std::filesystem::create_directories(root / "Events");
        engine::Resources::SetAssetsRoot(root);
    }
    void TearDown() override {
        engine::Resources::SetAssetsRoot({});
        std::filesystem::remove_all(root);
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight after. Resource names carry no extension: "Level Library" is stored as
    // "Level Library.json".
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / (name + ".json")) << text;
    }
};

// The file is written only after Initialize, so the test would fail if the resource were loaded at
// the start. The binding answers to const Library alone, which keeps one user from changing what
// the others see.
TEST_F(ResourceBindingTest, AssetIsLoadedOnFirstUseAndSharedReadOnly) {
    container.Bind<Library>().FromResource("Events/Prize Library");
    container.Initialize();
    Write("Events/Prize Library", R"({"entries": [3, 5]})");
    const Library& library = container.Resolve<const Library>();
    EXPECT_EQ(library.entries, (std::vector<int>{3, 5}));
    EXPECT_EQ(&container.Resolve<const Library>(), &library);
    EXPECT_THROW(container.Resolve<Library>(), ResolveError)
        << "a shared asset is never handed out mutable";
}

TEST_F(ResourceBindingTest, MissingResourceFailsWhenFirstNeeded) {
    container.Bind<Library>().FromResource("Level Library");
    EXPECT_NO_THROW(container.Initialize());
    try {
        container.Resolve<const Library>();
        FAIL() << "loaded a missing resource";
    } catch (const ResolveError& error) {
        EXPECT_THAT(error.what(), HasSubstr("'di::(anonymous namespace)::Library'"));
        EXPECT_THAT(error.what(), HasSubstr("\"Level Library\""));
    }
    // The failed load must not be remembered: the same binding tries again and finds the file that
    // now exists.
    Write("Level Library", R"({"entries": [1]})");
    EXPECT_EQ(container.Resolve<const Library>().entries, (std::vector<int>{1}))
        << "a mended file loads";
}

// --- child containers and rebinding ----------------------------------------------------------

TEST_F(ContainerTest, ChildFallsBackToItsParentAndRebindsForItself) {
    container.Bind<Plain>();
    container.Initialize();
    Plain& shared = container.Resolve<Plain>();

    // The caller owns the child. It asks its parent for what it lacks, but a request for Container
    // yields the child itself, not the parent.
    std::unique_ptr<Container> scene = container.CreateChild();
    EXPECT_EQ(&scene->Resolve<Plain>(), &shared);
    EXPECT_EQ(&scene->Resolve<Container>(), scene.get());

    Plain own(journal);
    // Rebind on the child hides the parent's binding without touching it.
    scene->Rebind<Plain>().FromInstance(own);
    EXPECT_EQ(&scene->Resolve<Plain>(), &own);
    EXPECT_EQ(&container.Resolve<Plain>(), &shared) << "the parent keeps its own binding";
}

struct Needy {
    using Inject = di::Inject<Container&, Plain*>;
    Needy(Container& container, Plain* plain) : container(container), plain(plain) {}
    Container& container;
    Plain* plain;
};

// Asking through the scene makes no difference to how a parent's service is built: its arguments
// are looked up in the container that holds the binding. Otherwise a shared service could keep a
// pointer into a scene that ends before it.
TEST_F(ContainerTest, ParentServiceIsMadeFromTheParent) {
    container.Bind<Needy>();
    std::unique_ptr<Container> scene = container.CreateChild();
    scene->Bind<Plain>();
    Needy& needy = scene->Resolve<Needy>();
    EXPECT_EQ(&needy.container, &container);
    EXPECT_EQ(needy.plain, nullptr) << "a parent's service never sees a scene's bindings";
}

struct Panel : engine::MonoBehaviour {};

TEST_F(ContainerTest, ReboundSceneObjectIsServedOnlyWhileItLives) {
    std::unique_ptr<Container> scene = container.CreateChild();
    auto& first = engine::GameObject::Create("panel").AddComponent<Panel>();
    auto& second = engine::GameObject::Create("panel").AddComponent<Panel>();
    scene->Rebind<Panel>().FromInstance(first);
    // Replaces the earlier binding; a second plain Bind would leave two applicable ones and make
    // Resolve throw.
    scene->Rebind<Panel>().FromInstance(second);
    EXPECT_EQ(&scene->Resolve<Panel>(), &second);

    // The board rebinds itself in the application-wide container.
    container.Rebind<Panel>().FromInstance(first);
    EXPECT_EQ(&scene->Resolve<Panel>(), &second) << "the scene's own binding comes first";
    engine::Destroy(first.gameObject());
    // The lookups come a full step after Destroy, so they do not rely on the object vanishing
    // during the call itself.
    engine.Step(Frame);
    // The binding to first is still registered, but a destroyed scene object counts as no binding
    // at all, so the result is null and not a dangling pointer.
    EXPECT_EQ(container.TryResolve<Panel>(), nullptr);
    EXPECT_THROW(container.Resolve<Panel>(), ResolveError);
}

struct SceneAlpha : Recorded<SceneAlpha> {
    static constexpr const char* Name = "SceneAlpha";
    using Inject = di::Inject<Journal&, Alpha&>;
    // The Alpha argument is not stored; it is there to make this scene service depend on one that
    // lives in the parent.
    SceneAlpha(Journal& journal, Alpha&) : Recorded(journal) {}
};

// Disposing the parent ends the child first, because SceneAlpha was made from the parent's Alpha.
// In a step the parent's services go before the child's, separately for the fixed ticks and the
// ordinary ones.
TEST_F(ContainerTest, ChildEndsBeforeItsParent) {
    container.Bind<Alpha>();
    container.Initialize();
    std::unique_ptr<Container> scene = container.CreateChild();
    scene->Bind<SceneAlpha>();
    scene->Initialize();
    engine.Step(Frame);
    container.Dispose();
    EXPECT_THAT(Take(),
                ElementsAre("Alpha.made", "Alpha.Initialize", "SceneAlpha.made",
                            "SceneAlpha.Initialize", "Alpha.FixedTick", "SceneAlpha.FixedTick",
                            "Alpha.Tick", "SceneAlpha.Tick", "SceneAlpha.Dispose",
                            "SceneAlpha.destroyed", "Alpha.Dispose", "Alpha.destroyed"));
    // The test still owns the child object, so it can be questioned after its parent has disposed
    // it. It then refuses to resolve, even for a type bound in the parent.
    EXPECT_TRUE(scene->IsDisposed());
    EXPECT_THROW(scene->Resolve<Alpha>(), std::logic_error);
}

}  // namespace
}  // namespace di
