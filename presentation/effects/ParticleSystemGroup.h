#pragma once

#include <vector>

#include "presentation/ItemServices.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Fwd.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/ParticleSystem.h"

namespace glimvale {

// The particle systems of one object and its children, played as one effect. The systems are
// collected once, when the group wakes. The timed return routines run on the pool manager's
// object (on the group's own without one), so they finish even when the effect's owner is
// switched off or goes back to its pool meanwhile; an effect whose parent was destroyed
// meanwhile has nowhere to go back to and is destroyed with it.
class ParticleSystemGroup final : public engine::MonoBehaviour, public IParticleSystemGroup {
public:
    static constexpr float DefaultAnimTimeInSeconds = 0.5f;
    // What an effect is given before it is stopped (template).
    float animTime = DefaultAnimTimeInSeconds;

    void Awake() override;

    // Nothing while the group component is off; `nullParent` first detaches the object,
    // keeping its place in the world.
    void Play(bool nullParent) override;
    void Clear() override;
    void Stop(bool includeChildren, engine::ParticleSystemStopBehavior stopBehavior) override;
    bool AllParticlesComplete() const override;
    void SetActive(bool active) override;
    void PlayAndReturnToParent(engine::Transform* parent) override;
    void WaitForCompletionAndReturnToParent(engine::Transform* parent) override;
    // Plays detached and destroys the object animTime later.
    void PlayAndDestroyObject();
    // The start colour of every particle system of the group.
    void SetParticleColors(const engine::Color& color);

private:
    void CollectEffects();
    engine::MonoBehaviour& RoutineHost();
    // After animTime: cleared and stopped, back under `parent` at its origin; switched off
    // first unless `stayActive`.
    static engine::Routine ReturnToParentRoutine(engine::Ref<ParticleSystemGroup> group,
                                                 engine::Ref<engine::Transform> parent,
                                                 bool stayActive);

    std::vector<engine::Ref<engine::ParticleSystem>> _effects;
    bool _collected = false;
};

}  // namespace glimvale
