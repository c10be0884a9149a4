#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/ParticleSystem.h"
#include "platform/presentation/SpriteRenderer.h"

namespace glimvale {

// A soft shadow under a single-particle effect: while the system plays exactly one particle,
// the shadow sprite follows it a little below and to the right, turned and sized with it, at a
// quarter of its opacity; otherwise the shadow is hidden. Placed after the frame's updates.
class ParticleShadow final : public engine::MonoBehaviour {
public:
    static constexpr engine::Vector3 ShadowOffset{0.056f, -0.166f, 0.0f};
    static constexpr float ShadowScale = 1.1f;
    static constexpr float ShadowAlpha = 0.25f;

    // Template; the particle system defaults to the nearest on the object or above it.
    engine::Ref<engine::SpriteRenderer> shadowSprite;
    engine::Ref<engine::ParticleSystem> particleSystem;

    void OnEnable() override;
    void LateUpdate() override;
    void RemapReferences(const engine::ObjectRemap& remap) override;

private:
    // Reads the live particles; true, keeping the first, only when exactly one lives.
    bool GetParticle();
    void SetShadowProperties();
    void EnableShadowSprite(bool shown);

    std::vector<engine::Particle> _particles;  // as long as the system's largest count
    engine::Particle _particle;
};

}  // namespace glimvale
