/*
 * Drives an engine one fixed-length frame at a time and checks what it does to objects: which
 * life-cycle calls run and in what order, when destruction takes effect, what lookups return, how
 * copies are wired, and how transforms combine. Recorders append each call they receive to one
 * global list, and a test compares that list with the order it expects. The fixture empties the
 * list before each test, and tests empty it again after their setup so that only the calls under
 * study remain. Tests that create objects hold an Engine first, and most changes are followed by a
 * Step, because much of the work waits for the next frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

// Expected lists hold one FixedUpdate per Step of this length, and the delayed destroy test counts
// on five of these making 0.1 seconds. Changing it means working out those expectations again.
constexpr float Frame = 0.02f;
// Global because components made by the engine have no link back to the running test. It outlives
// every fixture, so entries from one test would leak into the next without the clear in SetUp.
std::vector<std::string> g_calls;

// Records every life-cycle call as "<label>.<call>".
struct Recorder : MonoBehaviour {
    std::string label = "r";
    // Reads the label at the moment of the call, so renaming a recorder affects later entries
    // only.
    void Say(const char* call) { g_calls.push_back(label + "." + call); }
    void Awake() override { Say("Awake"); }
    void OnEnable() override { Say("OnEnable"); }
    void Start() override { Say("Start"); }
    void FixedUpdate() override { Say("FixedUpdate"); }
    void Update() override { Say("Update"); }
    void LateUpdate() override { Say("LateUpdate"); }
    void OnDisable() override { Say("OnDisable"); }
    void OnDestroy() override { Say("OnDestroy"); }
    void OnApplicationFocus(bool focus) override { Say(focus ? "Focus" : "Unfocus"); }
};

// Adds nothing; it exists so that lookups by base class have a type to find that is not Recorder
// itself.
struct Derived : Recorder {};

class LifecycleTest : public ::testing::Test {
protected:
    // Runs after the engine and log members are built, so anything recorded during construction,
    // or while the previous test's engine was torn down, is dropped here.
    void SetUp() override { g_calls.clear(); }
    // On an active object Awake and OnEnable run inside AddComponent, before the label is
    // assigned, so they are recorded under the default "r". Tests that use other labels clear the
    // list before comparing.
    Recorder& Add(GameObject& object, std::string label) {
        auto& recorder = object.AddComponent<Recorder>();
        recorder.label = std::move(label);
        return recorder;
    }
    Engine engine;
    LogCapture log;
};

using Calls = std::vector<std::string>;

// Adding a component to an active object wakes and enables it at once, without a frame. Start
// waits for the first Step, where it comes ahead of FixedUpdate, and the second Step shows that it
// does not come again.
TEST_F(LifecycleTest, CreationAndFirstFrameOrder) {
    auto& object = GameObject::Create("o");
    Add(object, "r");
    EXPECT_EQ(g_calls, (Calls{"r.Awake", "r.OnEnable"}));
    g_calls.clear();
    engine.Step(Frame);
    EXPECT_EQ(g_calls, (Calls{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    g_calls.clear();
    engine.Step(Frame);
    EXPECT_EQ(g_calls, (Calls{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// One row of the table below. `act` is a plain function pointer, so its lambdas cannot capture;
// everything they touch arrives as an argument or through Engine::Instance().
struct ActivityCase {
    const char* name;
    void (*act)(GameObject& parent, GameObject& child, Recorder& childRecorder);
    Calls expected;
};

class ActivityTest : public LifecycleTest, public ::testing::WithParamInterface<ActivityCase> {};

// The parent gets its recorder first and the frame before `act` uses up both Start calls. After
// the clear, the list holds only what `act` itself causes, with no Step afterwards, so these calls
// must happen immediately.
TEST_P(ActivityTest, CallsInEngineOrder) {
    auto& parent = GameObject::Create("parent");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    Add(parent, "p");
    auto& childRecorder = Add(child, "c");
    engine.Step(Frame);
    g_calls.clear();
    GetParam().act(parent, child, childRecorder);
    EXPECT_EQ(g_calls, GetParam().expected);
}

// Calls go down the hierarchy, parent before child. DestroyImmediate finishes OnDisable for the
// whole hierarchy before the first OnDestroy, so a component being disabled can still count on its
// relatives not having had theirs.
INSTANTIATE_TEST_SUITE_P(
    Activity, ActivityTest,
    ::testing::Values(
        ActivityCase{"DeactivateThenActivate",
                     [](GameObject& p, GameObject&, Recorder&) {
                         p.SetActive(false);
                         p.SetActive(true);
                     },
                     {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        ActivityCase{"InactiveChildStaysQuiet",
                     [](GameObject& p, GameObject& c, Recorder&) {
                         // The child's own flag is now off, so toggling the parent does not change
                         // whether the child is active: it gets neither a second OnDisable nor an
                         // OnEnable when the parent returns.
                         c.SetActive(false);
                         p.SetActive(false);
                         p.SetActive(true);
                     },
                     {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
        ActivityCase{"DisableComponentOnly",
                     [](GameObject&, GameObject&, Recorder& r) {
                         r.SetEnabled(false);
                         // Setting the state it already has does nothing, hence a single OnDisable
                         // in the expected list.
                         r.SetEnabled(false);
                         r.SetEnabled(true);
                     },
                     {"c.OnDisable", "c.OnEnable"}},
        ActivityCase{"EnableUnderInactiveParentWaits",
                     [](GameObject& p, GameObject&, Recorder& r) {
                         // From here the child is inactive through its parent, so neither
                         // SetEnabled call below is reported. The component ends up enabled, and
                         // its OnEnable arrives with the parent's activation.
                         p.SetActive(false);
                         r.SetEnabled(false);
                         r.SetEnabled(true);
                         p.SetActive(true);
                     },
                     {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        ActivityCase{"DestroyImmediateParent",
                     [](GameObject& p, GameObject&, Recorder&) { DestroyImmediate(p); },
                     {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
        ActivityCase{"Focus",
                     [](GameObject&, GameObject& c, Recorder&) {
                         // The inactive child must not hear about the focus change; only the
                         // parent's recorder does.
                         c.SetActive(false);
                         Engine::Instance().SetApplicationFocus(false);
                     },
                     {"c.OnDisable", "p.Unfocus"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Awake is put off along with everything else while the object is inactive, and the frame in
// between must not trigger it.
TEST_F(LifecycleTest, ComponentAddedToInactiveObjectWakesOnFirstActivation) {
    auto& object = GameObject::Create("o");
    object.SetActive(false);
    Add(object, "r");
    EXPECT_TRUE(g_calls.empty());
    engine.Step(Frame);
    EXPECT_TRUE(g_calls.empty()) << "nothing runs on an inactive object";
    object.SetActive(true);
    engine.Step(Frame);
    // Awake and OnEnable come from SetActive, the rest from the Step after it.
    EXPECT_EQ(g_calls, (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update",
                              "r.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsOnceEvenAfterReenabling) {
    auto& object = GameObject::Create("o");
    Add(object, "r");
    // This frame uses up the one Start. The OnDisable and OnEnable that follow are cleared away,
    // leaving a frame in which a second Start would show.
    engine.Step(Frame);
    object.SetActive(false);
    object.SetActive(true);
    g_calls.clear();
    engine.Step(Frame);
    EXPECT_EQ(g_calls, (Calls{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto& object = GameObject::Create("o");
    auto& recorder = Add(object, "r");
    // Taken before the destruction, so it shows how a handle made earlier learns that its object
    // has gone.
    Ref<Recorder> ref(recorder);
    engine.Step(Frame);
    g_calls.clear();
    Destroy(object);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    engine.Step(Frame);
    // The object marked for destruction still gets its complete frame; OnDisable and OnDestroy
    // follow after LateUpdate.
    EXPECT_EQ(g_calls, (Calls{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    // A handle to a destroyed object throws when dereferenced, and so Say is never reached.
    EXPECT_THROW(ref->Say("x"), MissingReferenceException);
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    auto& object = GameObject::Create("o");
    Ref<GameObject> ref(object);
    Destroy(object, 0.1f);
    // Four frames make 0.08 seconds, short of the 0.1 asked for; the fifth reaches it and the
    // object goes.
    engine.StepFrames(4, Frame);
    EXPECT_TRUE(ref);
    engine.Step(Frame);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    auto& object = GameObject::Create("o");
    auto& recorder = Add(object, "r");
    // Overload for a component: only the recorder is removed at the end of the frame, while its
    // object stays alive.
    Destroy(recorder);
    engine.Step(Frame);
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(object.IsAlive());
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    struct Throws : MonoBehaviour {
        void Update() override { throw std::runtime_error("update failed"); }
    };
    // Created before the good object so that its Update throws first; the good recorder's Update
    // then proves that the frame went on.
    GameObject::Create("bad").AddComponent<Throws>();
    Add(GameObject::Create("good"), "g");
    engine.Step(Frame);
    // The log entry is the exception's what() text, and exactly one is expected for the one frame.
    EXPECT_EQ(log.Messages(LogType::Exception), (std::vector<std::string>{"update failed"}));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "g.Update"), g_calls.end());
}

// Covers both directions of search. Looking down skips inactive objects unless the argument is
// true, and looking up starts at the object itself, which is why the child's own transform is the
// answer rather than the root's.
TEST_F(LifecycleTest, ComponentQueriesFollowTypesAndActivity) {
    auto& root = GameObject::Create("root");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&root.transform());
    auto& derived = child.AddComponent<Derived>();
    EXPECT_EQ(child.GetComponent<Recorder>(), &derived) << "derived types count";
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &derived);
    EXPECT_EQ(child.GetComponentInParent<Transform>(), &child.transform());
    child.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &derived);
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 1u);
}

// With two objects of the same name and tag, the one created first wins. Making it inactive hands
// the result to the second.
TEST_F(LifecycleTest, ObjectsAreFoundByNameOrTagOnlyWhileActiveAndNotBeingDestroyed) {
    auto& first = GameObject::Create("panel");
    auto& second = GameObject::Create("panel");
    first.SetTag("Counter");
    second.SetTag("Counter");
    EXPECT_EQ(GameObject::Find("panel"), &first);
    EXPECT_EQ(GameObject::FindWithTag("Counter"), &first);
    first.SetActive(false);
    EXPECT_EQ(GameObject::Find("panel"), &second);
    EXPECT_EQ(GameObject::FindWithTag("Counter"), &second);
    // No Step follows: the object is still waiting for the end of the frame, yet lookups already
    // pass over it.
    Destroy(second);
    EXPECT_EQ(GameObject::FindWithTag("Counter"), nullptr) << "a destroyed object is gone at once";
}

// Carries two handles, so that one can point inside the copied hierarchy and the other outside,
// plus a plain value to show that ordinary fields are copied.
struct Linked : MonoBehaviour {
    Ref<Transform> target;
    Ref<Transform> target2;
    int value = 0;
    // Each handle has to be offered to the map by hand. One left out would go on pointing at the
    // original's object after a copy.
    void RemapReferences(const ObjectRemap& map) override {
        map.Remap(target);
        map.Remap(target2);
    }
};

// Interfaces sit elsewhere in a component than its first base does.
struct Named {
    virtual ~Named() = default;
    virtual std::string Name() const = 0;
};
// Has data as well as a virtual function, so a pointer with the wrong offset would show up as a
// tag other than 7.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
struct OnlyNamed : MonoBehaviour, Named {
    std::string Name() const override { return "named"; }
};
// Named is the third base here but the second in OnlyNamed, so its offset within the object
// differs between the two classes. A lookup cannot use one offset for every component that
// implements Named.
struct TaggedAndNamed : MonoBehaviour, Tagged, Named {
    std::string Name() const override { return "both"; }
};

TEST_F(LifecycleTest, LookupsFindBaseClassesAndInterfacesFirstInComponentOrder) {
    auto& object = GameObject::Create("o");
    auto& plain = Add(object, "plain");
    auto& derived = object.AddComponent<Derived>();
    auto& named = object.AddComponent<OnlyNamed>();
    auto& both = object.AddComponent<TaggedAndNamed>();
    // The second round is answered from what the first learnt.
    for (int round = 0; round < 2; ++round) {
        // Adds the round to any failure message, which tells a wrong first search from a wrong
        // remembered answer.
        SCOPED_TRACE(round);
        EXPECT_EQ(object.GetComponent<Recorder>(), &plain);
        EXPECT_EQ(object.GetComponent<Derived>(), &derived);
        // The cast moves the pointer to the Named part of the object, and the lookup must return
        // that same adjusted address.
        EXPECT_EQ(object.GetComponent<Named>(), static_cast<Named*>(&named));
        // An assertion rather than an expectation, because the next line dereferences the result.
        ASSERT_EQ(object.GetComponent<Tagged>(), static_cast<Tagged*>(&both));
        EXPECT_EQ(object.GetComponent<Tagged>()->tag, 7);
        EXPECT_EQ(object.GetComponents<Named>(),
                  (std::vector<Named*>{&named, static_cast<Named*>(&both)}));
        // The recorder, the derived recorder and the two interface classes make four. The
        // transform is a Component but not a MonoBehaviour.
        EXPECT_EQ(object.GetComponents<MonoBehaviour>().size(), 4u);
        // The transform precedes every added component, so it is the first match for the common
        // base.
        EXPECT_EQ(object.GetComponent<Component>(), &object.transform());
        // A type that is absent must give null in both rounds, so a remembered miss is checked as
        // well.
        EXPECT_EQ(object.GetComponent<Linked>(), nullptr);
    }
    // The copy must find its own components, not those of the object whose lookups were just
    // answered.
    GameObject& copy = Instantiate(object);
    ASSERT_NE(copy.GetComponent<TaggedAndNamed>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Tagged>(), static_cast<Tagged*>(copy.GetComponent<TaggedAndNamed>()));
    EXPECT_EQ(copy.GetComponents<Named>().size(), 2u);
    // Takes away the component that both rounds returned for Recorder. A remembered answer that
    // survived this would point at a destroyed component.
    DestroyImmediate(plain);
    EXPECT_EQ(object.GetComponent<Recorder>(), &derived) << "the next one is first now";
}

// Switches other behaviours on and off from its Update.
struct Switcher : Recorder {
    std::vector<Behaviour*> switchOn;
    std::vector<Behaviour*> switchOff;
    void Update() override {
        Recorder::Update();
        for (Behaviour* behaviour : switchOn) behaviour->SetEnabled(true);
        for (Behaviour* behaviour : switchOff) behaviour->SetEnabled(false);
    }
};

// One switched on behind the running visit is updated in the same frame, one before it from
// the next frame; one switched off, or switching itself off, is not visited again.
TEST_F(LifecycleTest, BehavioursSwitchedDuringUpdateAreVisitedInCreationOrder) {
    auto& object = GameObject::Create("o");
    Recorder& before = Add(object, "before");
    auto& switcher = object.AddComponent<Switcher>();
    switcher.label = "switcher";
    Recorder& behind = Add(object, "behind");
    Recorder& last = Add(object, "last");
    // Gets every Start out of the way while all four are enabled; `before` and `behind` are
    // switched off only afterwards.
    engine.Step(Frame);
    before.SetEnabled(false);
    behind.SetEnabled(false);
    switcher.switchOn = {&before, &behind};
    // Switching itself off means the lists are applied in one frame only, which leaves the second
    // frame to show the settled state.
    switcher.switchOff = {&last, &switcher};
    // Keeps only the Update entries and empties the list, so each use reports the frames since the
    // last one.
    const auto updates = [] {
        Calls seen;
        for (const std::string& call : g_calls)
            if (call.ends_with(".Update")) seen.push_back(call);
        g_calls.clear();
        return seen;
    };
    g_calls.clear();
    engine.Step(Frame);
    // In creation order the switcher comes second. `before` has already been passed when it is
    // switched on, `behind` is still ahead and is visited, and `last` is switched off before its
    // turn.
    EXPECT_EQ(updates(), (Calls{"switcher.Update", "behind.Update"}));
    engine.Step(Frame);
    EXPECT_EQ(updates(), (Calls{"before.Update", "behind.Update"}));
}

// Awake has already run when the recorder was added, so it is absent below. Start is neither used
// up nor lost during the five disabled frames: OnEnable comes straight from SetEnabled, and Start
// leads the next frame.
TEST_F(LifecycleTest, ABehaviourSwitchedOffBeforeItsFirstFrameStartsWhenSwitchedOn) {
    auto& object = GameObject::Create("o");
    Recorder& late = Add(object, "late");
    late.SetEnabled(false);
    engine.StepFrames(5, Frame);
    g_calls.clear();
    late.SetEnabled(true);
    engine.Step(Frame);
    EXPECT_EQ(g_calls, (Calls{"late.OnEnable", "late.Start", "late.FixedUpdate", "late.Update",
                              "late.LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiateCopiesTheHierarchyAndPointsInnerHandlesAtCopies) {
    auto& original = GameObject::Create("template");
    auto& inner = GameObject::Create("inner");
    inner.transform().SetParent(&original.transform());
    inner.transform().SetLocalPosition({1, 2, 0});
    auto& linked = original.AddComponent<Linked>();
    linked.target = &inner.transform();
    linked.value = 7;
    auto& outside = GameObject::Create("outside");
    linked.target2 = &outside.transform();

    // Given a component, Instantiate copies its whole object with the children and returns the
    // matching component of the copy. The position applies to the top object only.
    auto& copy = Instantiate(linked, Vector3{10, 0, 0}, Quaternion::identity());
    EXPECT_EQ(copy.value, 7);
    EXPECT_EQ(copy.name(), "template(Clone)");
    // Has to hold before the lines below may dereference the handle.
    ASSERT_TRUE(copy.target);
    EXPECT_NE(copy.target.Get(), &inner.transform());
    EXPECT_EQ(copy.target->parent(), &copy.transform());
    // The inner copy keeps its local offset (1, 2, 0) under a parent at (10, 0, 0), which gives
    // (11, 2, 0).
    EXPECT_EQ(copy.target->position(), (Vector3{11, 2, 0}));

    EXPECT_EQ(copy.target2.Get(), &outside.transform()) << "handles outside the copy stay";
}

TEST_F(LifecycleTest, InstantiatedBehavioursWakeAfterTheWholeCopyExists) {
    // Notes during Awake whether the child is already attached, which a copy woken too early would
    // not see.
    struct SeesChild : MonoBehaviour {
        bool sawChild = false;
        void Awake() override { sawChild = transform().childCount() == 1; }
    };
    auto& original = GameObject::Create("template");
    GameObject::Create("child").transform().SetParent(&original.transform());
    // Done before the component is added, so the template never wakes, and its copy starts out
    // inactive as well.
    original.SetActive(false);
    original.AddComponent<SeesChild>();
    auto& copy = Instantiate(original);
    EXPECT_FALSE(copy.GetComponent<SeesChild>()->sawChild) << "an inactive copy is not awoken";
    copy.SetActive(true);
    EXPECT_TRUE(copy.GetComponent<SeesChild>()->sawChild);
}

TEST_F(LifecycleTest, ObjectsSurviveUnloadOnlyWhenMarked) {
    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    auto& kept = GameObject::Create("kept");
    auto& child = GameObject::Create("child");
    child.transform().SetParent(&kept.transform());
    Ref<GameObject> lost(GameObject::Create("lost"));
    // Marks the child, but the whole hierarchy up to its top object survives, as the next line
    // checks on the parent. Otherwise unloading would split the two.
    child.DontDestroyOnLoad();
    EXPECT_TRUE(kept.survivesSceneChanges());
    engine.UnloadScene(level);
    EXPECT_TRUE(kept.IsAlive());
    EXPECT_TRUE(child.IsAlive());
    EXPECT_FALSE(lost);
}

// As an application ends: every object of every scene, the survivors too, gets its OnDestroy
// now, and the scenes stay for whatever comes next.
TEST_F(LifecycleTest, DestroyingEveryObjectReachesEverySceneAndKeepsTheScenes) {
    // Counts through a pointer that must be set before the component is destroyed. The counter is
    // a local of the test, so it also has to outlive the last OnDestroy.
    struct CountsDestroy : MonoBehaviour {
        int* destroyed = nullptr;
        void OnDestroy() override { ++*destroyed; }
    };
    int destroyed = 0;
    Scene& level = engine.CreateScene("Level");
    engine.SetActiveScene(level);
    GameObject::Create("in the level").AddComponent<CountsDestroy>().destroyed = &destroyed;
    auto& survivor = GameObject::Create("survivor");
    survivor.AddComponent<CountsDestroy>().destroyed = &destroyed;
    survivor.DontDestroyOnLoad();
    // Taken after the survivor is marked, so the comparison below covers only what
    // DestroyEveryObject does.
    const std::size_t scenes = engine.Scenes().size();

    engine.DestroyEveryObject();
    // One object in the level and one survivor; no Step is needed for either.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(engine.Scenes().size(), scenes);
    EXPECT_EQ(&engine.ActiveScene(), &level);
    EXPECT_TRUE(GameObject::Create("after").IsAlive()) << "objects can still be made";
}

TEST(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
    Engine engine;
    auto& parent = GameObject::Create("parent");
    parent.transform().SetPosition({5, 5, 0});
    parent.transform().SetLocalScale({2, 2, 1});
    parent.transform().SetRotation(Quaternion::Euler(0, 0, 90));
    auto& child = GameObject::Create("child");
    child.transform().SetPosition({6, 5, 0});

    // Keeping the world pose works backwards through the parent: (6, 5, 0) less (5, 5, 0) is (1,
    // 0, 0), undoing the 90 degree turn gives (0, -1, 0), and dividing by the scale of 2 gives (0,
    // -0.5, 0).
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_EQ(child.transform().position(), (Vector3{6, 5, 0}));
    EXPECT_EQ(child.transform().localPosition(), (Vector3{0, -0.5f, 0}));
    EXPECT_NEAR(child.transform().eulerAngles().z, 0.0f, 1e-3f);

    // Without keeping the pose the local values stay, and with no parent they become the world
    // values.
    child.transform().SetParent(nullptr, false);
    EXPECT_EQ(child.transform().position(), (Vector3{0, -0.5f, 0}));
    // A transform cannot be its own parent; the walk up the parents would never end.
    EXPECT_THROW(parent.transform().SetParent(&parent.transform()), std::invalid_argument);
}

// The world pose is kept between reads; every change above a transform must still reach it, the
// same as a fresh walk up its parents would give.
TEST(TransformTest, KeptWorldPoseFollowsEveryChangeAbove) {
    Engine engine;
    auto& root = GameObject::Create("root");
    auto& middle = GameObject::Create("middle");
    auto& leaf = GameObject::Create("leaf");
    auto& other = GameObject::Create("other");
    middle.transform().SetParent(&root.transform());
    leaf.transform().SetParent(&middle.transform());
    leaf.transform().SetLocalPosition({1, 2, 0});
    other.transform().SetPosition({-3, 1, 0});
    other.transform().SetRotation(Quaternion::Euler(0, 0, 30));

    Transform& r = root.transform();
    Transform& m = middle.transform();
    // The steps build on one another, so their order matters: "other moves" reaches the leaf only
    // because the step before put middle under other, and the last step checks that root no longer
    // has a say.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"root moves", [&] { r.SetLocalPosition({3, 4, 0}); }},
        {"root moves again", [&] { r.SetPosition({-1, 2, 0}); }},
        {"root turns", [&] { r.SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
        {"root turns again", [&] { r.SetEulerAngles({0, 0, 45}); }},
        {"root grows", [&] { r.SetLocalScale({2, 3, 1}); }},
        {"middle moves", [&] { m.SetLocalPosition({0.5f, -1, 0}); }},
        {"middle turns", [&] { m.SetLocalEulerAngles({0, 0, -60}); }},
        {"middle shrinks", [&] { m.SetLocalScale({0.5f, 0.5f, 1}); }},
        {"middle moves to other", [&] { m.SetParent(&other.transform(), false); }},
        {"other moves", [&] { other.transform().Translate({2, 0, 0}); }},
        {"middle leaves keeping its pose", [&] { m.SetParent(nullptr, true); }},
        {"root moves, no longer above", [&] { r.SetLocalPosition({9, 9, 0}); }},
    };
    for (const auto& [what, change] : changes) {
        // Reading first keeps the pose at every level, so the change must undo what was kept.
        (void)leaf.transform().position();
        (void)leaf.transform().rotation();
        (void)leaf.transform().lossyScale();
        change();
        // A fresh walk down from the root over the local values alone.
        const Transform& t = leaf.transform();
        // Ordered from the topmost transform down to the leaf, since rotations do not commute and
        // each parent's has to stand left of its child's.
        std::vector<const Transform*> chain;
        for (const Transform* p = &t; p; p = p->parent()) chain.insert(chain.begin(), p);
        Quaternion rotation = chain.front()->localRotation();
        Vector3 scale = chain.front()->localScale();
        for (std::size_t i = 1; i < chain.size(); ++i) {
            rotation = rotation * chain[i]->localRotation();
            scale = Vector3::Scale(scale, chain[i]->localScale());
        }
        // Exactly, not within Vector3's own tolerance: a kept value must be the very same.
        const auto same = [](auto a, auto b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
        // The leaf never leaves middle, so its parent is not null here. Comparing bytes even tells
        // 0 from -0, so kept values must come from the same operations in the same order as the
        // walk.
        EXPECT_TRUE(same(t.position(), t.parent()->TransformPoint(t.localPosition()))) << what;
        EXPECT_TRUE(same(t.rotation(), rotation)) << what;
        EXPECT_TRUE(same(t.lossyScale(), scale)) << what;
    }
}

TEST(TransformTest, SiblingOrderAndPaths) {
    Engine engine;
    auto& root = GameObject::Create("root");
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    auto& c = GameObject::Create("c");
    for (auto* o : {&a, &b, &c}) o->transform().SetParent(&root.transform());
    // The children go from a, b, c to c, a, b, which puts a at index 1. Moving b to index 0 then
    // gives b, c, a.
    c.transform().SetAsFirstSibling();
    EXPECT_EQ(&root.transform().GetChild(0), &c.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(root.transform().GetChild(0).gameObject().name(), "b");
    GameObject::Create("leaf").transform().SetParent(&a.transform());
    // The path is relative to root and names one child per level; a missing step gives null,
    // whereas GetChild throws for an index out of range.
    EXPECT_NE(root.transform().Find("a/leaf"), nullptr);
    EXPECT_EQ(root.transform().Find("b/leaf"), nullptr);
    EXPECT_THROW(root.transform().GetChild(5), std::out_of_range);
}

TEST(TransformTest, EulerRoundTrip) {
    // The angle comes out of atan2 between -180 and 180, so 270 and 359 pass only because -90 and
    // -1 are wrapped into the range from 0 to 360.
    for (float z : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f, 359.0f}) {
        EXPECT_NEAR(Quaternion::Euler(0, 0, z).eulerAngles().z, z, 1e-3f) << z;
    }
    // A positive turn about z takes the x axis to the y axis. The comparison relies on the
    // tolerance of the vector's ==, since the cosine is not exactly zero in floats.
    Vector3 rotated = Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0};
    EXPECT_EQ(rotated, (Vector3{0, 1, 0}));
}

}  // namespace
}  // namespace engine
