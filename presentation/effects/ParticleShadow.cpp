/*
 * After each frame's updates this reads the live particles into a reused buffer, shows or hides
 * the sprite by the result, and while it is shown copies the kept particle's placement, size and
 * opacity onto it. OnEnable has to size the buffer first, because an empty one counts as no
 * particle.
 */
#include "presentation/effects/ParticleShadow.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace glimvale {

void ParticleShadow::RemapReferences(const engine::ObjectRemap& remap) {
    remap.Remap(shadowSprite);
    remap.Remap(particleSystem);
}

void ParticleShadow::OnEnable() {
    if (!particleSystem)
        particleSystem = GetComponentInParent<engine::ParticleSystem>(true);
    if (const engine::ParticleSystem* system = particleSystem.Get()) {
        // At least one slot, so a maximum of zero still leaves room to read a particle and a
        // negative one cannot turn into a huge unsigned size. The buffer only grows, so enabling
        // again reuses it.
        const auto capacity = static_cast<std::size_t>(std::max(system->main().maxParticles, 1));
        if (_particles.size() < capacity)
            _particles.resize(capacity);
    }
}

void ParticleShadow::LateUpdate() {
    const engine::ParticleSystem* system = particleSystem.Get();
    // The order matters: GetParticle dereferences the system, so it may run only after the null
    // check.
    const bool shown = system && system->isPlaying() && GetParticle();
    EnableShadowSprite(shown);
    if (shown)
        SetShadowProperties();
}

bool ParticleShadow::GetParticle() {
    if (_particles.empty())
        return false;
    if (particleSystem->GetParticles(_particles) != 1)
        return false;
    _particle = _particles.front();
    return true;
}

void ParticleShadow::SetShadowProperties() {
    engine::SpriteRenderer& sprite = *shadowSprite;
    engine::Transform& shadow = sprite.transform();
    shadow.SetPosition(_particle.position + ShadowOffset);
    shadow.SetEulerAngles(-_particle.rotation3D);
    // The size is relative to the one at birth: a particle shrunk from magnitude 2 to 1 gives 0.5
    // and a scale of 1.1 * 0.5 = 0.55. A zero start size gives 0 instead of a division by zero,
    // and a result that is not finite keeps the previous scale.
    const float start = _particle.startSize3D.magnitude();
    const float size = start == 0.0f ? 0.0f : _particle.size3D.magnitude() / start;
    if (std::isfinite(size))
        shadow.SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f) * (ShadowScale * size));
    // The sprite keeps its own red, green and blue. Its alpha is replaced, not multiplied into the
    // old one, so it does not fade further with every frame.
    sprite.SetColor(sprite.color().WithAlpha(_particle.color.a * ShadowAlpha));
}

void ParticleShadow::EnableShadowSprite(bool shown) {
    if (engine::SpriteRenderer* sprite = shadowSprite.Get())
        sprite->SetEnabled(shown);
}

}  // namespace glimvale
