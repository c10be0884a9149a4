#pragma once

namespace glimvale {

// Registers the platform's scene models that templates describe, under their class names:
// "SpriteRenderer", "SpriteMask", "SortingGroup", "Text", "ParticleSystem", "ParticleLook", "BoxCollider2D"
// and "CircleCollider2D". Called once at start, before the first template is built; calling it
// again changes nothing.
void RegisterPlatformComponentTypes();

}  // namespace glimvale
