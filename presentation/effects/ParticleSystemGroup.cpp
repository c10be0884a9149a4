/*
 * Gathers the particle systems below the object once and passes each call on to those that still
 * exist. The two returning methods detach the object and hand it to one shared routine, which
 * waits, resets the effect and puts it back under its parent. Play, SetActive and
 * SetParticleColors collect first if that has not happened yet; Clear, Stop and
 * AllParticlesComplete work on whatever has been collected.
 */
#include "presentation/effects/ParticleSystemGroup.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"
#include "presentation/pool/PoolManager.h"

namespace glimvale {

void ParticleSystemGroup::Awake() {
    CollectEffects();
}

void ParticleSystemGroup::CollectEffects() {
    if (_collected)
        return;
    // Set once and not reset, so systems added under the object later do not join the group. Ones
    // destroyed later stay in the list as empty references, which the loops skip.
    _collected = true;
    for (engine::ParticleSystem* system :
         gameObject().GetComponentsInChildren<engine::ParticleSystem>(true))
        _effects.emplace_back(system);
}

void ParticleSystemGroup::Play(bool nullParent) {
    if (!enabled())
        return;
    // Collecting here as well as in Awake lets a call that comes before the group wakes still
    // reach every system.
    CollectEffects();
    if (nullParent)
        transform().SetParent(nullptr, true);
    // Each system is in the list, so none plays its children.
    for (const engine::Ref<engine::ParticleSystem>& effect : _effects)
        if (engine::ParticleSystem* system = effect.Get())
            system->Play(false);
}

void ParticleSystemGroup::Clear() {
    for (const engine::Ref<engine::ParticleSystem>& effect : _effects)
        if (engine::ParticleSystem* system = effect.Get())
            system->Clear(false);
}

void ParticleSystemGroup::Stop(bool includeChildren,
                               engine::ParticleSystemStopBehavior stopBehavior) {
    for (const engine::Ref<engine::ParticleSystem>& effect : _effects)
        if (engine::ParticleSystem* system = effect.Get())
            system->Stop(includeChildren, stopBehavior);
}

// An empty list counts as complete, which is also the answer before the systems are collected.
bool ParticleSystemGroup::AllParticlesComplete() const {
    for (const engine::Ref<engine::ParticleSystem>& effect : _effects)
        if (const engine::ParticleSystem* system = effect.Get(); system && system->isPlaying())
            return false;
    return true;
}

void ParticleSystemGroup::SetActive(bool active) {
    CollectEffects();
    for (const engine::Ref<engine::ParticleSystem>& effect : _effects)
        if (engine::ParticleSystem* system = effect.Get())
            system->gameObject().SetActive(active);
}

engine::MonoBehaviour& ParticleSystemGroup::RoutineHost() {
    if (PoolManager* pools = PoolManager::Of(*this))
        return *pools;
    return *this;
}

void ParticleSystemGroup::PlayAndReturnToParent(engine::Transform* parent) {
    // Detached here and not through Play, which returns early for a disabled group, while the
    // return routine starts in either case.
    transform().SetParent(nullptr, true);
    Play(false);
    RoutineHost().StartCoroutine(ReturnToParentRoutine(this, parent, true));
}

// Starts nothing itself: the caller has already played the effect, and this only schedules its
// return and switches it off at the end.
void ParticleSystemGroup::WaitForCompletionAndReturnToParent(engine::Transform* parent) {
    transform().SetParent(nullptr, true);
    RoutineHost().StartCoroutine(ReturnToParentRoutine(this, parent, false));
}

// Static and given references by value, so it does not lean on a `this` that may be destroyed
// during the wait; both objects are checked again afterwards.
engine::Routine ParticleSystemGroup::ReturnToParentRoutine(engine::Ref<ParticleSystemGroup> group,
                                                           engine::Ref<engine::Transform> parent,
                                                           bool stayActive) {
    if (!group)
        co_return;
    co_await engine::WaitForSeconds{group->animTime};
    ParticleSystemGroup* effect = group.Get();
    if (!effect)
        co_return;
    // An identity without a live object means a parent was given and has since been destroyed. A
    // null parent given from the start has no identity, so that effect goes on to be reset and
    // stays without a parent.
    if (parent.Identity() && !parent) {
        engine::Destroy(effect->gameObject());
        co_return;
    }
    // Clear takes away the live particles, since stopping with StopEmitting only ends the emission
    // and would leave them to live out their time.
    effect->Clear();
    effect->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    // Switched off while still detached, so a waiting effect is already inactive when it arrives
    // under its parent.
    if (!stayActive)
        effect->gameObject().SetActive(false);
    engine::Transform& own = effect->transform();
    own.SetParent(parent.Get(), false);
    own.SetLocalPosition(engine::Vector3::zero());
}

void ParticleSystemGroup::PlayAndDestroyObject() {
    transform().SetParent(nullptr, true);
    Play(false);
    // The delay runs from this call and does not ask whether particles are still alive, so
    // animTime has to cover the whole effect.
    engine::Destroy(gameObject(), animTime);
}

void ParticleSystemGroup::SetParticleColors(const engine::Color& color) {
    CollectEffects();
    for (const engine::Ref<engine::ParticleSystem>& effect : _effects)
        if (engine::ParticleSystem* system = effect.Get())
            system->main().startColor = color;
}

}  // namespace glimvale
