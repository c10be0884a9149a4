#pragma once

#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "platform/presentation/Sortable.h"

namespace engine {

// How the particles of the particle system on the same object are drawn: a sprite of the
// sprite art tinted by each particle's colour, thrown out from where it was emitted, growing
// or shrinking and fading over its life, optionally with a short trail behind it. Only the
// drawing reads it: the simulation, and so the game, never do. A system without one is drawn
// with the defaults.
class ParticleLook final : public MonoBehaviour, public Sortable {
public:
    static constexpr const char* DefaultSprite = "Effects/Particle";
    static constexpr float DefaultSpread = 0.8f;
    static constexpr float DefaultEndSize = 0.3f;
    static constexpr int MaxTrail = 8;

    std::string sprite = DefaultSprite;
    // How far a particle travels over its life, in world units.
    float spread = DefaultSpread;
    // Its size at the end of its life, as a share of its start size.
    float endSize = DefaultEndSize;
    // Copies drawn behind a moving particle, each fainter; at most MaxTrail.
    int trail = 0;

    ParticleLook() = default;
    ParticleLook(const ParticleLook&) = default;
};

}  // namespace engine
