#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioOutput.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class MonoBehaviour;
class Scene;
class Component;
class SceneSystem;

// Something the frame loop ticks besides components: physics, tweens, animation.
class IFrameSystem {
public:
    virtual ~IFrameSystem() = default;
    virtual void AfterInput() {}  // once the frame's input is current, before physics and Update
    virtual void FixedStep() {}   // after the components' FixedUpdate of each physics step
    virtual void Update() {}      // after the components' Update, before routines resume
    virtual void LateUpdate() {}  // after the components' LateUpdate
};

// The engine: owns the scenes and the frame loop. One exists at a time; the
// application makes it at start, a test makes one per case.
//
// A frame: input (then the systems that read it: the interface's pointer), physics steps at the
// fixed step (FixedUpdate, systems,
// routines awaiting the physics step), Update, systems, routines (next frame,
// seconds, predicates) in start order, LateUpdate, then deferred destroys.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Instance();
    static bool HasInstance() noexcept;

    // Runs one frame whose real length is `unscaledDeltaSeconds`.
    void Step(float unscaledDeltaSeconds);
    void StepFrames(int frames, float unscaledDeltaSeconds);
    // Steps until `done` holds after a frame, or `maxFrames` passed; returns the
    // frames stepped, or -1 when `done` never held.
    int StepUntil(const std::function<bool()>& done, int maxFrames, float unscaledDeltaSeconds);

    Scene& CreateScene(std::string name, int buildIndex = -1);
    Scene& ActiveScene() const { return *_activeScene; }
    void SetActiveScene(Scene& scene);
    // Objects that survive scene changes live here.
    Scene& PersistentScene() const { return *_persistentScene; }
    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
    // Destroys every object of the scene at once and forgets the scene. When it
    // was active, the first other loaded scene becomes active. `beforeFree`
    // sees the emptied scene before it is freed.
    void UnloadScene(Scene& scene, const std::function<void(const Scene&)>& beforeFree = {});
    // Destroys every object of every scene at once, keeping the scenes: what an application
    // does as it ends, so the objects' OnDisable and OnDestroy still find the services the
    // application is about to free.
    void DestroyEveryObject();
    // Where GameObject::Create puts new objects: the scene being built, else the active one.
    Scene& SceneForNewObjects() const { return _buildingScene ? *_buildingScene : *_activeScene; }
    bool IsBuildingScene() const noexcept { return _buildingScene != nullptr; }
    // Runs `builder` to fill the scene; its objects wake once it has finished.
    void BuildScene(Scene& scene, const std::function<void(Scene&)>& builder);
    SceneSystem& SceneLoading() { return *_sceneSystem; }

    void SetApplicationFocus(bool hasFocus);
    void SetApplicationPause(bool paused);

    void AddSystem(IFrameSystem& system);
    void RemoveSystem(IFrameSystem& system);

    RoutineScheduler& Routines() { return _routines; }

    // Where the audio sources sound: a NullAudioOutput until the program plugs in another.
    AudioOutput& Audio() { return *_audio; }
    // Puts `output` in place (a null output when none is given) and hands back the one
    // that was there. Sources playing on the old output are not moved to the new one.
    std::unique_ptr<AudioOutput> SetAudioOutput(std::unique_ptr<AudioOutput> output);

    // Deferred and immediate destruction; see engine::Destroy.
    void Destroy(Object& object, float delaySeconds);
    void DestroyImmediate(Object& object);

    std::size_t BehaviourCount() const noexcept { return _behaviours.size() - _behaviourHoles; }

private:
    friend class GameObject;
    friend class MonoBehaviour;
    friend class Behaviour;

    void Register(MonoBehaviour& behaviour);
    // Awake once, then OnEnable when enabled and active; Start is queued.
    void WakeAndEnable(MonoBehaviour& behaviour);
    void EnableBehaviour(MonoBehaviour& behaviour);
    void DisableBehaviour(MonoBehaviour& behaviour);
    void Unregister(MonoBehaviour& behaviour);
    void RequestStart(MonoBehaviour& behaviour);
    void RunPendingStarts();
    // A behaviour takes part in the frame phases it has from its start while it is enabled.
    void JoinPhases(MonoBehaviour& behaviour);
    void LeavePhases(MonoBehaviour& behaviour);
    static bool CreatedBefore(const MonoBehaviour* a, const MonoBehaviour* b);
    void RunPhase(std::size_t phase, void (MonoBehaviour::*method)());
    void FlushDestroys();
    void DestroyObjectsOf(Scene& scene);
    void DestroyObjectNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void CompactBehaviours();
    template <class F>
    void ForEachBehaviour(F&& f);

    struct DelayedDestroy {
        Ref<Object> target;
        double time;
    };

    std::unique_ptr<AudioOutput> _audio = std::make_unique<NullAudioOutput>();
    RoutineScheduler _routines;
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<SceneSystem> _sceneSystem;
    Scene* _buildingScene = nullptr;
    int _nextSceneHandle = 1;
    Scene* _activeScene = nullptr;
    Scene* _persistentScene = nullptr;
    std::vector<MonoBehaviour*> _behaviours;  // creation order; null where destroyed
    std::size_t _behaviourHoles = 0;
    std::uint64_t _nextCreation = 1;
    // The started, enabled behaviours with FixedUpdate, Update and LateUpdate, in creation
    // order, so a frame visits only those. `next` is the visit's position while a phase runs.
    struct PhaseList {
        std::vector<MonoBehaviour*> members;
        std::size_t next = 0;
        bool running = false;
    };
    static constexpr std::size_t PhaseCount = 3;
    std::array<PhaseList, PhaseCount> _phases;
    std::vector<MonoBehaviour*> _pendingStarts;
    std::vector<MonoBehaviour*> _startBatch;
    std::vector<Ref<Object>> _destroyQueue;
    std::vector<Ref<GameObject>> _destroyTrees;  // the trees DestroyObjectNow is at
    std::vector<DelayedDestroy> _delayedDestroys;
    std::vector<IFrameSystem*> _systems;
    // Reused lists of the objects an activity change reaches, one per nesting level: the
    // callbacks of a change may change activity again.
    std::vector<std::unique_ptr<std::vector<Ref<GameObject>>>> _activityLists;
    std::size_t _activityDepth = 0;
    int _phaseDepth = 0;
    bool _shuttingDown = false;
};

}  // namespace engine
