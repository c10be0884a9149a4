/*
 * Checks in which order containers inject components and plain objects, and what remains when they
 * cannot. The injected types write to one shared Journal, so a single list of entries shows both
 * who was injected and when. The fixture binds Journal and Settings and builds a small template
 * tree; the tests copy it, add a component or inject a plain object, then compare the entries.
 * Failure cases use a second container that lacks Settings.
 */
#include "platform/di/Injectable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/di/Container.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace di {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Journal {
    std::vector<std::string> entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
};
struct Settings {};

// Notes its injection and its Awake; an Awake before the injection is a fault.
struct Item : Injectable<Item> {
    // Settings is never read, but asking for it by reference makes injection fail in a container
    // that has not bound it.
    void InstallDependencies(Journal& journal, const Settings&, Container& container) {
        _journal = &journal;
        _container = &container;
        _journal->Add(name() + ".Item");
    }
    void Awake() override {
        if (!_journal)
            ADD_FAILURE() << name() << " woke before it got its dependencies";
        else
            _journal->Add(name() + ".Awake");
    }
    Container* container() const { return _container; }

protected:
    // Null until injection, which is how Awake tells the order; Tool also writes through it and so
    // relies on Item's injection having run first.
    Journal* _journal = nullptr;
    Container* _container = nullptr;
};

// Adds dependencies of its own to an injectable base: the base's come first.
struct Tool : Injectable<Tool, Item> {
    void InstallDependencies(Settings&) { _journal->Add(name() + ".Tool"); }
};

struct Counter : Injectable<Counter> {
    void Construct(Journal& journal) { journal.Add(name() + ".Counter"); }
};

class InjectableTest : public ::testing::Test {
protected:
    void SetUp() override {
        container.Bind<Journal>().FromInstance(journal);
        container.Bind<Settings>();
        // Templates live under an inactive holder, so they never wake themselves.
        holder.SetActive(false);
        prefab.transform().SetParent(&holder.transform());
        prefab.AddComponent<Item>();
        piece.transform().SetParent(&prefab.transform());
        piece.AddComponent<Tool>();
        mask.transform().SetParent(&prefab.transform());
        mask.AddComponent<Counter>();
        // Inactive in its own right, so its copy stays inactive under an active root; its entry
        // shows that injection reaches inactive children too.
        mask.SetActive(false);
    }

    // Declared first, so it is constructed before the game objects below and destroyed after them;
    // likewise the journal outlives the container bound to it.
    engine::Engine engine;
    engine::LogCapture log;
    Journal journal;
    Container container;
    engine::GameObject& holder = engine::GameObject::Create("templates");
    engine::GameObject& prefab = engine::GameObject::Create("tile");
    engine::GameObject& piece = engine::GameObject::Create("piece");
    engine::GameObject& mask = engine::GameObject::Create("mask");
};

// Only the copied root gains "(Clone)"; children keep their names. All four injection entries come
// before the first Awake, so no component wakes beside one still waiting for its dependencies.
TEST_F(InjectableTest, CopyIsInjectedThroughoutBeforeItWakes) {
    auto& parent = engine::GameObject::Create("board");
    engine::GameObject& copy = container.InstantiatePrefab(
        prefab, engine::Vector3(3, 4, 0), engine::Quaternion::identity(), &parent.transform());
    EXPECT_THAT(journal.entries, ElementsAre("tile(Clone).Item", "piece.Item", "piece.Tool",
                                             "mask.Counter", "tile(Clone).Awake", "piece.Awake"));
    EXPECT_EQ(copy.transform().parent(), &parent.transform());
    EXPECT_EQ(copy.transform().position(), engine::Vector3(3, 4, 0));
    EXPECT_EQ(prefab.GetComponent<Item>()->container(), nullptr)
        << "the template itself is left alone";
}

TEST_F(InjectableTest, CopyFromAComponentGetsTheContainerThatMadeIt) {
    std::unique_ptr<Container> scene = container.CreateChild();
    // The child binds nothing itself: Journal and Settings come from its parent, while the
    // Container parameter receives the child.
    Item& item = scene->InstantiatePrefab(*prefab.GetComponent<Item>());
    EXPECT_EQ(item.gameObject().name(), "tile(Clone)");
    EXPECT_EQ(item.container(), scene.get());
}

TEST_F(InjectableTest, CopyThatCannotBeInjectedIsDestroyedUnwoken) {
    Container bare;
    bare.Bind<Journal>().FromInstance(journal);
    // Counted before the attempt, so a half-made copy left in the scene would show as a
    // difference.
    const std::size_t objects = engine.ActiveScene().objectCount();
    try {
        bare.InstantiatePrefab(prefab);
        FAIL() << "copied without Settings";
    } catch (const ResolveError& error) {
        EXPECT_THAT(error.what(), HasSubstr("'di::(anonymous namespace)::Settings'"));
    }
    EXPECT_EQ(engine.ActiveScene().objectCount(), objects);
    // Settings fails to resolve before the method body runs, so not even Item's first entry is
    // written.
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(InjectableTest, AddedComponentIsInjectedBeforeItWakes) {
    auto& object = engine::GameObject::Create("spinner");
    Tool& tool = container.AddComponent<Tool>(object);
    EXPECT_THAT(journal.entries, ElementsAre("spinner.Item", "spinner.Tool", "spinner.Awake"));
    EXPECT_EQ(object.GetComponent<Tool>(), &tool);

    Container bare;
    // The object already holds one Tool, so the count below must stay at 1, not become 2 or 0.
    EXPECT_THROW(bare.AddComponent<Tool>(object), ResolveError);
    EXPECT_EQ(object.GetComponents<Tool>().size(), 1u) << "the failed one is removed again";
}

struct Snapshot {
    using Inject = di::Inject<Journal&>;
    explicit Snapshot(Journal& journal) : journal(journal) { journal.Add("constructed"); }
    // Taken by pointer, Settings is optional: an unbound type arrives as null instead of throwing.
    void InjectDependencies(Settings* settings) {
        journal.Add(settings ? "with settings" : "without");
    }
    Journal& journal;
};

// Instantiate runs the constructor and then InjectDependencies, giving the first two entries;
// injecting the same object again from the empty container adds "without".
TEST_F(InjectableTest, PlainObjectsGetTheirInjectionMethodsToo) {
    std::unique_ptr<Snapshot> snapshot = container.Instantiate<Snapshot>();
    Container bare;
    bare.Inject(*snapshot);
    EXPECT_THAT(journal.entries, ElementsAre("constructed", "with settings", "without"));
}

}  // namespace
}  // namespace di
