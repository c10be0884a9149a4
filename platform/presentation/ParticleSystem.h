#pragma once

#include <span>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine {

// One live particle, as game code reads it back. Particles stay where they were
// emitted and keep their start size and colour; the backend animates the look.
struct Particle {
    Vector3 position;
    Vector3 rotation3D;  // degrees
    Vector3 startSize3D;
    Vector3 size3D;
    Color startColor;
    Color color;
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
};

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// A simulated particle emitter. A cycle lasts `duration` seconds of game time:
// it opens with the burst and emits `rateOverTime` particles a second; a
// looping system starts the next cycle, another stops emitting. Each particle
// lives `startLifetime` seconds. The system is playing from Play until it was
// stopped, or until it stopped emitting by itself and its last particle died:
// so a system that does not loop is done at most `duration` + `startLifetime`
// seconds after it started. Switching the object off stops and clears it.
class ParticleSystem : public MonoBehaviour {
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startLifetime = 5.0f;
        float startSize = 1.0f;
        float startRotation = 0.0f;  // radians, about the z axis
        Color startColor = Color::white();
        int maxParticles = 1000;
        // Starts when the object is switched on. Off by default: effects here
        // are played by the game when it wants them.
        bool playOnAwake = false;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        int burstCount = 0;  // emitted at the start of each cycle
    };

    MainModule& main() { return _main; }
    const MainModule& main() const { return _main; }
    EmissionModule& emission() { return _emission; }
    const EmissionModule& emission() const { return _emission; }

    // "Children" are the systems on the objects below this one. Playing a
    // system that is playing and emitting changes nothing; a system on an
    // inactive object does not play.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Playing, or still showing particles.
    bool IsAlive(bool withChildren = true) const;

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    // Seconds into the current cycle.
    float time() const { return _time; }
    // Copies up to out.size() live particles, oldest first; returns how many.
    int GetParticles(std::span<Particle> out) const;
    std::span<const Particle> particles() const { return _particles; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <class Self, class F>
    static void ForEachInHierarchy(Self& root, bool withChildren, F&& visit);

    void PlaySelf();
    void StopSelf(bool clear);
    void Age(float deltaSeconds);
    void AdvanceEmission(float deltaSeconds);
    void Emit(int count);

    MainModule _main;
    EmissionModule _emission;
    std::vector<Particle> _particles;  // oldest first; keeps its capacity across plays
    float _time = 0.0f;
    float _emissionDebt = 0.0f;  // the fraction of a particle owed by the rate
    bool _playing = false;
    bool _emitting = false;
};

}  // namespace engine
