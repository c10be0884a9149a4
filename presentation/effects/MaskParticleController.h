#pragma once

#include <memory>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"
#include "platform/presentation/Material.h"
#include "platform/presentation/ParticleSystem.h"

namespace glimvale {

// Lets a mask decide how much an effect emits: each frame the particle system on the same
// object emits 100 particles a second times the red of the mask texture's centre, so an effect
// over a growing or fading mask thickens and thins with it. Without a mask texture the
// emission is left as it is.
class MaskParticleController final : public engine::MonoBehaviour {
public:
    static constexpr float ParticlesPerSecondAtFullRed = 100.0f;

    // Template: its texture "_MainTex" is the mask.
    std::shared_ptr<engine::Material> maskMaterial;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ParticleSystem> _particleSystem;
};

}  // namespace glimvale
