/*
 * Simulates particles as a list of remaining lifetimes: Update ages and drops the old ones, then
 * emits at a steady rate, with a burst at the start of each cycle. Play, Stop, Clear and IsAlive
 * act on this system and, if asked, on those below it. Emitting and playing are separate states:
 * when a cycle ends without looping, _emitting goes off at once, while _playing lasts until the
 * last particle is gone. An explicit stop ends both immediately.
 */
#include "platform/presentation/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace engine {

template <class Self, class F>
void ParticleSystem::ForEachInHierarchy(Self& root, bool withChildren, F&& visit) {
    visit(root);
    if (!withChildren)
        return;
    // A lambda cannot name itself, so it is passed in as self. The descent goes on through
    // children that have no particle system, reaching systems further down.
    auto walk = [&](auto& self, const Transform& parent) -> void {
        for (Transform* child : parent.children()) {
            if (auto* system = child->gameObject().GetComponent<ParticleSystem>())
                visit(*system);
            self(self, *child);
        }
    };
    walk(walk, root.transform());
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInHierarchy(*this, withChildren, [](ParticleSystem& system) { system.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    bool clear = behavior == ParticleSystemStopBehavior::StopEmittingAndClear;
    ForEachInHierarchy(*this, withChildren,
                       [clear](ParticleSystem& system) { system.StopSelf(clear); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachInHierarchy(*this, withChildren,
                       [](ParticleSystem& system) { system._particles.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    bool alive = false;
    ForEachInHierarchy(*this, withChildren, [&alive](const ParticleSystem& system) {
        // Stopping clears _playing but may leave particles, so a stopped system stays alive until
        // they expire.
        alive = alive || system._playing || !system._particles.empty();
    });
    return alive;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    size_t count = std::min(out.size(), _particles.size());
    std::copy_n(_particles.begin(), count, out.begin());
    return static_cast<int>(count);
}

void ParticleSystem::PlaySelf() {
    // Playing while already emitting changes nothing, so the cycle is not restarted. Once emission
    // has ended, a new play adds its burst to the particles still living.
    if (_emitting || !gameObject().activeInHierarchy())
        return;
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    _emissionDebt = 0.0f;
    if (_emission.enabled)
        Emit(_emission.burstCount);
}

void ParticleSystem::StopSelf(bool clear) {
    _playing = false;
    _emitting = false;
    if (clear)
        _particles.clear();
}

// Effects are made when their pools fill, before play: the particles a cycle can hold get
// their room then, so the first burst in play does not allocate.
void ParticleSystem::Awake() {
    constexpr float MostReserved = 256.0f;
    const float fromRate =
        _emission.enabled ? std::max(_emission.rateOverTime, 0.0f) * std::max(_main.startLifetime, 0.0f)
                          : 0.0f;
    // A burst of 10 with a rate of 5 over a lifetime of 1.5 reserves 10 + ceil(7.5) = 18, if
    // maxParticles allows it. The cap limits only the reservation; the list can still grow past
    // it.
    const float expected = std::min({static_cast<float>(std::max(_main.maxParticles, 0)),
                                     static_cast<float>(std::max(_emission.burstCount, 0)) +
                                         std::ceil(fromRate),
                                     MostReserved});
    _particles.reserve(static_cast<std::size_t>(expected));
}

void ParticleSystem::OnEnable() {
    if (_main.playOnAwake)
        PlaySelf();
}

void ParticleSystem::OnDisable() {
    StopSelf(true);
}

void ParticleSystem::Update() {
    float deltaSeconds = Time::deltaTime();
    // Ageing comes before emission, so particles born this frame keep their full lifetime until
    // the next one.
    Age(deltaSeconds);
    if (_emitting)
        AdvanceEmission(deltaSeconds);
    if (!_emitting && _particles.empty())
        _playing = false;
}

void ParticleSystem::Age(float deltaSeconds) {
    for (Particle& particle : _particles)
        particle.remainingLifetime -= deltaSeconds;
    std::erase_if(_particles, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
}

void ParticleSystem::AdvanceEmission(float deltaSeconds) {
    const float duration = std::max(_main.duration, 0.0f);
    float remaining = deltaSeconds;
    while (true) {
        // A frame is cut at the cycle's end. With a duration of 1, a time of 0.9 and a frame of
        // 0.3, the first step is 0.1; the cycle wraps and bursts, and the remaining 0.2 goes to
        // the next cycle.
        float step = std::min(remaining, duration - _time);
        if (_emission.enabled && step > 0.0f) {
            _emissionDebt += _emission.rateOverTime * step;
            // Only whole particles are emitted and the fraction is carried over: a rate of 10 over
            // steps of 0.25 gives 2 and leaves 0.5, then gives 3 and leaves 0.
            int due = static_cast<int>(std::floor(_emissionDebt));
            _emissionDebt -= static_cast<float>(due);
            Emit(due);
        }
        _time += step;
        remaining -= step;
        if (_time < duration)
            return;
        if (!_main.loop) {
            _time = duration;
            _emitting = false;
            return;
        }
        _time = 0.0f;
        if (_emission.enabled)
            Emit(_emission.burstCount);
        // A cycle of no length starts once a frame, not forever.
        if (duration <= 0.0f || remaining <= 0.0f)
            return;
    }
}

void ParticleSystem::Emit(int count) {
    if (_main.startLifetime <= 0.0f)
        return;
    // Particles beyond maxParticles are dropped, not postponed: the debt was already reduced by
    // the full number due.
    int room = std::max(_main.maxParticles, 0) - particleCount();
    count = std::min(count, room);
    if (count <= 0)
        return;
    const Vector3 position = transform().position();
    const Vector3 size{_main.startSize, _main.startSize, _main.startSize};
    const Vector3 rotation{0.0f, 0.0f, _main.startRotation * Mathf::Rad2Deg};
    for (int i = 0; i < count; ++i)
        _particles.push_back({position, rotation, size, size, _main.startColor, _main.startColor,
                              _main.startLifetime, _main.startLifetime});
}

}  // namespace engine
