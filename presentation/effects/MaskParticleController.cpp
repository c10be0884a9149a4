/*
 * Looks up the particle system once at start, then samples the mask again on each update and
 * writes the emission rate from it.
 */
#include "presentation/effects/MaskParticleController.h"

#include "platform/engine/GameObject.h"
#include "platform/presentation/Texture2D.h"

namespace glimvale {

void MaskParticleController::Start() {
    _particleSystem = GetComponent<engine::ParticleSystem>();
}

void MaskParticleController::Update() {
    engine::ParticleSystem* particles = _particleSystem.Get();
    if (!particles || !maskMaterial)
        return;
    // The texture is fetched from the material every frame, so one replaced at run time counts
    // from the next update.
    if (const auto& mask = maskMaterial->GetTexture(engine::Material::MainTextureProperty))
        particles->emission().rateOverTime = ParticlesPerSecondAtFullRed * mask->GetPixelBilinear(0.5f, 0.5f).r;
}

}  // namespace glimvale
