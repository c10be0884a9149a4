/*
 * Runs the game world: owns the scenes, drives each frame through Step, and takes behaviours from
 * Awake through OnEnable and Start to OnDisable and OnDestroy. A behaviour sits in a registry for
 * its whole life, but enters the lists that call its update methods only once it is both started
 * and enabled. Callbacks may create, disable or destroy objects at any moment, so loops here go by
 * index, removed entries are blanked or the cursor is shifted, and Refs tell whether an object
 * survived a call. Destruction is normally queued and carried out at the end of the frame.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Guarded.h"
#include "platform/engine/Input.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneSystem.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {
// Set early in the constructor and cleared last in the destructor, so callbacks that run while the
// scenes unload can still reach the engine through Instance().
Engine* g_instance = nullptr;
}  // namespace

Engine::Engine() {
    // Thrown before any shared state is touched, so a failed second engine leaves the running
    // one's time and input as they were.
    if (g_instance) throw std::logic_error("Only one engine may exist at a time");
    g_instance = this;
    Time::_state = Time::State{};
    Input::Reset();
    _persistentScene = &CreateScene("DontDestroyOnLoad", -1);
    _activeScene = &CreateScene("Untitled", -1);
    _sceneSystem = std::make_unique<SceneSystem>(*this);
}

Engine::~Engine() {
    // Must be set before the scenes go: otherwise unloading the last one would create a fresh
    // "Untitled" scene and the loop below would never end.
    _shuttingDown = true;
    _sceneSystem.reset();
    // Objects get their OnDisable and OnDestroy as when a scene unloads.
    while (!_scenes.empty()) {
        UnloadScene(*_scenes.back());
    }
    g_instance = nullptr;
}

std::unique_ptr<AudioOutput> Engine::SetAudioOutput(std::unique_ptr<AudioOutput> output) {
    if (!output)
        output = std::make_unique<NullAudioOutput>();
    std::swap(output, _audio);
    return output;
}

Engine& Engine::Instance() {
    if (!g_instance) throw std::logic_error("No engine is running");
    return *g_instance;
}

bool Engine::HasInstance() noexcept { return g_instance != nullptr; }

// --- scenes ----------------------------------------------------------------------

Scene& Engine::CreateScene(std::string name, int buildIndex) {
    // Scenes are held by pointer, so a Scene& stays valid while the vector grows. Handles only
    // count up, so an unloaded scene's handle is not given out again.
    _scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex, _nextSceneHandle++));
    return *_scenes.back();
}

void Engine::SetActiveScene(Scene& scene) { _activeScene = &scene; }

void Engine::DestroyObjectsOf(Scene& scene) {
    while (!scene._roots.empty()) DestroyObjectNow(*scene._roots.back());
    while (!scene._objects.empty()) DestroyObjectNow(*scene._objects.back());
}

void Engine::DestroyEveryObject() {
    // By index: an OnDestroy may load or unload a scene.
    for (std::size_t index = 0; index < _scenes.size(); ++index)
        DestroyObjectsOf(*_scenes[index]);
}

// The scene is still the active one while its objects receive their last callbacks; only
// afterwards is another loaded scene chosen, or an empty one made. The persistent scene is passed
// over in that choice.
void Engine::UnloadScene(Scene& scene, const std::function<void(const Scene&)>& beforeFree) {
    scene._loaded = false;
    DestroyObjectsOf(scene);
    if (_activeScene == &scene) _activeScene = nullptr;
    if (_persistentScene == &scene) _persistentScene = nullptr;
    if (!_activeScene && !_shuttingDown) {
        for (auto& candidate : _scenes)
            if (candidate.get() != &scene && candidate.get() != _persistentScene && candidate->_loaded) {
                _activeScene = candidate.get();
                break;
            }
        if (!_activeScene) _activeScene = &CreateScene("Untitled", -1);
    }
    // The scene is already emptied and replaced as the active one, but still exists, so the
    // callback may read it; the reference ends with the erase below.
    if (beforeFree) beforeFree(scene);
    // Searched for only now, since the callbacks above may have added or removed scenes and moved
    // its position.
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    _scenes.erase(it);
}

void Engine::BuildScene(Scene& scene, const std::function<void(Scene&)>& builder) {
    // Builds can nest, so the outer scene is remembered and put back.
    Scene* outer = _buildingScene;
    _buildingScene = &scene;
    detail::Guarded([&] { builder(scene); });
    _buildingScene = outer;
    if (outer) return;  // the outermost build wakes everything
    // Copied as Refs because waking one root may destroy or move others, which would upset a loop
    // over the scene's own list.
    std::vector<Ref<GameObject>> roots(scene._roots.begin(), scene._roots.end());
    for (auto& root : roots)
        if (GameObject* object = root.Get()) GameObject::FinishBuilding(*object);
}

// --- behaviours --------------------------------------------------------------------

void Engine::Register(MonoBehaviour& behaviour) {
    // The slot lets Unregister find the entry without a search; the creation number orders the
    // phase lists.
    behaviour._engineSlot = _behaviours.size();
    behaviour._creation = _nextCreation++;
    behaviour._registered = true;
    _behaviours.push_back(&behaviour);
}

void Engine::Unregister(MonoBehaviour& behaviour) {
    if (!behaviour._registered) return;
    behaviour._registered = false;
    LeavePhases(behaviour);
    // Blanked rather than erased, so the slots of the others stay right and loops in progress keep
    // their place. CompactBehaviours closes the holes later.
    _behaviours[behaviour._engineSlot] = nullptr;
    ++_behaviourHoles;
    if (behaviour._pendingStart) {
        behaviour._pendingStart = false;
        // Both lists are cleaned, as a Start may destroy a behaviour that waits further on in the
        // batch now running.
        for (auto* list : {&_pendingStarts, &_startBatch})
            std::replace(list->begin(), list->end(), &behaviour, static_cast<MonoBehaviour*>(nullptr));
    }
}

void Engine::WakeAndEnable(MonoBehaviour& behaviour) {
    Ref<MonoBehaviour> self(&behaviour);
    if (!behaviour._awoken) {
        // Set before the call, so that being enabled again from within Awake cannot run Awake
        // twice. Awake may also destroy the behaviour, hence the test of self afterwards.
        behaviour._awoken = true;
        detail::Guarded([&] { behaviour.Awake(); });
        if (!self) return;
    }
    EnableBehaviour(behaviour);
}

void Engine::EnableBehaviour(MonoBehaviour& behaviour) {
    // Nothing is switched on while the engine ends: an OnDestroy that enables another object
    // would run its OnEnable against services already gone.
    if (_shuttingDown) return;
    if (behaviour._enableCalled || !behaviour._awoken || !behaviour.isActiveAndEnabled()) return;
    Ref<MonoBehaviour> self(&behaviour);
    behaviour._enableCalled = true;
    // A behaviour enabled for the first time is not started yet and joins in RunPendingStarts
    // instead, so it gets no update before its Start.
    if (behaviour._started) JoinPhases(behaviour);
    detail::Guarded([&] { behaviour.OnEnable(); });
    // Asked for even if OnEnable switched the behaviour off again; RunPendingStarts then drops the
    // request.
    if (self) RequestStart(behaviour);
}

void Engine::DisableBehaviour(MonoBehaviour& behaviour) {
    // Pairs each OnDisable with an earlier OnEnable: a second disable, or one for a behaviour
    // never enabled, does nothing.
    if (!behaviour._enableCalled) return;
    behaviour._enableCalled = false;
    LeavePhases(behaviour);
    detail::Guarded([&] { behaviour.OnDisable(); });
}

void Engine::RequestStart(MonoBehaviour& behaviour) {
    if (behaviour._started || behaviour._pendingStart) return;
    behaviour._pendingStart = true;
    _pendingStarts.push_back(&behaviour);
}

void Engine::RunPendingStarts() {
    if (_pendingStarts.empty()) return;
    _startBatch.clear();
    // Starts requested from here on collect in the emptied list and wait for the next call.
    // Swapping also lets the two vectors reuse their memory.
    _startBatch.swap(_pendingStarts);
    for (std::size_t i = 0; i < _startBatch.size(); ++i) {
        MonoBehaviour* behaviour = _startBatch[i];
        if (!behaviour) continue;
        behaviour->_pendingStart = false;
        // Enabling it again asks for its start again (pooled objects wait a long time).
        if (!behaviour->isActiveAndEnabled()) continue;
        behaviour->_started = true;
        // Joins before Start runs, so a Start that disables or destroys its behaviour takes it out
        // of the lists again. The pointer is not used after the call.
        if (behaviour->_enableCalled) JoinPhases(*behaviour);
        detail::Guarded([&] { behaviour->Start(); });
    }
    _startBatch.clear();
}

bool Engine::CreatedBefore(const MonoBehaviour* a, const MonoBehaviour* b) { return a->_creation < b->_creation; }

// Bit 0 of _callbacks stands for FixedUpdate, bit 1 for Update and bit 2 for LateUpdate, matching
// the phase numbers Step passes. The bits must not change while the behaviour is in the lists, or
// LeavePhases would miss an entry.
void Engine::JoinPhases(MonoBehaviour& behaviour) {
    if (behaviour._inPhases) return;
    behaviour._inPhases = true;
    for (std::size_t phase = 0; phase < PhaseCount; ++phase) {
        if (!(behaviour._callbacks & (1u << phase))) continue;
        PhaseList& list = _phases[phase];
        // Keeps the list in creation order. Say it holds numbers 3, 5 and 9, and 5 is running with
        // next at 2: inserting 4 at index 1 moves next to 3, still at 9. Unshifted, it would run 5
        // a second time.
        auto at = std::lower_bound(list.members.begin(), list.members.end(), &behaviour, CreatedBefore);
        // One that joins behind the running visit is visited in this phase.
        if (list.running && static_cast<std::size_t>(at - list.members.begin()) < list.next) ++list.next;
        list.members.insert(at, &behaviour);
    }
}

void Engine::LeavePhases(MonoBehaviour& behaviour) {
    if (!behaviour._inPhases) return;
    behaviour._inPhases = false;
    for (std::size_t phase = 0; phase < PhaseCount; ++phase) {
        if (!(behaviour._callbacks & (1u << phase))) continue;
        PhaseList& list = _phases[phase];
        auto at = std::lower_bound(list.members.begin(), list.members.end(), &behaviour, CreatedBefore);
        if (at == list.members.end() || *at != &behaviour) continue;
        // With 3, 5 and 9 listed and next at 2, removing 3 shifts 9 to index 1, so next drops to
        // 1; otherwise 9 would be skipped. Removing 9 itself leaves next alone, and it is simply
        // not called.
        if (list.running && static_cast<std::size_t>(at - list.members.begin()) < list.next) --list.next;
        list.members.erase(at);
    }
}

void Engine::RunPhase(std::size_t phase, void (MonoBehaviour::*method)()) {
    PhaseList& list = _phases[phase];
    if (list.running) return;  // a phase does not run inside itself
    ++_phaseDepth;
    list.running = true;
    list.next = 0;
    while (list.next < list.members.size()) {
        // The cursor moves on before the call, so joins and leaves made by the callback adjust it
        // relative to the following member. The behaviour may be gone once the call returns.
        MonoBehaviour* behaviour = list.members[list.next++];
        detail::Guarded([&] { (behaviour->*method)(); });
    }
    list.running = false;
    --_phaseDepth;
}

template <class F>
void Engine::ForEachBehaviour(F&& f) {
    // Holds off CompactBehaviours while the loop runs. Behaviours registered by a callback land at
    // the end and are reached in the same loop if enabled by then.
    ++_phaseDepth;
    for (std::size_t i = 0; i < _behaviours.size(); ++i)
        if (MonoBehaviour* behaviour = _behaviours[i]; behaviour && behaviour->_enableCalled)
            detail::Guarded([&] { f(*behaviour); });
    --_phaseDepth;
}

void Engine::CompactBehaviours() {
    // Moving entries under a running loop would make it skip some, so this waits until no phase is
    // active.
    if (_behaviourHoles == 0 || _phaseDepth > 0) return;
    std::size_t next = 0;
    for (MonoBehaviour* behaviour : _behaviours) {
        if (!behaviour) continue;
        // Entries slide down in order: [A, null, C] becomes [A, C], and C's slot changes from 2 to
        // 1, which Unregister relies on.
        behaviour->_engineSlot = next;
        _behaviours[next++] = behaviour;
    }
    _behaviours.resize(next);
    _behaviourHoles = 0;
}

void Engine::SetApplicationFocus(bool hasFocus) {
    ForEachBehaviour([&](MonoBehaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Engine::SetApplicationPause(bool paused) {
    ForEachBehaviour([&](MonoBehaviour& b) { b.OnApplicationPause(paused); });
}

// Systems are called in the order they were added. The engine keeps a bare pointer, so a system
// must be removed before it is destroyed.
void Engine::AddSystem(IFrameSystem& system) { _systems.push_back(&system); }

void Engine::RemoveSystem(IFrameSystem& system) {
    // Leaves a null that the loops in Step skip, so a system may remove itself or another during a
    // frame; Step erases the nulls at its end.
    std::replace(_systems.begin(), _systems.end(), &system, static_cast<IFrameSystem*>(nullptr));
}

// --- the frame loop ----------------------------------------------------------------

void Engine::Step(float unscaledDeltaSeconds) {
    Time::State& time = Time::_state;
    float unscaled = std::max(0.0f, unscaledDeltaSeconds);
    ++time.frameCount;
    time.unscaledDeltaTime = unscaled;
    time.unscaledTime += unscaled;
    time.realtime += unscaled;
    // The cap applies before the scale: with a maximum of 0.1, a scale of 2 and a frame of 0.5
    // seconds, deltaTime is 0.2 while unscaledTime advances by 0.5.
    time.deltaTime = std::min(unscaled, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;
    // The first frame has no history and takes its own delta; later ones move a fraction of the
    // way from the old value towards the new.
    time.smoothDeltaTime = time.frameCount == 1
                               ? time.deltaTime
                               : time.smoothDeltaTime +
                                     (time.deltaTime - time.smoothDeltaTime) * Time::SmoothingWeight;

    Input::BeginFrame();
    RunPendingStarts();
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (_systems[i]) detail::Guarded([&] { _systems[i]->AfterInput(); });

    // Fixed time catches up with scaled time in whole steps. With a step of 0.02 and time at 0.05
    // it runs at 0.02 and 0.04, and the remaining 0.01 carries over. A short frame may run no
    // step; the tolerance keeps rounding from delaying one that is due.
    while (time.fixedTime + time.fixedDeltaTime <= time.time + TimeTolerance) {
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        RunPhase(0, &MonoBehaviour::FixedUpdate);
        for (std::size_t i = 0; i < _systems.size(); ++i)
            if (_systems[i]) detail::Guarded([&] { _systems[i]->FixedStep(); });
        _routines.ResumeFixedWaits();
        time.inFixedStep = false;
    }

    // A second pass, so behaviours enabled by the starts, systems or fixed steps above get their
    // Start before this frame's Update.
    RunPendingStarts();
    RunPhase(1, &MonoBehaviour::Update);
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (_systems[i]) detail::Guarded([&] { _systems[i]->Update(); });
    _routines.ResumeFrameWaits();

    RunPhase(2, &MonoBehaviour::LateUpdate);
    for (std::size_t i = 0; i < _systems.size(); ++i)
        if (_systems[i]) detail::Guarded([&] { _systems[i]->LateUpdate(); });

    // Objects destroyed during the frame go only after LateUpdate. Destroying and scene operations
    // can leave holes in the registry, so compaction follows both.
    FlushDestroys();
    _sceneSystem->ProcessOperations();
    CompactBehaviours();
    std::erase(_systems, nullptr);
}

void Engine::StepFrames(int frames, float unscaledDeltaSeconds) {
    for (int i = 0; i < frames; ++i) Step(unscaledDeltaSeconds);
}

// Returns the number of frames it took, counting from 1, or -1 when the limit is reached. The
// condition is tested only after a frame, so one that already holds still costs a step.
int Engine::StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledDeltaSeconds) {
    for (int i = 1; i <= maxFrames; ++i) {
        Step(unscaledDeltaSeconds);
        if (done()) return i;
    }
    return -1;
}

// --- destruction -------------------------------------------------------------------

void Engine::Destroy(Object& object, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        // Held by Ref, so an object that dies earlier just lets its entry lapse. No request mark
        // is set yet, so a plain Destroy can still take it sooner.
        _delayedDestroys.push_back({Ref<Object>(&object), Time::TimeAsDouble() + delaySeconds});
        return;
    }
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        // The mark keeps an object from being queued twice, however often it is asked for in a
        // frame.
        if (gameObject->_destroyRequested) return;
        gameObject->_destroyRequested = true;
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        if (component->_destroyRequested) return;
        component->_destroyRequested = true;
    }
    _destroyQueue.emplace_back(&object);
}

void Engine::DestroyImmediate(Object& object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) DestroyObjectNow(*gameObject);
    else if (auto* component = dynamic_cast<Component*>(&object)) DestroyComponentNow(*component);
}

void Engine::FlushDestroys() {
    if (!_delayedDestroys.empty()) {
        double now = Time::TimeAsDouble();
        for (std::size_t i = 0; i < _delayedDestroys.size();) {
            if (_delayedDestroys[i].time <= now + TimeTolerance) {
                if (Object* target = _delayedDestroys[i].target.Get()) Destroy(*target, 0.0f);
                // The last entry fills the gap and i stays put so that it is examined next; the
                // order of the waiting entries is not kept.
                _delayedDestroys[i] = std::move(_delayedDestroys.back());
                _delayedDestroys.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Destroy callbacks may destroy more; those go in the same flush.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i)
        if (Object* target = _destroyQueue[i].Get()) DestroyImmediate(*target);
    _destroyQueue.clear();
}

// Works in two rounds: callbacks run over the whole tree while it is still intact, then the tree
// is listed afresh and freed. A callback may destroy this same object, so the second round runs
// only if it survived the first.
void Engine::DestroyObjectNow(GameObject& object) {
    if (!object.IsAlive()) return;
    Ref<GameObject> self(&object);
    // The tree goes on a stack the engine keeps, so a destroy allocates nothing once warm.
    // Callbacks that destroy more stack their trees above this one and take them off before
    // they return; the stack may move meanwhile, so it is read by index.
    std::vector<Ref<GameObject>>& trees = _destroyTrees;
    const std::size_t base = trees.size();
    struct Unstack {
        std::vector<Ref<GameObject>>& trees;
        std::size_t base;
        ~Unstack() { trees.resize(base); }
    } unstack{trees, base};
    object.ForEachInTree([&](GameObject& o) { trees.emplace_back(&o); });
    // Fixed before the callbacks begin, so trees stacked above by nested destroys are not mistaken
    // for part of this one.
    std::size_t end = trees.size();
    const auto forEachBehaviour = [&](auto&& act) {
        for (std::size_t t = base; t < end; ++t)
            if (GameObject* o = trees[t].Get())
                for (std::size_t i = 0; i < o->_components.size(); ++i)
                    if (auto* b = detail::ComponentCast<MonoBehaviour>::From(o->_components[i].get())) act(*b);
    };

    // OnDisable for what was enabled, routines stopped, then OnDestroy.
    forEachBehaviour([&](MonoBehaviour& b) { DisableBehaviour(b); });
    forEachBehaviour([](MonoBehaviour& b) { b.StopAllCoroutines(); });
    forEachBehaviour([](MonoBehaviour& b) {
        if (!b._awoken) return;
        // Cleared before the call, so a nested destroy cannot run OnDestroy twice. Behaviours that
        // never woke get none.
        b._awoken = false;
        detail::Guarded([&] { b.OnDestroy(); });
    });
    if (!self) return;

    // Children may have been added by the callbacks; free the tree as it is now.
    trees.resize(base);
    object.ForEachInTree([&](GameObject& o) { trees.emplace_back(&o); });
    end = trees.size();
    object._transform->DetachFromSiblings();
    object._transform->LinkParent(nullptr);
    for (std::size_t t = end; t-- > base;) {
        GameObject* o = trees[t].Get();
        if (!o) continue;
        for (auto& component : o->_components) {
            if (auto* b = detail::ComponentCast<MonoBehaviour>::From(component.get())) {
                // Stopped once more, because OnDestroy may have started new routines.
                // Unregistering has to precede the free, as the registry and phase lists hold bare
                // pointers.
                b->StopAllCoroutines();
                Unregister(*b);
            }
            component->MarkDead();
        }
        o->MarkDead();
        // The scene gives up ownership here, so the object and its components are freed at the
        // reset.
        std::unique_ptr<GameObject> owned = o->_scene->Release(*o);
        owned.reset();
    }
}

void Engine::DestroyComponentNow(Component& component) {
    if (!component.IsAlive()) return;
    // An object cannot do without its transform, so it goes only together with the whole object.
    if (&component == &component.gameObject().transform()) {
        Debug::LogError("Destroying the transform component is not permitted");
        return;
    }
    Ref<Component> self(&component);
    if (auto* behaviour = detail::ComponentCast<MonoBehaviour>::From(&component)) {
        DisableBehaviour(*behaviour);
        behaviour->StopAllCoroutines();
        if (behaviour->_awoken) {
            behaviour->_awoken = false;
            detail::Guarded([&] { behaviour->OnDestroy(); });
        }
        // OnDisable or OnDestroy may have destroyed the component already, directly or along with
        // its object; nothing of it may be touched then.
        if (!self) return;
        behaviour->StopAllCoroutines();
        Unregister(*behaviour);
    }
    GameObject& owner = component.gameObject();
    component.MarkDead();
    // Looked up after the callbacks, which may have added or removed components. The erase frees
    // the component, so its owner was fetched beforehand.
    auto it = std::find_if(owner._components.begin(), owner._components.end(),
                           [&](auto& c) { return c.get() == &component; });
    if (it != owner._components.end()) owner._components.erase(it);
}

}  // namespace engine
